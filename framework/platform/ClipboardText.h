// Putting a text on the clipboard, for every window of the program that copies text.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// Puts the text on the clipboard as CF_UNICODETEXT for `window`: the block is filled before the
// clipboard is emptied and freed when the clipboard does not take it; the clipboard is always closed.
// True only when the clipboard holds the text.
bool CopyTextToClipboard(HWND window, const std::wstring& text);

} // namespace lorva
