/*
 * Works out how popup-menu items are sized and placed, which theme state they get and whether a
 * menu can be drawn this way at all. Nothing is kept between calls: apart from CanCustomDraw,
 * which reads the menu, the results depend only on the arguments. MeasurePopupItem and
 * LayoutPopupItem belong together: the extra height the first gives the end items is taken off
 * again by the second, so both need the same dpi and first/last flags.
 */
#include "framework/menu/PopupMenuLayout.h"

namespace lorva {
namespace {

// The top menu is depth 1, so a 33rd level makes the answer false; the bound also ends the walk
// through a menu that contains itself.
constexpr int kMaxMenuDepth = 32;

int Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

RECT CentredBox(const RECT& within, int left, int size)
{
    const int top = within.top + (Height(within) - size) / 2;
    return RECT{left, top, left + size, top + size};
}

// A null menu, an unreadable item or one that is not plain makes the whole answer false, up
// through the recursion; an empty menu passes.
bool CanCustomDrawAt(HMENU menu, bool recursive, int depth)
{
    if (!menu || depth > kMaxMenuDepth) return false;
    const int count = ::GetMenuItemCount(menu);
    if (count < 0) return false;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_BITMAP | MIIM_CHECKMARKS | MIIM_SUBMENU;
        if (!::GetMenuItemInfoW(menu, i, TRUE, &info)) return false;
        if (!IsPlainMenuItem(info.fType, info.hbmpItem != nullptr,
                             info.hbmpChecked != nullptr || info.hbmpUnchecked != nullptr)) {
            return false;
        }
        if (recursive && info.hSubMenu && !CanCustomDrawAt(info.hSubMenu, true, depth + 1)) return false;
    }
    return true;
}

} // namespace

// MulDiv rounds to the nearest integer: 7 at 144 dpi is 10.5 and becomes 11.
int ScaleMenuLength(int length, UINT dpi)
{
    return ::MulDiv(length, static_cast<int>(dpi), 96);
}

PopupItemSize MeasurePopupItem(bool separator, SIZE textExtent, bool isFirst, bool isLast, UINT dpi)
{
    PopupItemSize size;
    if (separator) {
        size.height = ScaleMenuLength(7, dpi);
        return size;
    }
    const int textHeight = textExtent.cy == 13 ? 12 : static_cast<int>(textExtent.cy);
    size.width = static_cast<int>(textExtent.cx) + ScaleMenuLength(93, dpi);
    size.height = ScaleMenuLength(14, dpi) + textHeight;
    if (isFirst) size.height += ScaleMenuLength(2, dpi);
    if (isLast) size.height += ScaleMenuLength(2, dpi);
    return size;
}

int ChoosePopupItemState(UINT itemState, bool hasText)
{
    const bool hot = (itemState & (ODS_SELECTED | ODS_HOTLIGHT)) != 0 && hasText;
    const bool disabled = (itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
    if (disabled) return hot ? kPopupDisabledHot : kPopupDisabled;
    return hot ? kPopupHot : kPopupNormal;
}

// The parts are placed within the background, not the item. For a first item of 200 by 31 at 96
// dpi the background starts at y 2 and is 29 high, so the check square spans 8 to 24 both ways and
// the chevron x 180 to 196.
PopupItemGeometry LayoutPopupItem(const RECT& item, bool isFirst, bool isLast, UINT dpi)
{
    const auto s = [dpi](int length) { return ScaleMenuLength(length, dpi); };
    PopupItemGeometry g;
    g.background = item;
    if (isFirst) g.background.top += s(2);
    if (isLast) g.background.bottom -= s(2);
    const RECT& back = g.background;
    const int lineHeight = s(1);
    const int lineTop = back.top + (Height(back) - lineHeight) / 2;
    g.separatorLine = RECT{back.left + s(8), lineTop, back.right - s(8), lineTop + lineHeight};
    g.separatorPart = RECT{back.left + s(8), back.top + (Height(back) - 5) / 2, back.right - s(8), back.bottom - 1};
    g.text = RECT{back.left + s(32), back.top, back.right - s(17), back.bottom};
    const int box = s(16);
    g.chevron = CentredBox(back, back.right - s(4) - box, box);
    g.check = CentredBox(back, back.left + s(8), box);
    return g;
}

bool IsPlainMenuItem(UINT type, bool hasItemBitmap, bool hasCheckBitmaps)
{
    constexpr UINT kNotPlain =
        MFT_RIGHTJUSTIFY | MFT_RIGHTORDER | MFT_OWNERDRAW | MFT_MENUBREAK | MFT_MENUBARBREAK | MFT_BITMAP;
    return (type & kNotPlain) == 0 && !hasItemBitmap && !hasCheckBitmaps;
}

bool CanCustomDraw(HMENU menu, bool recursive)
{
    return CanCustomDrawAt(menu, recursive, 1);
}

// The parts point into the given text, which must outlive them, and a label before a tab has no
// terminator of its own. "Save\tCtrl+S" with length 11 gives a label of 4 and a shortcut of 6.
MenuTextParts SplitMenuText(const wchar_t* text, int length)
{
    MenuTextParts parts;
    parts.label = text;
    parts.labelLength = length;
    if (!text) {
        parts.labelLength = 0;
        return parts;
    }
    for (int i = 0; i < length; ++i) {
        if (text[i] == L'\t') {
            parts.labelLength = i;
            parts.shortcut = text + i + 1;
            parts.shortcutLength = length - i - 1;
            break;
        }
    }
    return parts;
}

} // namespace lorva
