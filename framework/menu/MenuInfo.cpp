/*
 * Wraps the system calls that read or write a menu's background brush, its bar information, the
 * menu behind a menu window and a window's class name. Null handles are caught here, and failed
 * reads come back as null or false.
 */
#include "framework/menu/MenuInfo.h"

#include <cwchar>

#include "framework/platform/DynamicApi.h"

namespace lorva {

HBRUSH GetMenuBackground(HMENU menu)
{
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_BACKGROUND;
    return menu && ::GetMenuInfo(menu, &info) ? info.hbrBack : nullptr;
}

void SetMenuBackground(HMENU menu, HBRUSH brush)
{
    if (!menu) return;
    MENUINFO info{};
    info.cbSize = sizeof(info);
    // With this mask alone SetMenuInfo leaves the menu's other properties as they are; a null
    // brush clears the background.
    info.fMask = MIM_BACKGROUND;
    info.hbrBack = brush;
    ::SetMenuInfo(menu, &info);
}

bool ReadMenuBarInfo(HWND window, LONG object, MENUBARINFO* info)
{
    const auto get = DynamicApi::GetMenuBarInfo();
    if (!get || !window || !info) return false;
    *info = {};
    info->cbSize = sizeof(*info);
    return get(window, object, 0, info) != FALSE;
}

HMENU MenuOfMenuWindow(HWND window)
{
    if (!window) return nullptr;
    // A window that does not answer MN_GETHMENU gives 0, and the menu is then taken from its bar
    // information.
    if (HMENU menu = reinterpret_cast<HMENU>(::SendMessageW(window, MN_GETHMENU, 0, 0))) return menu;
    MENUBARINFO info;
    return ReadMenuBarInfo(window, OBJID_CLIENT, &info) ? info.hMenu : nullptr;
}

bool HasWindowClass(HWND window, const wchar_t* className)
{
    wchar_t name[64] = {};
    return window && ::GetClassNameW(window, name, 64) > 0 && std::wcscmp(name, className) == 0;
}

} // namespace lorva
