// A read-only view of a longer text (recognised text) with a button that copies all of it.
#pragma once

#include <windows.h>

#include <string>

#include "framework/platform/ClipboardText.h"

namespace lorva {

inline constexpr int kCopyAllId = 40001;

// Modal; returns when it closes.
void ShowTextDialog(HWND owner, const std::wstring& title, const std::wstring& text);

} // namespace lorva
