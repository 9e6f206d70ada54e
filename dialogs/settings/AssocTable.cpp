/*
 * Draws and runs the table that pairs picture extensions with the apps Windows opens them with.
 * CreateAssocTable makes the window, fills an AssocTableData and attaches it; from then on
 * TableProc looks that block up for each message and passes it to Paint or the scroll helpers. Row
 * geometry is one formula, header + i × row height − scroll, which Paint uses forwards and
 * AssocRowAt backwards, so the two must change together. Code that alters the scroll position
 * calls UpdateScroll afterwards, which clamps it and moves the scroll bar to match.
 */
#include "dialogs/settings/AssocTable.h"

#include <gdiplus.h>

#include <algorithm>
#include <cwctype>
#include <memory>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/FocusRing.h"
#include "dialogs/controls/ModernList.h"
#include "dialogs/registration/AssocAppName.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/platform/GdiHolders.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"
#include "imaging/FolderFileList.h"

namespace lorva {

namespace {

using controls::GdiColor;
using controls::Scaled;

// An int, so that comparing it with a signed row such as hover = -1 does not turn the -1 into a
// huge unsigned number.
int Count(const AssocTableData& data)
{
    return static_cast<int>(data.rows.size());
}

int Page(HWND table, const AssocTableData& data)
{
    RECT client{};
    GetClientRect(table, &client);
    return std::max(1, static_cast<int>(client.bottom - client.top) - data.headerHeight);
}

// The right and bottom edges are exclusive, so a rectangle from header - 1 to header is a line one
// pixel high.
void FillRectWith(HDC dc, const RECT& rect, COLORREF color)
{
    BrushHolder brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.Get());
}

// Works from back to front: surface, header band, rows, then the frame and focus ring. Later steps
// cover earlier ones, so their order matters.
void Paint(HWND table, const AssocTableData& data)
{
    controls::BufferedPaint paint(table);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(IsDarkUi());
    const int w = paint.Width(), h = paint.Height();
    const int header = data.headerHeight, row = data.rowHeight;
    FillRectWith(dc, paint.Client(), palette.surface);
    FillRectWith(dc, RECT{0, 0, w, header}, palette.hoverFill);
    FillRectWith(dc, RECT{0, header - 1, w, header}, palette.divider);
    const UINT oneLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    const int column2 = Scaled(table, 104) + Scaled(table, 12);
    controls::DrawControlText(dc, table, data.extensionHeader.c_str(),
                              RECT{Scaled(table, 12), 0, Scaled(table, 104), header}, palette.textSecondary,
                              DT_LEFT | oneLine);
    controls::DrawControlText(dc, table, data.appHeader.c_str(), RECT{column2, 0, w - Scaled(table, 12), header},
                              palette.textSecondary, DT_LEFT | oneLine);
    {
        // The rows live below the header.
        SavedDcState saved(dc);
        // A row scrolled halfway under the header would otherwise paint over the column titles.
        // Fills and text go through the DC, the rounded shapes through the Graphics object, and
        // each is given the same clip rectangle.
        IntersectClipRect(dc, 0, header, w, h);
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics.SetClip(Gdiplus::Rect(0, header, w, std::max(0, h - header)));
        Gdiplus::SolidBrush chipFill(GdiColor(palette.fieldBack));
        Gdiplus::Pen chipBorder(GdiColor(palette.border), 1.0f);
        Gdiplus::SolidBrush accent(GdiColor(palette.accent));
        for (int i = 0; i < Count(data); ++i) {
            // With a header of 30, rows of 32 and a scroll of 40, row 0 starts at -10, ends at 22
            // and is skipped; row 1 starts at 22 and shows only its part from 30 to 54.
            const int y = header + i * row - data.scroll;
            if (y + row <= header)
                continue;
            // Rows run downwards, so the first one below the client area ends the loop.
            if (y >= h)
                break;
            // Selection wins over hover when both fall on the same row.
            const bool selected = i == data.selected;
            if (selected || i == data.hover)
                FillRectWith(dc, RECT{0, y, w, y + row}, selected ? palette.pressedFill : palette.hoverFill);
            if (selected) {
                Gdiplus::GraphicsPath bar;
                // The accent bar is centred in the row: 16 high in a row of 32 leaves 8 above and
                // below.
                AddRoundedRectPath(bar, static_cast<float>(Scaled(table, 2)),
                                   static_cast<float>(y + (row - Scaled(table, 16)) / 2),
                                   static_cast<float>(Scaled(table, 3)), static_cast<float>(Scaled(table, 16)),
                                   Scaled(table, 3) / 2.0f);
                graphics.FillPath(&accent, &bar);
            }
            const AssocRow& entry = data.rows[static_cast<size_t>(i)];
            // The chip behind the extension is centred the same way, so 20 in a row of 32 starts 6
            // below the row's top.
            const int chipX = Scaled(table, 12), chipY = y + (row - Scaled(table, 20)) / 2;
            const int chipW = Scaled(table, 56), chipH = Scaled(table, 20);
            Gdiplus::GraphicsPath chip;
            AddRoundedRectPath(chip, static_cast<float>(chipX), static_cast<float>(chipY), static_cast<float>(chipW),
                               static_cast<float>(chipH), static_cast<float>(Scaled(table, 4)));
            graphics.FillPath(&chipFill, &chip);
            graphics.DrawPath(&chipBorder, &chip);
            controls::DrawControlText(dc, table, entry.displayText.c_str(),
                                      RECT{chipX, chipY, chipX + chipW, chipY + chipH}, palette.text,
                                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            // The placeholder is chosen only while drawing. The stored name stays empty, which
            // lets RefreshAssocTable compare it with what Windows reports.
            const bool none = entry.defaultApp.empty();
            controls::DrawControlText(dc, table, none ? data.noneText.c_str() : entry.defaultApp.c_str(),
                                      RECT{column2, y, w - Scaled(table, 12), y + row},
                                      none ? palette.textSecondary : palette.text, DT_LEFT | oneLine);
            // The separator takes the row's own last pixel line and is left out after the last
            // row.
            if (i + 1 < Count(data))
                FillRectWith(dc, RECT{Scaled(table, 12), y + row - 1, w - Scaled(table, 12), y + row}, palette.divider);
        }
    }
    // A second Graphics object is needed because the one above is clipped to the area below the
    // header. The frame comes last since row fills span the full width and would cover its sides.
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::Pen border(GdiColor(palette.border), 1.0f);
    graphics.DrawRectangle(&border, 0.5f, 0.5f, w - 1.0f, h - 1.0f);
    if (controls::WantsFocusRing(table))
        DrawFocusRing(graphics, 0, 0, static_cast<float>(w), static_cast<float>(h), 4, palette);
}

// No background erase is requested, because Paint fills the whole client area itself.
void Repaint(HWND table)
{
    InvalidateRect(table, nullptr, FALSE);
}

// The change command goes to the page, which hands it to the dialog.
void PostChangeCommand(HWND table)
{
    PostMessageW(GetParent(table), WM_COMMAND, MAKEWPARAM(kChangeDefaultAppId, 0), reinterpret_cast<LPARAM>(table));
}

// Compares top-level windows, since the table is a child and is not itself the foreground window.
// While another window, such as a message box, is in front, this is false and the timer's refresh
// is skipped.
bool InForeground(HWND table)
{
    HWND foreground = GetForegroundWindow();
    return foreground && GetAncestor(foreground, GA_ROOT) == GetAncestor(table, GA_ROOT);
}

// Needs a valid selection, which the caller checks. The capacity counts the terminating null, as
// WM_GETTEXT defines it, and the result does not.
LRESULT CopySelectedText(const AssocTableData& data, WPARAM capacity, wchar_t* out)
{
    const std::wstring text = AssocRowText(data.rows[static_cast<size_t>(data.selected)], data.noneText);
    if (!out || capacity == 0)
        return 0;
    // Text of 10 characters with a capacity of 5 copies 4 and puts the null in the fifth place. A
    // capacity of 0 has returned already, so the subtraction cannot wrap.
    const size_t copied = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    std::copy_n(text.c_str(), copied, out);
    out[copied] = L'\0';
    return static_cast<LRESULT>(copied);
}

LRESULT CALLBACK TableProc(HWND table, UINT message, WPARAM wParam, LPARAM lParam)
{
    AssocTableData* data = AssocTableDataOf(table);
    if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets, so the state is freed here. The pointer
        // is cleared before the delete so that no later lookup finds freed memory.
        KillTimer(table, kAssocRefreshTimer);
        if (data) {
            controls::SetData<AssocTableData>(table, nullptr);
            delete data;
        }
        return DefWindowProcW(table, message, wParam, lParam);
    }
    // Messages sent while CreateWindowExW is still running arrive before the state is attached and
    // get default handling.
    if (!data)
        return DefWindowProcW(table, message, wParam, lParam);
    // The selection starts at 0 even when there are no rows, so the text messages test it before
    // indexing.
    const bool validSelection = data->selected >= 0 && data->selected < Count(*data);
    switch (message) {
    case WM_PAINT:
        Paint(table, *data);
        return 0;
    case WM_GETDLGCODE:
        // Enter acts on the table (the change command) instead of the dialog's default button.
        return DLGC_WANTARROWS | (controls::IsEnterKeyMessage(lParam) ? DLGC_WANTMESSAGE : 0);
    case WM_KEYDOWN:
        if (Count(*data) == 0)
            break;
        if (wParam == VK_UP || wParam == VK_DOWN) {
            controls::ShowFocusCues(table);
            const int next = data->selected + (wParam == VK_UP ? -1 : 1);
            // At either end the selection stays put, but the row is still scrolled into view,
            // which helps after the wheel has moved it out of sight.
            if (next >= 0 && next < Count(*data))
                data->selected = next;
            AssocTable::EnsureVisible(table, data->selected);
            Repaint(table);
            return 0;
        }
        if (wParam == VK_RETURN) {
            controls::ShowFocusCues(table);
            PostChangeCommand(table);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The second press of a double click arrives as WM_LBUTTONDBLCLK in place of
        // WM_LBUTTONDOWN; the first press has already set the focus.
        if (message == WM_LBUTTONDOWN) {
            controls::HideFocusCues(table);
            SetFocus(table);
        }
        const int row = AssocRowAt(static_cast<short>(HIWORD(lParam)), data->scroll, data->headerHeight,
                                   data->rowHeight, Count(*data));
        if (row >= 0) {
            data->selected = row;
            Repaint(table);
            if (message == WM_LBUTTONDBLCLK)
                PostChangeCommand(table);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        controls::TrackLeave(table, &data->tracking);
        const int row = AssocRowAt(static_cast<short>(HIWORD(lParam)), data->scroll, data->headerHeight,
                                   data->rowHeight, Count(*data));
        // Repaints only when the pointer enters another row, not on every mouse move.
        if (row != data->hover) {
            data->hover = row;
            Repaint(table);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        // Windows reports a leave once per tracking request, so the flag is cleared to let the
        // next mouse move ask again.
        data->tracking = false;
        if (data->hover != -1) {
            data->hover = -1;
            Repaint(table);
        }
        return 0;
    case WM_VSCROLL:
        // The target is stored first and then clamped by UpdateScroll; the wheel case below works
        // the same way.
        data->scroll = controls::VerticalScrollTarget(table, wParam, data->scroll, data->rowHeight, Page(table, *data));
        AssocTable::UpdateScroll(table);
        Repaint(table);
        return 0;
    case WM_MOUSEWHEEL:
        data->scroll = ModernList::WheelScroll(data->scroll, static_cast<short>(HIWORD(wParam)), data->rowHeight);
        AssocTable::UpdateScroll(table);
        Repaint(table);
        return 0;
    // A taller window shows more rows, so a scroll position that was valid before can now lie past
    // the end.
    case WM_SIZE:
        AssocTable::UpdateScroll(table);
        return 0;
    case WM_TIMER:
        if (wParam == kAssocRefreshTimer) {
            if (IsWindowVisible(table) && InForeground(table))
                RefreshAssocTable(table);
            return 0;
        }
        break;
    case WM_GETTEXT:
        if (!validSelection)
            break;
        return CopySelectedText(*data, wParam, reinterpret_cast<wchar_t*>(lParam));
    case WM_GETTEXTLENGTH:
        if (!validSelection)
            break;
        return static_cast<LRESULT>(AssocRowText(data->rows[static_cast<size_t>(data->selected)], data->noneText).size());
    }
    LRESULT result = 0;
    if (controls::HandleCommonMessage(table, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(table, message, wParam, lParam);
}

} // namespace

bool RegisterAssocTableClass()
{
    // CreateAssocTable gives up when this returns false, and the settings dialog registers the
    // class too, so a repeated call has to succeed.
    return controls::RegisterControlClass(kAssocTableClass, TableProc, IDC_ARROW, CS_DBLCLKS);
}

HWND CreateAssocTable(HWND parent, int x, int y, int width, int height)
{
    if (!RegisterAssocTableClass())
        return nullptr;
    HWND table = CreateWindowExW(0, kAssocTableClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, x, y, width,
                                 height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kAssocTableId)),
                                 controls::ControlInstance(), nullptr);
    if (!table)
        return nullptr;
    auto data = std::make_unique<AssocTableData>();
    data->extensionHeader = GetLocalizedString(133);
    data->appHeader = GetLocalizedString(134);
    data->noneText = GetLocalizedString(280);
    // Both heights are scaled once here; painting, hit testing and scrolling then use the stored
    // values.
    data->headerHeight = Scaled(table, 30);
    data->rowHeight = Scaled(table, 32);
    for (const wchar_t* extension : SupportedExtensions())
        data->rows.push_back(AssocRow{extension, AssocDisplayText(extension), GetAssocFriendlyAppName(extension)});
    // Ownership passes to the window, and WM_NCDESTROY deletes the block.
    controls::SetData(table, data.release());
    SetTimer(table, kAssocRefreshTimer, kAssocRefreshMs, nullptr);
    // The WM_SIZE sent during creation found no state, so the scroll range is set by hand.
    AssocTable::UpdateScroll(table);
    return table;
}

AssocTableData* AssocTableDataOf(HWND table)
{
    return controls::Data<AssocTableData>(table);
}

bool RefreshAssocTable(HWND table)
{
    AssocTableData* data = AssocTableDataOf(table);
    if (!data)
        return false;
    bool changed = false;
    // Only the names are replaced. Rows keep their number and order, so the selection and scroll
    // position stay valid.
    for (AssocRow& row : data->rows) {
        std::wstring app = GetAssocFriendlyAppName(row.extension);
        if (app != row.defaultApp) {
            row.defaultApp = std::move(app);
            changed = true;
        }
    }
    if (changed)
        Repaint(table);
    return changed;
}

namespace AssocTable {

void EnsureVisible(HWND table, int row)
{
    AssocTableData* data = AssocTableDataOf(table);
    if (!data)
        return;
    // Row edges are given in content pixels, without header or scroll: row 5 at a height of 32
    // spans 160 to 192.
    if (row >= 0 && row < Count(*data))
        data->scroll =
            ModernList::ScrollToShow(data->scroll, row * data->rowHeight, (row + 1) * data->rowHeight, Page(table, *data));
    UpdateScroll(table);
}

void UpdateScroll(HWND table)
{
    AssocTableData* data = AssocTableDataOf(table);
    if (!data)
        return;
    const int page = Page(table, *data);
    // Clamped before the bar is filled in, so the painted position and the thumb agree.
    data->scroll = ModernList::ClampScroll(data->scroll, Count(*data), data->rowHeight, page);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range is inclusive, hence the -1: 10 rows of 32 pixels give 0 to 319. With a page of 200
    // the furthest position is then 120, where the last row touches the bottom.
    info.nMax = std::max(0, Count(*data) * data->rowHeight - 1);
    info.nPage = static_cast<UINT>(page);
    info.nPos = data->scroll;
    SetScrollInfo(table, SB_VERT, &info, TRUE);
}

} // namespace AssocTable

std::wstring AssocDisplayText(const std::wstring& extension)
{
    // Only a leading dot is dropped; text without one is kept whole.
    std::wstring text = !extension.empty() && extension.front() == L'.' ? extension.substr(1) : extension;
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The inverse of the row position in Paint. The height test also guards the division below.
int AssocRowAt(int y, int scroll, int headerHeight, int rowHeight, int count)
{
    if (y < headerHeight || rowHeight <= 0)
        return -1;
    // With a header of 30, rows of 32 and a scroll of 40, y = 53 gives 63 / 32 = row 1 and y = 54
    // gives 64 / 32 = row 2.
    const int row = (scroll + y - headerHeight) / rowHeight;
    return row >= 0 && row < count ? row : -1;
}

std::wstring AssocRowText(const AssocRow& row, const std::wstring& noneText)
{
    return row.extension + L"\t" + (row.defaultApp.empty() ? noneText : row.defaultApp);
}

} // namespace lorva
