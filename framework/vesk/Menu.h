// Vesk::CMenuHandle (a menu handle, not owned) and Vesk::CMenu (owns it when told to: the destructor
// destroys an owned menu).
#pragma once

#include <windows.h>

namespace Vesk {

class CMenuHandle {
public:
    CMenuHandle() = default;
    explicit CMenuHandle(HMENU menu) : hmenu(menu) {}

    HMENU GetHandle() const { return hmenu; }
    operator HMENU() const { return hmenu; }
    bool IsNull() const { return hmenu == nullptr; }

    HMENU hmenu = nullptr;
};

class CMenu : public CMenuHandle {
public:
    CMenu() = default;
    CMenu(HMENU menu, bool ownsMenu) : CMenuHandle(menu), owned(ownsMenu) {}
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Destroys an owned menu, then takes the new one.
    void Attach(HMENU menu, bool ownsMenu);
    // Gives up the menu without destroying it.
    HMENU Detach();
    // Destroys an owned menu and creates a new owned popup menu; false when that fails.
    bool CreatePopup();
    // Destroys the menu when owned and non-null, then clears both.
    void Destroy();

    bool owned = false;
};

} // namespace Vesk
