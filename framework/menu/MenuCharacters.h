// Menu characters: what Alt+letter, or a letter typed while a menu is open, selects among items
// that the program draws itself (Windows finds mnemonics only in the items it draws).
#pragma once

#include <windows.h>

namespace lorva {

// The mnemonic of a menu text: the character after the first single "&" ("&&" stands for a
// literal "&" and is skipped), looked for only before the first tab when stopAtTab is set (the
// part after it is the shortcut). 0 when there is none.
wchar_t MenuMnemonic(const wchar_t* text, bool stopAtTab);

// One character upper-cased by the system's case table (not by the locale).
wchar_t UpperMenuChar(wchar_t character);

struct MenuCharItem {
    wchar_t mnemonic = 0;      // already upper-cased; 0 for none
    bool eligible = false;     // enabled (neither grayed nor disabled) and not a separator
    bool highlighted = false;  // MFS_HILITE
};

// The answer to WM_MENUCHAR for the typed character over a menu's items in position order: 0
// (MNC_IGNORE) when no eligible item has that mnemonic; MNC_EXECUTE with the item's position when
// exactly one has; MNC_SELECT with the first match after the last highlighted item, or with the
// first match when none follows, when several have.
LRESULT ChooseMenuCharItem(const MenuCharItem* items, int count, wchar_t typed);

} // namespace lorva
