// The messages that themed Windows sends to a window with a full caption to let it paint its own
// menu bar, and the records their lParam points to. The system's headers do not declare them; the
// layouts are those of 64-bit Windows, and only the fields this program reads are named (each record
// goes on with metrics this program does not read, so the records are never created by the system's
// size and never copied).
#pragma once

#include <windows.h>

#include <cstddef>

namespace Vesk {

constexpr UINT kUahDrawMenu = 0x91;         // paint the whole bar; lParam: UahMenu
constexpr UINT kUahDrawMenuItem = 0x92;     // paint one item; lParam: UahDrawMenuItem
constexpr UINT kUahMeasureMenuItem = 0x94;  // measure one item; lParam: UahMeasureMenuItem

struct UahMenu {
    HMENU menu;
    HDC dc;
    DWORD flags;
};

struct UahMenuItem {
    int position;  // the item's position in the bar
};

struct UahDrawMenuItem {
    DRAWITEMSTRUCT drawItem;
    UahMenu menu;
    UahMenuItem item;
};

struct UahMeasureMenuItem {
    MEASUREITEMSTRUCT measureItem;
    UahMenu menu;
    UahMenuItem item;
};

static_assert(sizeof(void*) == 8, "the records are declared for 64-bit Windows");
static_assert(sizeof(DRAWITEMSTRUCT) == 64 && offsetof(UahDrawMenuItem, menu) == 64, "draw record layout");
static_assert(offsetof(UahDrawMenuItem, item) == 88, "draw record layout");
static_assert(sizeof(MEASUREITEMSTRUCT) == 32 && offsetof(UahMeasureMenuItem, menu) == 32, "measure record layout");

} // namespace Vesk
