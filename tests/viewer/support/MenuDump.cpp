/*
 * Reads a menu tree without changing it. Each walk goes by position, reads items through ReadItem
 * and descends into submenus: Describe turns the tree into lines, Find looks up one command for
 * MenuItemLabel and MenuItemState, and FindSubmenu looks for a title. An invalid menu handle gives
 * a count of -1, so the loops do not run and the result is empty or the not-found value.
 */
#include "viewer/support/MenuDump.h"

#include <iterator>

namespace lorva::test {
namespace {

struct Item {
    UINT id = 0;
    UINT type = 0;
    UINT state = 0;
    HMENU submenu = nullptr;
    std::wstring label;
};

bool ReadItem(HMENU menu, int position, Item& item)
{
    wchar_t text[512] = {};
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = static_cast<UINT>(std::size(text) - 1);
    // TRUE makes the second argument a position, not an id. On failure `item` stays as it was.
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info)) {
        return false;
    }
    item.id = info.wID;
    item.type = info.fType;
    item.state = info.fState;
    item.submenu = info.hSubMenu;
    item.label = text;
    return true;
}

void Describe(HMENU menu, bool states, const std::wstring& indent, std::vector<std::wstring>& lines)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        Item item;
        if (!ReadItem(menu, i, item)) {
            lines.push_back(indent + L"?");
            continue;
        }
        if ((item.type & MFT_SEPARATOR) != 0) {
            lines.push_back(indent + L"-");
            continue;
        }
        // A submenu titled File that holds item 100 Open gives "> File" and then "  100 Open".
        std::wstring line = indent + (item.submenu != nullptr ? L"> " + item.label : std::to_wstring(item.id) + L" " + item.label);
        if (states) {
            if ((item.state & MFS_GRAYED) != 0) line += L" [grey]";
            if ((item.state & MFS_CHECKED) != 0) line += L" [check]";
            // The radio mark is a type bit, not a state bit, so an item can show [radio] without
            // [check].
            if ((item.type & MFT_RADIOCHECK) != 0) line += L" [radio]";
        }
        lines.push_back(line);
        if (item.submenu != nullptr) {
            Describe(item.submenu, states, indent + L"  ", lines);
        }
    }
}

bool Find(HMENU menu, UINT id, Item& found)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        Item item;
        if (!ReadItem(menu, i, item)) continue;
        if (item.submenu != nullptr) {
            // The first match in depth-first order wins. A submenu's own id is never compared, and
            // separators are passed over, so an id of 0 does not stop at one.
            if (Find(item.submenu, id, found)) return true;
        } else if ((item.type & MFT_SEPARATOR) == 0 && item.id == id) {
            found = item;
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::wstring> DescribeMenu(HMENU menu, bool states)
{
    std::vector<std::wstring> lines;
    Describe(menu, states, L"", lines);
    return lines;
}

std::wstring MenuItemLabel(HMENU menu, UINT id)
{
    Item item;
    return Find(menu, id, item) ? item.label : std::wstring();
}

UINT MenuItemState(HMENU menu, UINT id)
{
    Item item;
    // 0 cannot stand for absent: it is the state of an enabled, unchecked item.
    return Find(menu, id, item) ? item.state : 0xFFFFFFFFu;
}

HMENU FindSubmenu(HMENU menu, const std::wstring& title)
{
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        Item item;
        if (!ReadItem(menu, i, item) || item.submenu == nullptr) continue;
        // The title is compared before descending, but a match inside an earlier submenu comes
        // before a later item at this level. The handle still belongs to its parent menu.
        if (item.label == title) return item.submenu;
        if (HMENU inner = FindSubmenu(item.submenu, title)) return inner;
    }
    return nullptr;
}

}  // namespace lorva::test
