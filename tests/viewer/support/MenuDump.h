// Menus written out as text lines, for tests that compare a whole menu with the table it must hold.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lorva::test {

// One line per item: "<id> <label>" (the label as stored, with its tab and shortcut), "-" for a
// separator, "> <title>" for a submenu followed by its items indented by two spaces. With `states`,
// " [grey]", " [check]" and " [radio]" follow the items that have them.
std::vector<std::wstring> DescribeMenu(HMENU menu, bool states = false);

// The label of the item with `id` (searched in submenus too); empty when there is none.
std::wstring MenuItemLabel(HMENU menu, UINT id);
// The item's state bits (MFS_GRAYED, MFS_CHECKED, ...), searched in submenus too; 0xFFFFFFFF when absent.
UINT MenuItemState(HMENU menu, UINT id);
// The submenu whose title (as shown, mnemonic included) is `title`, searched in submenus too.
HMENU FindSubmenu(HMENU menu, const std::wstring& title);

}  // namespace lorva::test
