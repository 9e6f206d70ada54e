// Whether the program draws in the dark or the light scheme, and the background colours and title
// bar that go with the decision. The decisions are pure functions of the theme settings and the
// Windows app theme; the functions without parameters read those now.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

// colorTheme: 0 follow Windows, 1 light, 2 dark, 3 custom colour (dark below luma 140).
bool DecideDarkTheme(int colorTheme, COLORREF customColor, bool appsUseLightTheme);

// Windows' "AppsUseLightTheme" under root (HKEY_CURRENT_USER for the real one); true when missing.
bool ReadAppsUseLightTheme(HKEY root);

// The decision from the colorTheme and customCaptionColor settings and the Windows app theme.
bool IsDarkThemeActive();
bool IsDarkThemeActive(int colorTheme, COLORREF customColor);

// The process-wide dark-UI flag that the theme code sets after each decision (dark at first).
bool IsDarkUi();
void SetDarkUi(bool dark);

struct ThemeBackgroundColors {
    COLORREF window = 0;
    COLORREF secondary = 0;
    bool explicitChoice = false;  // chosen by the theme mode, not by following Windows
};

ThemeBackgroundColors GetThemeBackgroundColors(int mode, COLORREF customColor, bool dark);

// The 32-bit ARGB background put behind SVG output; 0 (transparent) when svgAutoBg is off.
uint32_t SvgBackgroundColor(bool svgAutoBg, int colorTheme, COLORREF customColor, bool darkThemeActive);
uint32_t GetSvgBackgroundColor();

// Signature of DwmSetWindowAttribute.
using DwmAttributeSetter = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

// Dark title bar (attribute 20, else 19) and caption colour (35, or the system default when
// useCaption is off). True only when useCaption is on and the caption colour was set.
bool SetDwmDarkAttributes(HWND window, bool dark, bool useCaption, COLORREF caption, DwmAttributeSetter setter);

}  // namespace lorva
