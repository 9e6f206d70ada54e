// Small reads and writes of menu state shared by the menu bar and the popup renderer.
#pragma once

#include <windows.h>

namespace lorva {

// The menu's background brush (MIM_BACKGROUND), null when it has none or cannot be read.
HBRUSH GetMenuBackground(HMENU menu);
void SetMenuBackground(HMENU menu, HBRUSH brush);

// GetMenuBarInfo (looked up at run time) for OBJID_MENU of a window or OBJID_CLIENT of a menu
// window; false when the system lacks it or it fails.
bool ReadMenuBarInfo(HWND window, LONG object, MENUBARINFO* info);

// The menu a menu window ("#32768") shows: MN_GETHMENU, else its menu-bar information.
HMENU MenuOfMenuWindow(HWND window);

// Whether the window's class is the given one (exact).
bool HasWindowClass(HWND window, const wchar_t* className);

// The class of the windows that show popup menus.
inline constexpr wchar_t kMenuWindowClass[] = L"#32768";

} // namespace lorva
