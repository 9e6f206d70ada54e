// The geometry of the popup-menu renderer's items: sizes, the rectangles each part of an item is
// drawn in, the theme state of an item and which menus it can draw at all. Lengths are given at
// 96 dpi and scaled with MulDiv (dpi / 96, rounded).
#pragma once

#include <windows.h>

namespace lorva {

int ScaleMenuLength(int length, UINT dpi);

struct PopupItemSize {
    int width = 0;
    int height = 0;
};

// Separators: 0 wide, 7 high. Other items: the text extent plus 93 wide and 14 plus the text's
// height high (a text 13 px high counts as 12); the first and the last item 2 more each.
PopupItemSize MeasurePopupItem(bool separator, SIZE textExtent, bool isFirst, bool isLast, UINT dpi);

// Theme states of MENU_POPUPITEM.
enum PopupItemState : int {
    kPopupNormal = 1,
    kPopupHot = 2,
    kPopupDisabled = 3,
    kPopupDisabledHot = 4,
};

// Hot when ODS_SELECTED or ODS_HOTLIGHT is set and the item has text; disabled when ODS_GRAYED or
// ODS_DISABLED is set.
int ChoosePopupItemState(UINT itemState, bool hasText);
inline bool IsHotPopupState(int state) { return state == kPopupHot || state == kPopupDisabledHot; }
inline bool IsDisabledPopupState(int state) { return state == kPopupDisabled || state == kPopupDisabledHot; }

// Where the parts of an item are drawn, for an item rectangle with its origin at (0, 0).
struct PopupItemGeometry {
    RECT background{};     // the item less 2 at the top of the first and the bottom of the last
    RECT separatorLine{};  // a given separator colour: 1 high, centred, 8 in from each side
    RECT separatorPart{};  // otherwise the theme's separator part
    RECT text{};           // from 32 to 17 before the right edge
    RECT chevron{};        // 16 square, right edge 4 before the item's, centred
    RECT check{};          // 16 square from 8, centred
};
PopupItemGeometry LayoutPopupItem(const RECT& item, bool isFirst, bool isLast, UINT dpi);

// The renderer draws only plain items: no right-justified or right-to-left text, no owner-drawn
// item, no menu break and no bitmap of any kind.
bool IsPlainMenuItem(UINT type, bool hasItemBitmap, bool hasCheckBitmaps);

// Every item of the menu and, when recursive, of its submenus to a depth of 32 is plain.
bool CanCustomDraw(HMENU menu, bool recursive = true);

// The item text split at its first tab: the label drawn left-aligned and the shortcut drawn
// right-aligned (empty when there is no tab).
struct MenuTextParts {
    const wchar_t* label = nullptr;
    int labelLength = 0;
    const wchar_t* shortcut = nullptr;
    int shortcutLength = 0;
};
MenuTextParts SplitMenuText(const wchar_t* text, int length);

} // namespace lorva
