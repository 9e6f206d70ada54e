// The look of the dialogs' windows: dark styling of the system controls a dialog uses (buttons, edits,
// list boxes, trackbars, combo boxes) through their window theme, the rounded corners of popups and
// the one-pixel frame of a flyout.
#pragma once

#include <windows.h>

namespace lorva {

// The window theme a system control class gets in dark mode (compared without case): "DarkMode_Explorer"
// for "Button", "Edit", "ListBox" and "msctls_trackbar32", "DarkMode_CFD" for "ComboBox", else null.
const wchar_t* DarkControlThemeFor(const wchar_t* className);

// Sets that theme on the window; nothing for a null window, enable false or another class (light mode
// never sets a theme).
void ApplyDarkControlTheme(HWND window, bool enable);

// EnumChildWindows callback: ApplyDarkControlTheme (child, lParam != 0); always continues.
BOOL CALLBACK ApplyDarkControlThemeProc(HWND child, LPARAM enable);

// Asks DWM for rounded corners (DWMWA_WINDOW_CORNER_PREFERENCE = DWMWCP_ROUND) on a popup.
void RequestRoundCorners(HWND window);

// A 1-pixel rectangle of the palette's border colour around the whole client rectangle.
void DrawFlyoutBorder(HDC dc, const RECT& rect, bool dark);

} // namespace lorva
