/*
 * Draws and scrolls a single-selection list whose whole state is a ModernListData record attached
 * to the window. Attach must come before SetItems; without a record, messages get default handling
 * and the setters do nothing. Scrolling is in pixels: handlers may store an out-of-range position,
 * then call UpdateScrollRange, which clamps it and updates the scroll bar. Paint and RowAt both
 * derive rows from that position and the row height, so drawing and hit testing agree. ListProc
 * tells the parent about double clicks, not about plain selection changes.
 */
#include "dialogs/controls/ModernList.h"

#include <algorithm>
#include <memory>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/FocusRing.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

namespace {

using controls::GdiColor;

int Count(const ModernListData& data)
{
    return static_cast<int>(data.items.size());
}

int Page(HWND list)
{
    RECT client{};
    GetClientRect(list, &client);
    // At least 1, so a window with no height still gives a usable page size.
    return std::max(1, static_cast<int>(client.bottom - client.top));
}

void UpdateScrollRange(HWND list, ModernListData& data)
{
    const int page = Page(list);
    const int content = Count(data) * data.rowHeight;
    // Clamping comes first so that the bar and the next paint use the same valid position. A
    // vertical bar takes width, not height, so the page measured above still holds after it is
    // shown or hidden.
    data.scroll = ModernList::ClampScroll(data.scroll, Count(data), data.rowHeight, page);
    ShowScrollBar(list, SB_VERT, content > page);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range is inclusive. Ten rows of 26 give content 260 and a maximum of 259; with page 100
    // the thumb stops at 259 - 100 + 1 = 160, the same limit as ClampScroll.
    info.nMax = std::max(0, content - 1);
    info.nPage = static_cast<UINT>(page);
    info.nPos = data.scroll;
    SetScrollInfo(list, SB_VERT, &info, TRUE);
}

void Paint(HWND list, const ModernListData& data)
{
    controls::BufferedPaint paint(list);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(data.dark);
    BrushHolder field(CreateSolidBrush(palette.fieldBack));
    FillRect(dc, &paint.Client(), field.Get());
    const int w = paint.Width(), h = paint.Height();
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const int box = controls::Scaled(list, 26);
    for (int i = 0; i < Count(data); ++i) {
        // With scroll 30 and row height 26, row 0 spans -30 to -4 and is skipped, while row 1
        // starts at -4 and is drawn partly cut off.
        const int top = i * data.rowHeight - data.scroll;
        const int bottom = top + data.rowHeight;
        if (bottom <= 0)
            continue;
        if (top >= h)
            break;
        const bool selected = i == data.selected;
        if (selected || i == data.hover) {
            // Inset by one pixel on each side to stay off the border columns.
            RECT row{1, top, w - 1, bottom};
            BrushHolder fill(CreateSolidBrush(selected ? palette.pressedFill : palette.hoverFill));
            FillRect(dc, &row, fill.Get());
        }
        if (selected) {
            Gdiplus::GraphicsPath bar;
            AddRoundedRectPath(bar, static_cast<float>(controls::Scaled(list, 2)), top + (data.rowHeight - controls::Scaled(list, 14)) / 2.0f,
                               static_cast<float>(controls::Scaled(list, 3)), static_cast<float>(controls::Scaled(list, 14)), controls::Scaled(list, 3) / 2.0f);
            Gdiplus::SolidBrush accent(GdiColor(palette.accent));
            graphics.FillPath(&accent, &bar);
        }
        const ToolbarListItem& item = data.items[static_cast<size_t>(i)];
        const int boxX = controls::Scaled(list, 8);
        if (item.glyph != 0) {
            DrawGlyph(graphics, item.glyph, boxX + box / 2.0f, top + data.rowHeight / 2.0f,
                      static_cast<float>(controls::Scaled(list, 15)), palette.text, 255);
        } else {
            RECT glyphBox{boxX, top, boxX + box, bottom};
            controls::DrawControlText(dc, list, item.glyphText.c_str(), glyphBox, palette.text,
                                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, GetSymbolFont(list));
        }
        RECT label{controls::Scaled(list, 4) + boxX + box, top, w - controls::Scaled(list, 8), bottom};
        controls::DrawControlText(dc, list, item.label.c_str(), label, palette.text,
                                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    // Drawn after the rows, since a partly visible row would otherwise cover the top or bottom
    // edge.
    Gdiplus::Pen border(GdiColor(palette.border), 1.0f);
    graphics.DrawRectangle(&border, 0.5f, 0.5f, w - 1.0f, h - 1.0f);
    if (controls::WantsFocusRing(list))
        DrawFocusRing(graphics, 0, 0, static_cast<float>(w), static_cast<float>(h), 4, palette);
}

int RowAt(const ModernListData& data, int y)
{
    // Negative content positions are rejected before dividing, because integer division truncates
    // towards zero and would report row 0 for them.
    if (data.rowHeight <= 0 || y + data.scroll < 0)
        return -1;
    const int row = (y + data.scroll) / data.rowHeight;
    return row < Count(data) ? row : -1;
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModernListData* data = ModernList::Data(list);
    if (message == WM_NCDESTROY) {
        if (data) {
            // The window's pointer is cleared before the record is deleted, so a later lookup
            // finds null.
            controls::SetData<ModernListData>(list, nullptr);
            delete data;
        }
        return DefWindowProcW(list, message, wParam, lParam);
    }
    if (!data)
        return DefWindowProcW(list, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(list, *data);
        return 0;
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move the focus between controls.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if ((wParam == VK_UP || wParam == VK_DOWN) && Count(*data) > 0) {
            controls::ShowFocusCues(list);
            // The clamp stops at the first and last rows without wrapping; from -1, Down selects
            // row 0.
            data->selected = std::clamp(data->selected + (wParam == VK_UP ? -1 : 1), 0, Count(*data) - 1);
            ModernList::EnsureVisible(list, data->selected);
            InvalidateRect(list, nullptr, FALSE);
            return 0;
        }
        return DefWindowProcW(list, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        controls::HideFocusCues(list);
        SetFocus(list);
        // The cast keeps the sign: a coordinate of -1 would otherwise read as 65535.
        const int row = RowAt(*data, static_cast<short>(HIWORD(lParam)));
        if (row >= 0) {
            data->selected = row;
            InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN, so
        // the row is selected here too.
        const int row = RowAt(*data, static_cast<short>(HIWORD(lParam)));
        if (row >= 0) {
            data->selected = row;
            InvalidateRect(list, nullptr, FALSE);
            // Posted rather than sent, so the parent's handler runs after this procedure has
            // returned. Double clicks below the last row post nothing.
            PostMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), 2), reinterpret_cast<LPARAM>(list));
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        controls::TrackLeave(list, &data->tracking);
        const int row = RowAt(*data, static_cast<short>(HIWORD(lParam)));
        if (row != data->hover) {
            data->hover = row;
            InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        data->tracking = false;
        if (data->hover != -1) {
            data->hover = -1;
            InvalidateRect(list, nullptr, FALSE);
        }
        return 0;
    case WM_VSCROLL:
        data->scroll = controls::VerticalScrollTarget(list, wParam, data->scroll, data->rowHeight, Page(list));
        UpdateScrollRange(list, *data);
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case WM_MOUSEWHEEL:
        data->scroll = ModernList::WheelScroll(data->scroll, static_cast<short>(HIWORD(wParam)), data->rowHeight);
        UpdateScrollRange(list, *data);
        InvalidateRect(list, nullptr, FALSE);
        return 0;
    case WM_SIZE:
        // A new height changes the page, so a position near the end may have to move back.
        UpdateScrollRange(list, *data);
        return 0;
    }
    LRESULT result = 0;
    if (controls::HandleCommonMessage(list, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(list, message, wParam, lParam);
}

} // namespace

namespace ModernList {

bool RegisterWindowClass()
{
    // WM_LBUTTONDBLCLK is delivered only to classes registered with CS_DBLCLKS.
    return controls::RegisterControlClass(kModernListClass, ListProc, IDC_ARROW, CS_DBLCLKS);
}

bool Attach(HWND list, int rowHeight)
{
    // A second record is refused, since storing it would lose the pointer to the first.
    if (!list || Data(list))
        return false;
    auto data = std::make_unique<ModernListData>();
    data->rowHeight = std::max(1, rowHeight);
    data->dark = IsDarkUi();
    // Ownership passes to the window here; ListProc deletes the record at WM_NCDESTROY.
    controls::SetData(list, data.release());
    UpdateScrollRange(list, *Data(list));
    return true;
}

ModernListData* Data(HWND list)
{
    return controls::Data<ModernListData>(list);
}

void SetItems(HWND list, std::vector<ToolbarListItem>&& items, int selected)
{
    ModernListData* data = Data(list);
    if (!data)
        return;
    data->items = std::move(items);
    const int count = Count(*data);
    data->selected = selected >= 0 && selected < count ? selected : (count > 0 ? 0 : -1);
    // The old hover index referred to the replaced items; the next mouse move finds the row again.
    data->hover = -1;
    EnsureVisible(list, data->selected);
    InvalidateRect(list, nullptr, FALSE);
}

void EnsureVisible(HWND list, int index)
{
    ModernListData* data = Data(list);
    if (!data)
        return;
    // An invalid index moves nothing, but the range is still refreshed below. SetItems relies on
    // this when it passes -1 for an empty list.
    if (index >= 0 && index < Count(*data))
        data->scroll = ScrollToShow(data->scroll, index * data->rowHeight, (index + 1) * data->rowHeight, Page(list));
    UpdateScrollRange(list, *data);
}

int ClampScroll(int position, int count, int rowHeight, int page)
{
    const int content = count * rowHeight;
    // The limit never drops below 0, which std::clamp needs for ordered bounds.
    const int most = std::max(0, content - std::max(1, page));
    return std::clamp(position, 0, most);
}

// Moves as little as possible. With page 100 and position 0, the row 104 to 130 gives 30, which
// puts its bottom on the page's lower edge; a row above the page is aligned to the top instead.
int ScrollToShow(int position, int rowTop, int rowBottom, int page)
{
    if (rowTop < position)
        return rowTop;
    if (rowBottom > position + page)
        return rowBottom - page;
    return position;
}

int WheelScroll(int position, int delta, int rowHeight)
{
    // With 26-pixel rows a delta of -120 adds 52 pixels, and a delta of 60 truncates to no
    // movement. The result is not limited here; the WM_MOUSEWHEEL handler clamps it through
    // UpdateScrollRange.
    return position + (delta / -120) * rowHeight * 2;
}

} // namespace ModernList

} // namespace lorva
