// The About box: the product name over a divider, the version, the framework line and the rights
// notice, and a Close button.
#pragma once

#include <windows.h>

namespace lorva {

inline constexpr const wchar_t* kProductVersion = L"1.15.0.212";

// Modal, titled "About" (text 159); returns when it closes.
void ShowAboutDialog(HWND owner);

} // namespace lorva
