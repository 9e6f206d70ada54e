/*
 * Tracks one menu handle and whether this object must destroy it.
 */
#include "framework/vesk/Menu.h"

namespace Vesk {

CMenu::~CMenu()
{
    Destroy();
}

void CMenu::Destroy()
{
    if (owned && hmenu) ::DestroyMenu(hmenu);
    hmenu = nullptr;
    owned = false;
}

void CMenu::Attach(HMENU menu, bool ownsMenu)
{
    // Attaching the same handle changes only ownership; going on to Destroy could destroy the very
    // menu being kept.
    if (menu == hmenu) {
        owned = ownsMenu;
        return;
    }
    Destroy();
    hmenu = menu;
    owned = ownsMenu && menu != nullptr;
}

HMENU CMenu::Detach()
{
    HMENU menu = hmenu;
    hmenu = nullptr;
    owned = false;
    return menu;
}

bool CMenu::CreatePopup()
{
    Destroy();
    hmenu = ::CreatePopupMenu();
    owned = hmenu != nullptr;
    return owned;
}

} // namespace Vesk
