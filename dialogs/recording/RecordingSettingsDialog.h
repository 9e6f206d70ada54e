// The recording settings dialog: the frame rates of video and GIF recordings, the video bit rate and
// the automatic stop, each an edit field with its range; OK checks them in order and, at the first that
// fails, says so and selects that field. Laid out in 96-dpi units and scaled as a whole by the modal
// loop. UI thread only.
#pragma once

#include <windows.h>

#include <string_view>

namespace lorva {

struct Settings;

inline constexpr int kRecordFpsEdit = 1001;
inline constexpr int kRecordGifFpsEdit = 1002;
inline constexpr int kRecordBitrateEdit = 1003;
inline constexpr int kRecordDurationEdit = 1004;
inline constexpr int kRecordingMessageId = 1005;

// A field's text as a value: non-empty, the digits 0 to 9 only, an unsigned number within min..max.
bool ParseRecordingValue(std::wstring_view text, int min, int max, int* value);

// Titled "Recording Settings"; on OK the four values are written into `settings` and true is returned
// (the caller saves them); Cancel leaves the record untouched.
bool ShowRecordingSettingsDialog(HWND owner, Settings& settings);

}  // namespace lorva
