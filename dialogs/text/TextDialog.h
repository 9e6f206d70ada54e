// A read-only view of a longer text (recognised text) with a button that copies all of it.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

inline constexpr int kCopyAllId = 40001;

// Modal; returns when it closes.
void ShowTextDialog(HWND owner, const std::wstring& title, const std::wstring& text);

// Puts the text on the clipboard as CF_UNICODETEXT for `window`: the block is filled before the
// clipboard is emptied and freed when the clipboard does not take it; the clipboard is always closed.
// True only when the clipboard holds the text.
bool CopyTextToClipboard(HWND window, const std::wstring& text);

} // namespace lorva
