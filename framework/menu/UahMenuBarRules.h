// The decisions of the dark menu bar, apart from the window: colours of each scheme, when the
// top-level items are owner-drawn, which dark-mode calls a Windows version takes, how an item looks
// in each state and where the line under the bar lies.
#pragma once

#include <windows.h>

#include "framework/vesk/OsVersion.h"

namespace Vesk {

enum MenuBarScheme : int {
    kMenuBarSystem = 0,  // system colours, no painting of our own
    kMenuBarDark = 2,
    kMenuBarCustom = 3,
};

// The nine colours of the bar, in the order ApplyMenuBarCustomColors takes them.
struct MenuBarColors {
    COLORREF barBack = 0;
    COLORREF itemBack = 0;
    COLORREF hotBack = 0;
    COLORREF pushedBack = 0;
    COLORREF hotFrame = 0;
    COLORREF pushedFrame = 0;
    COLORREF text = 0;
    COLORREF disabledText = 0;
    COLORREF line = 0;
};

// Scheme 2: the dark table. Any other scheme: the system colours of the menu bar.
MenuBarColors MenuBarSchemeColors(int scheme);

// The top-level items are owner-drawn when the window has a menu, the scheme paints, high contrast
// is off and the window lacks the whole caption (with a caption, Windows sends the bar messages).
bool IsOwnerDrawWanted(bool hasMenu, int scheme, bool highContrast, DWORD style);

// The undocumented dark-mode exports are trusted on the Windows 10 and 11 builds known to have them
// (17763..19045, 22000..22631, 26100..26300) when uxtheme exports all three.
bool HasDarkModeApiFor(const OsVersionInfo& version, bool hasOrdinals);

// The dark-mode calls for a window (title bar and menus) on a given system.
struct DarkFramePlan {
    bool setImmersiveDarkMode = false;  // DWM attribute 20 with `dark`
    bool olderAttributeFallback = false;  // attribute 19 when 20 fails (builds 17763..19040)
    bool callUxtheme = false;           // ordinals 135, 133, 136 in that order
    int preferredAppMode = 0;           // the argument of ordinal 135
};
DarkFramePlan PlanDarkFrame(const OsVersionInfo& version, bool dark, bool darkModeApi);

enum class BarFill { kItem, kHot, kPushed };
enum class BarFrame { kNone, kHot, kPushed };
struct BarItemLook {
    BarFill fill = BarFill::kItem;
    BarFrame frame = BarFrame::kNone;
    bool disabled = false;    // drawn in disabledText
    bool hidePrefix = false;  // DT_HIDEPREFIX
};
// The look of one bar item from its ODS_ state bits.
BarItemLook ChooseBarItemLook(UINT itemState);

// The row of pixels just above the client area in window coordinates.
RECT BarLineRect(const RECT& windowOnScreen, const RECT& clientOnScreen);

// The line is painted for a painting scheme on a bound, non-iconic window of Windows 10 or later
// whose menu-bar information can be read.
bool IsBarLineWanted(int scheme, bool bound, bool iconic, const OsVersionInfo& version, bool haveMenuBarInfo);

// The height of an owner-drawn bar item: the font's tmHeight plus 4 px at the DPI.
int BarItemHeight(int fontHeight, UINT dpi);

} // namespace Vesk
