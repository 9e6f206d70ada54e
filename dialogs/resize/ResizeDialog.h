// The new pixel size of the current image: width and height entries coupled by a keep-aspect toggle,
// four percentage presets, and a line showing the old size, the new size and its megapixels.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "imaging/EditRequests.h"

namespace lorva {

// Modal, titled "Resize Image" (text 146). True on OK, with the new size and the toggle's state in
// `request` (which the dialog first fills with the current size and true). OK stays open while an entry is empty or zero, a side passes 65535 or the picture would
// pass 4 GiB − 1 bytes.
bool ShowResizeDialog(HWND owner, int32_t currentWidth, int32_t currentHeight, ResizeRequest& request);

// ---- Rules (pure, for tests) ----

// The leading decimal digits of an entry, saturating at INT32_MAX; 0 without digits.
int32_t ParseResizeEntry(const wchar_t* text);
// With the aspect kept: the height for an entered width (byWidth) or the width for an entered height,
// max(1, round(d / ratio)) or max(1, round(d × ratio)), halves away from zero, saturating.
int32_t CoupledSide(int32_t entered, double ratio, bool byWidth);
// A preset's side: max(1, (percent × side + 50) / 100) in 64 bits, saturating.
int32_t PresetSide(int32_t percent, int32_t side);
// "W × H" when either new side is not positive, else "W × H  →  w × h  (m.mm MP)".
std::wstring ResizePreviewText(int32_t currentWidth, int32_t currentHeight, int32_t width, int32_t height);
// Whether OK may close with these entries.
bool ResizeAcceptable(int32_t width, int32_t height);

} // namespace lorva
