// Popup menus and menu-bar drop-downs in the style of the Windows 11 start menu. The menus stay
// ordinary Win32 menus: while one is open its items are owner-drawn items measured and painted with
// the start menu's theme ("ImmersiveStart::Menu", or the "DarkMode_" one), optionally in a palette
// of the caller's, with rounded corners and without the square shadow on Windows 11; when it closes
// every item, and the menu's background, is given back exactly. Whenever something the drawing
// needs is missing, the menu is shown by the system as it is.
//
//   TrackPopup    a context menu (in place of TrackPopupMenuEx);
//   BindMenuBar   subclasses a window so that its menu bar's drop-downs are drawn the same way;
//                 UnbindMenuBar undoes it (at the latest when the window is destroyed).
//
// UI thread only; the owner window must belong to the calling thread.
#pragma once

#include <windows.h>

#include "framework/menu/MenuPalette.h"

namespace lorva::ImmersiveMenu {

enum Mode : int {
    kModeLight = 1,
    kModeDark = 2,
};

// Corner options of TrackPopup.
enum CornerOption : int {
    kCornersNone = 0,
    kCornersRound = 2,        // round corners on every menu window
    kCornersRoundSmall = 3,   // small round corners
    kCornersWindows11 = 4,    // on Windows 11 small round corners and no square shadow; else nothing
};

// TrackPopupMenuEx with custom drawing where it can be had. customDrawn (may be null) tells whether
// it was. Returns what TrackPopupMenuEx returned, with its last error.
BOOL TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params, int mode,
                const MenuPalette* palette, bool* customDrawn, int cornerOption);

// Binds (or, called again, updates mode and palette of) a window of the calling thread: mode 0..2,
// palette absent or usable; else ERROR_INVALID_PARAMETER and false.
bool BindMenuBar(HWND window, int mode, const MenuPalette* palette);
// Unbinds a window of the calling thread (true when there is no binding). Inside a menu loop the
// unbinding happens when the loop ends.
bool UnbindMenuBar(HWND window);

// The window property that holds a window's binding.
inline constexpr wchar_t kMenuBarBindingProperty[] = L"ImmersiveMenu.R19.MenuBarBinding";

} // namespace lorva::ImmersiveMenu
