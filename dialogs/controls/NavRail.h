// The vertical navigation rail of the settings window ("LorvaModernNavRail"): rows of a glyph and a
// text, one selected, changed by click or Up/Down, notified to the parent as WM_COMMAND (id, 1).
#pragma once

#include <windows.h>

#include "framework/vesk/GrowArray.h"
#include "framework/vesk/RefString.h"

namespace lorva {

inline constexpr const wchar_t* kNavRailClass = L"LorvaModernNavRail";

struct NavRailItem {
    int glyph = 0;  // a DrawGlyph code, 0 for none
    Vesk::CRefString text;
};

struct NavRailData {
    Vesk::CGrowArray<NavRailItem>* items = nullptr;  // owned
    int selected = 0;
    int hover = -1;
    bool dark = false;
    int rowHeight = 36;
    bool tracking = false;
};

// Null for no items, a count of 0 or less, or when the window cannot be made; the items are copied
// (strings shared) and the selection limited to 0..count − 1.
HWND CreateModernNavRail(HWND parent, int id, int x, int y, int width, int height, const NavRailItem* items, int count,
                         int selected);

// The row under a client y: rows of rowHeight start at `top` and are `gap` apart; -1 above the first,
// in a gap, or past the last.
int NavRailHitTest(int y, int top, int rowHeight, int gap, int count);

} // namespace lorva
