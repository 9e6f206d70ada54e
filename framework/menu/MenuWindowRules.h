// Rules for the windows Windows makes while a menu is open: which corner preference the menu
// windows get, and whether a drop shadow window belongs to one of the program's custom-drawn menus
// (then it is kept hidden: Windows gives owner-drawn menus a square shadow that does not fit
// rounded corners).
#pragma once

#include <windows.h>

#include <vector>

#include "framework/vesk/OsVersion.h"

namespace lorva {

// DWMWA_WINDOW_CORNER_PREFERENCE and its values (missing from the compiler's headers).
inline constexpr DWORD kDwmWindowCornerPreference = 33;
enum DwmCornerPreference : int {
    kCornerDefault = 0,
    kCornerDoNotRound = 1,
    kCornerRound = 2,
    kCornerRoundSmall = 3,
};

struct MenuCornerPlan {
    int preference = kCornerDefault;  // kCornerDefault: no corner tracking
    bool suppressShadows = false;
};

// Option 2: round corners; 3: small round corners; 4: on Windows 11 small round corners and no
// shadows, nothing on older systems; any other option: nothing.
MenuCornerPlan PlanMenuCorners(int option, const Vesk::OsVersionInfo& version);

// Whether shadow rectangle S sits where Windows puts the shadow of menu rectangle M at the DPI:
// offset right and down by at most 12 px (scaled), by nearly the same amount on both axes.
bool IsShadowAdjacent(const RECT& shadow, const RECT& menu, UINT dpi);

// The rectangle a window will have after a WM_WINDOWPOSCHANGING: the record's position and size,
// except the current position under SWP_NOMOVE and the current size under SWP_NOSIZE.
RECT RectAfterWindowPos(const WINDOWPOS& pos, const RECT& current);

// What is known about a shadow window when it is about to be shown.
struct ShadowFacts {
    bool recorded = false;     // created while the tracker watched, identified as a shadow
    bool birthMarked = false;  // carries the tracker's birth property
    bool hasOwner = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool visible = false;
    RECT newRect{};
    UINT flags = 0;            // of the WINDOWPOS
    HWND insertAfter = nullptr;
    HWND windowAbove = nullptr;  // the window directly above it in the z-order now
    bool hiddenBefore = false;   // the tracker hid it before
    unsigned birth = 0;          // order of creation among the tracker's records
};

// A menu window the tracker recorded.
struct RecordedMenuWindow {
    HWND window = nullptr;
    bool birthMarked = false;
    bool dead = false;
    RECT rect{};
    bool showsContextMenu = false;  // shows one of the menus the renderer converted
    unsigned birth = 0;
};

// Another window of the thread: a visible menu window or another shadow.
struct ThreadWindow {
    HWND window = nullptr;
    RECT rect{};
};

// The menu window the shadow belongs to, or null when it must be left alone.
HWND ShadowOwnerMenu(const ShadowFacts& shadow, const std::vector<RecordedMenuWindow>& recordedMenus,
                     const std::vector<ThreadWindow>& visibleMenus, const std::vector<ThreadWindow>& otherShadows,
                     UINT dpi);

} // namespace lorva
