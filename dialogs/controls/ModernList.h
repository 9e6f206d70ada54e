// The list of toolbar buttons on the toolbar settings page ("LorvaModernList"): rows of a glyph (or a
// symbol-font text) and a label, one selected, scrolled by its scroll bar and the wheel; a double click is
// posted to the parent as WM_COMMAND (id, 2). Its owner creates the window and attaches the record.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lorva {

inline constexpr const wchar_t* kModernListClass = L"LorvaModernList";

struct ToolbarListItem {
    int glyph = 0;            // a DrawGlyph code, 0 to draw glyphText instead
    std::wstring glyphText;   // drawn with the symbol font
    std::wstring label;
};

struct ModernListData {
    std::vector<ToolbarListItem> items;
    int rowHeight = 26;
    int scroll = 0;    // in pixels
    int selected = -1;
    int hover = -1;
    bool tracking = false;
    bool dark = false;
};

namespace ModernList {

// "LorvaModernList": arrow cursor, CS_DBLCLKS.
bool RegisterWindowClass();
// Attaches a new record (row height in pixels, the palette of the dark-UI flag) to a created list.
bool Attach(HWND list, int rowHeight);
ModernListData* Data(HWND list);
// The selection becomes the index when valid, else 0 for a non-empty list and -1 for an empty one;
// hover clears, the selection is scrolled into view, the list repaints.
void SetItems(HWND list, std::vector<ToolbarListItem>&& items, int selected);
void EnsureVisible(HWND list, int index);

// ---- Rules (pure, for tests) ----
// The scroll position kept within 0..content − page (0 when everything fits).
int ClampScroll(int position, int count, int rowHeight, int page);
// The position that shows the row [rowTop, rowBottom) in a page.
int ScrollToShow(int position, int rowTop, int rowBottom, int page);
// One wheel message: (delta / −120, truncated) × 2 rows.
int WheelScroll(int position, int delta, int rowHeight);

} // namespace ModernList

} // namespace lorva
