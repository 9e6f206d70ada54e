/*
 * Shows a vertical column of selectable entries and reports each user selection to the parent.
 * WM_CREATE makes the state record, then CreateModernNavRail gives it a private copy of the items
 * and the initial selection; the window owns both until WM_NCDESTROY. Mouse and arrow keys go
 * through Select, which stores the index, repaints and sends WM_COMMAND with code 1. Paint and
 * HitTest compute row positions separately from the same scaled measures, so a change to one needs
 * the same change in the other.
 */
#include "dialogs/controls/NavRail.h"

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

using controls::Data;
using controls::GdiColor;

int Count(const NavRailData& data)
{
    // The items are still null while the window is being created, and the rail then counts as
    // empty.
    return data.items ? data.items->GetCount() : 0;
}

int HitTest(HWND window, const NavRailData& data, int y)
{
    return NavRailHitTest(y, controls::Scaled(window, 10), data.rowHeight, controls::Scaled(window, 4), Count(data));
}

void Paint(HWND window, const NavRailData& data)
{
    controls::BufferedPaint paint(window);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(data.dark);
    BrushHolder back(CreateSolidBrush(palette.navBack));
    FillRect(dc, &paint.Client(), back.Get());
    const int w = paint.Width(), h = paint.Height();
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    {
        PenHolder pen(CreatePen(PS_SOLID, 1, palette.divider));
        SelectedObject selection(dc, pen.Get());
        MoveToEx(dc, w - 1, 0, nullptr);
        LineTo(dc, w - 1, h);
    }
    const int row = data.rowHeight;
    const int m = controls::Scaled(window, 8);
    for (int i = 0; i < Count(data); ++i) {
        // With row height 36 and unscaled measures, rows start at 10, 50 and 90. There is no
        // scrolling: rows that start below the window are not drawn.
        const int top = i * (row + controls::Scaled(window, 4)) + controls::Scaled(window, 10);
        if (top >= h)
            break;
        const bool selected = i == data.selected;
        if (selected || i == data.hover) {
            Gdiplus::GraphicsPath path;
            // The extra pixel off the width allows for the divider in the last column, leaving a
            // gap of m on both sides of the fill.
            AddRoundedRectPath(path, static_cast<float>(m), static_cast<float>(top), static_cast<float>(w - 2 * m - 1),
                               static_cast<float>(row), 6);
            Gdiplus::SolidBrush fill(GdiColor(selected ? palette.pressedFill : palette.hoverFill));
            graphics.FillPath(&fill, &path);
        }
        if (selected) {
            const float barHeight = 0.48f * row;
            Gdiplus::GraphicsPath bar;
            AddRoundedRectPath(bar, m + 2.0f, top + (row - barHeight) / 2, 3, barHeight, 1.5f);
            Gdiplus::SolidBrush accent(GdiColor(palette.accent));
            graphics.FillPath(&accent, &bar);
            // The ring goes around the selected row, not the whole window, because that is the row
            // the arrow keys move.
            if (controls::WantsFocusRing(window))
                DrawFocusRing(graphics, static_cast<float>(m), static_cast<float>(top), static_cast<float>(w - 2 * m - 1),
                              static_cast<float>(row), 6, palette);
        }
        const NavRailItem& item = (*data.items)[i];
        const COLORREF color = selected ? palette.text : palette.textSecondary;
        if (item.glyph != 0)
            DrawGlyph(graphics, item.glyph, controls::Scaled(window, 26) / 2.0f + controls::Scaled(window, 8) + m, top + row / 2.0f,
                      static_cast<float>(controls::Scaled(window, 16)), color, 255);
        // The text starts after the glyph column even when an item has no glyph, so labels stay
        // aligned.
        RECT text{controls::Scaled(window, 10) + controls::Scaled(window, 26) + m, top, w - controls::Scaled(window, 6) - m, top + row};
        controls::DrawControlText(dc, window, item.text.GetString(), text, color,
                                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

void Select(HWND window, NavRailData& data, int index)
{
    // Stored before sending, because SendMessageW runs the parent's handler before it returns and
    // that handler may ask for the selection. The handler could also destroy the rail and free
    // data, so callers must not touch the record afterwards; both return at once.
    data.selected = index;
    InvalidateRect(window, nullptr, FALSE);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 1), reinterpret_cast<LPARAM>(window));
}

LRESULT CALLBACK NavRailProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    NavRailData* data = Data<NavRailData>(window);
    switch (message) {
    case WM_CREATE: {
        auto made = std::make_unique<NavRailData>();
        // A line height of 15 plus 18 gives 33 and is raised to 36, while 20 plus 18 gives 38.
        made->rowHeight = std::max(36, controls::Scaled(window, 18) + GetUiFonts(window).uiLineHeight);
        made->dark = IsDarkUi();
        controls::SetData(window, made.release());
        return 0;
    }
    case WM_NCDESTROY:
        if (data) {
            controls::SetData<NavRailData>(window, nullptr);
            // The item array is a separate allocation that the record holds by raw pointer, so it
            // is deleted first.
            delete data->items;
            delete data;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // Some messages arrive before WM_CREATE has made the record, and others after it is gone.
    if (!data)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(window, *data);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if ((wParam == VK_UP || wParam == VK_DOWN) && Count(*data) > 0) {
            controls::ShowFocusCues(window);
            const int next = std::clamp(data->selected + (wParam == VK_UP ? -1 : 1), 0, Count(*data) - 1);
            // At either end the clamp returns the current index, so the parent gets no repeated
            // notification.
            if (next != data->selected) {
                Select(window, *data, next);
                return 0;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
        controls::HideFocusCues(window);
        SetFocus(window);
        const int hit = HitTest(window, *data, static_cast<short>(HIWORD(lParam)));
        if (hit >= 0 && hit != data->selected)
            Select(window, *data, hit);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const int hit = HitTest(window, *data, static_cast<short>(HIWORD(lParam)));
        if (hit != data->hover) {
            data->hover = hit;
            // Leave tracking is needed only while a row is hovered. Since WM_MOUSELEAVE resets
            // hover to -1, coming back onto a row counts as a change and requests tracking again.
            controls::TrackLeave(window, &data->tracking);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        data->tracking = false;
        if (data->hover != -1) {
            data->hover = -1;
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    LRESULT result = 0;
    if (controls::HandleCommonMessage(window, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int NavRailHitTest(int y, int top, int rowHeight, int gap, int count)
{
    if (y < top || rowHeight <= 0)
        return -1;
    // Each step covers a row and the gap below it. With top 10, row 36 and gap 4, y = 47 gives
    // step 0 with remainder 37, which lies in the gap and returns -1; y = 50 gives row 1.
    const int i = (y - top) / (rowHeight + gap);
    if (i >= count || (y - top) - i * (rowHeight + gap) >= rowHeight)
        return -1;
    return i;
}

HWND CreateModernNavRail(HWND parent, int id, int x, int y, int width, int height, const NavRailItem* items, int count,
                         int selected)
{
    // Rejecting an empty list also keeps the upper bound of the selection clamp below from being
    // negative.
    if (!items || count <= 0 || !controls::RegisterControlClass(kNavRailClass, NavRailProc, IDC_HAND))
        return nullptr;
    // Copied before the window exists, so a failed Add leaves no window to destroy, and the
    // caller's array need not outlive this call.
    auto copy = std::make_unique<Vesk::CGrowArray<NavRailItem>>();
    for (int i = 0; i < count; ++i)
        if (!copy->Add(items[i]))
            return nullptr;
    HWND rail = CreateWindowExW(0, kNavRailClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), controls::ControlInstance(), nullptr);
    // WM_CREATE runs inside CreateWindowExW, so on success the record is already attached here.
    NavRailData* data = Data<NavRailData>(rail);
    if (!data) {
        if (rail)
            DestroyWindow(rail);
        return nullptr;
    }
    data->items = copy.release();
    // Set directly instead of through Select, so the parent gets no WM_COMMAND for the initial
    // selection.
    data->selected = std::clamp(selected, 0, count - 1);
    return rail;
}

} // namespace lorva
