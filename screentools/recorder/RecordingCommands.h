// The viewer's side of the recorder plug-in: Record MP4, WMV or GIF (40068-40070) with a save dialog,
// the region chosen through the capture plug-in while the window is hidden, and the recording's end; the
// MP4 audio source (40071-40074); the recording settings (40075); the "Recording" submenu's format mask
// and the menu rebuild once the recorder's probe ended (0xBB23).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "screentools/ScreenToolsContext.h"
#include "screentools/recorder/RecorderPluginApi.h"

namespace lorva {

struct Settings;

inline constexpr UINT_PTR kRecorderCapsTimerId = 0xBB23;

// The suggested file name "Lorva-YYYYMMDD-HHMMSS.<extension>" of a local time (pure).
std::wstring SuggestedRecordingName(const SYSTEMTIME& time, const wchar_t* extension);
// The extension of a format: "mp4", "wmv" or "gif".
const wchar_t* RecordingExtension(int format);
// Whether the chosen path ends in "." + the format's extension, in any letter case (pure).
bool HasRecordingExtension(const std::wstring& path, int format);
// The request of a recording (pure): the region, path, format and audio mode, the settings' rates.
RecordingRequest BuildRecordingRequest(const RECT& region, const std::wstring& path, int format, uint64_t audioMode,
                                       uint64_t tableFlags, const Settings& settings);

// Where a recording goes: a save dialog by default; tests answer with a path of their own.
using ChooseRecordingFileFn = bool (*)(HWND owner, int format, const std::wstring& suggested, std::wstring& path);
void SetChooseRecordingFileForTests(ChooseRecordingFileFn function);

class RecordingCommands {
public:
    explicit RecordingCommands(ScreenToolsContext& context) : context_(context) {}

    // 40068-40070.
    void StartRecordingCommand(UINT id);
    // 40071-40074; false when it did not apply.
    bool OnRecordAudioSourceCommand(UINT id);
    // 40075.
    void OnRecordingSettingsCommand();
    void OnRecorderCapsChanged(bool noticesAccepted);

    // The formats the "Recording" submenu is built with now (remembered as the menu's mask).
    uint32_t MenuFormats(bool regionCapability);
    uint32_t MenuMask() const { return menuMask_; }

    static void OnRecordingRegionSelected(void* context, int code, const RECT* rect);
    static void OnRecordingDone(void* context, int failed, const wchar_t* path, uint32_t hr);

private:
    void RegionSelected(int code, const RECT* rect);
    void Done(int failed, const wchar_t* path, uint32_t hr);

    ScreenToolsContext& context_;
    bool wasVisible_ = false;
    std::wstring path_;
    int format_ = 0;
    uint64_t audioMode_ = 0;
    uint32_t menuMask_ = 0;
};

}  // namespace lorva
