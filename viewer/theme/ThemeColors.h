// The colours a theme gives the viewer's chrome, decided from the theme settings and the dark or light
// decision: the view's background set (window colour, secondary colour and the two shades of the
// transparency grid), the menu bar's nine colours, the popup menus' palette and the corner choice.
// Pure; the window applies them (ApplyTheme).
#pragma once

#include <windows.h>

#include "framework/menu/MenuPalette.h"
#include "framework/menu/UahMenuBarRules.h"

namespace lorva {

struct ThemeColorSet {
    bool dark = false;
    COLORREF window = 0;     // the view's background and the class brush
    COLORREF secondary = 0;  // the filmstrip band, the menus' base colour
    COLORREF shade1 = 0;     // the transparency grid's two squares
    COLORREF shade2 = 0;
    bool operator==(const ThemeColorSet&) const = default;
};

// The set for theme mode (colorTheme), the custom colour and the dark decision. The shades lie 30 and
// 12 below a light secondary colour (luma 140 or more), 18 and 34 above a dark one.
ThemeColorSet ComputeThemeColorSet(int mode, COLORREF customColor, bool dark);

// A colour counts as light for the chrome at a luma of 140 or more.
bool IsLightChromeColor(COLORREF color);

// The menu bar's scheme for the dark decision: 2 (dark) or 0 (the system's).
int MenuBarSchemeFor(bool dark);

// The nine custom menu-bar colours of a theme mode other than 0, from the secondary colour.
Vesk::MenuBarColors MenuBarColorsFor(COLORREF secondary);

// The popup palette of an explicit theme mode: derived from the secondary colour, with the bar's hover
// and text colours; false for mode 0 (the menus follow the system) or when no palette can be derived.
bool MenuPaletteFor(int mode, COLORREF secondary, bool dark, MenuPalette* palette);

// DWMWA_WINDOW_CORNER_PREFERENCE: 1 (do not round) with disableRoundedCorners, else 0 (default).
int CornerPreferenceFor(bool disableRoundedCorners);

}  // namespace lorva
