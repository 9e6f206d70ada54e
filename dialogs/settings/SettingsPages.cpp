/*
 * Builds the pages of the settings window, paints them and scrolls them. A builder moves its y
 * down the page, creating child controls and noting the cards' and labels' rectangles in the
 * page's record, from which painting later works. Commands and notifications climb from page to
 * viewport to dialog, while the wheel stops at the viewport. Both window procedures reach one
 * shared SettingsPages object through window user data, so it must keep its address as long as the
 * windows exist. A scroll first changes scroll.posY; SyncPagePosition then compares that with
 * scrollPos and moves the page window.
 */
#include "dialogs/settings/SettingsPages.h"

#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/controls/ModernCombo.h"
#include "dialogs/controls/ModernEdit.h"
#include "framework/dpi/UiFonts.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/platform/GdiHolders.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

namespace {

// The user data of a page window.
struct PageWindowData {
    // Not owned: deleting the page data leaves the shared object alone.
    SettingsPages* pages = nullptr;
    // Position in SettingsPages::pages; RecordOf checks it against the array size before use.
    int index = 0;
};

// Null until CreateSettingsPage has attached the page data, so messages sent while the window is
// being created get default handling. The result points into a fixed-size array and stays valid as
// long as the SettingsPages object does.
SettingsPageRecord* RecordOf(HWND page)
{
    const auto* data = controls::Data<PageWindowData>(page);
    if (!data || !data->pages || data->index < 0 || data->index >= static_cast<int>(data->pages->pages.size()))
        return nullptr;
    return &data->pages->pages[static_cast<size_t>(data->index)];
}

// The zeroed rectangle makes a failed query give 0; callers that need a positive height apply
// their own minimum.
int ClientHeight(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return client.bottom - client.top;
}

// Leaves out a shown vertical scroll bar, so the same viewport gives different widths before and
// after LayoutViewport shows or hides the bar.
int ClientWidth(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return client.right - client.left;
}

// Appends a row of height h (tall with a description) to the last card and returns where its control
// of the given size goes: right-aligned at the card's inset, centred vertically.
POINT AddRow(SettingsPageBuilder& page, const std::wstring& label, const std::wstring& description, SIZE control,
             bool secondary)
{
    // The description alone decides the height, so the control's height must fit the row it is
    // given.
    const int h = description.empty() ? page.rowHeight : page.tallRowHeight;
    SettingsRow row;
    // The label ends S(12) before the control, and longer text gets an ellipsis instead of running
    // under it. If S(n) equals n and the viewport is 600 wide, the card spans 20 to 580; with a
    // toggle 44 wide the label runs from 34 to 510 and the control starts at 522.
    row.rect = RECT{page.cardLeft + page.inset, page.y,
                    page.CardRight() - page.S(12) - page.inset - static_cast<int>(control.cx), page.y + h};
    row.label = label;
    row.description = description;
    row.separator = true;
    row.secondary = secondary;
    // Without a record the row is not noted, but its position is still computed and y still
    // advances.
    if (page.record) {
        // back() needs at least one section, so a row added before any AddSection gets an untitled
        // one.
        if (page.record->sections.empty())
            page.record->sections.emplace_back();
        page.record->sections.back().rows.push_back(std::move(row));
    }
    // A toggle 24 high in a row 44 high is placed 10 below the row's top.
    const POINT at{page.CardRight() - static_cast<int>(control.cx) - page.inset,
                   page.y + (h - static_cast<int>(control.cy)) / 2};
    page.y += h;
    return at;
}

// For a child window the menu parameter of CreateWindowExW carries the control id. Going through
// INT_PTR widens the int to pointer size before the cast.
HMENU ControlId(int id)
{
    return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id));
}

// Falls back to a system brush when the page brush is missing. System colour brushes belong to
// Windows and must not be deleted.
void FillPageBackground(HDC dc, const RECT& rect, const SettingsPages& pages)
{
    FillRect(dc, &rect, pages.pageBrush.handle ? pages.pageBrush.handle : GetSysColorBrush(COLOR_BTNFACE));
}

// DT_NOPREFIX shows an ampersand in a label as it is. DT_SINGLELINE is required too, because
// DT_VCENTER and DT_BOTTOM have no effect without it.
void DrawRowText(HDC dc, HWND page, const std::wstring& text, RECT rect, COLORREF color, UINT vertical)
{
    controls::DrawControlText(dc, page, text.c_str(), rect, color,
                              DT_LEFT | vertical | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// Draws the whole page in page coordinates whatever part needs updating, and leaves it to the DC
// to cut off the rest. The controls are child windows and paint themselves, so just backgrounds,
// cards, texts and dividers are drawn here.
void PaintPage(HWND page, HDC dc, const SettingsPages& pages, const SettingsPageRecord& record)
{
    const UiPalette palette = GetUiPalette(pages.dark);
    auto S = [&](int length) { return ScaleMetric(pages.metrics, length); };
    RECT client{};
    GetClientRect(page, &client);
    FillPageBackground(dc, client, pages);
    const int g = GetUiFonts(page).uiLineHeight;
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::SolidBrush cardFill(controls::GdiColor(palette.surface));
    Gdiplus::Pen cardBorder(controls::GdiColor(palette.border), 1.0f);
    PenHolder divider(CreatePen(PS_SOLID, 1, palette.divider));
    for (const SettingsSection& section : record.sections) {
        const RECT& card = section.card;
        // The title lies within the S(22) that AddSection reserved above the card; changing one of
        // the two lengths means changing the other.
        if (!section.title.empty())
            DrawRowText(dc, page, section.title, RECT{card.left + S(2), card.top - S(22), card.right, card.top - S(4)},
                        palette.textSecondary, DT_BOTTOM);
        Gdiplus::GraphicsPath path;
        AddRoundedRectPath(path, static_cast<float>(card.left), static_cast<float>(card.top),
                           static_cast<float>(card.right - card.left), static_cast<float>(card.bottom - card.top), 8);
        graphics.FillPath(&cardFill, &path);
        graphics.DrawPath(&cardBorder, &path);
        for (const SettingsRow& row : section.rows) {
            const COLORREF color = row.secondary ? palette.textSecondary : palette.text;
            if (row.description.empty()) {
                DrawRowText(dc, page, row.label, row.rect, color, DT_VCENTER);
            } else {
                // Label and description meet around the row's middle. For a row from 100 to 154
                // with g = 16 and S(n) equal to n, mid is 127: the label gets 110 to 127, aligned
                // to its bottom, and the description 128 to 146, aligned to its top.
                const int mid = (row.rect.top + row.rect.bottom) / 2;
                DrawRowText(dc, page, row.label, RECT{row.rect.left, mid - S(1) - g, row.rect.right, mid}, color,
                            DT_BOTTOM);
                DrawRowText(dc, page, row.description,
                            RECT{row.rect.left, mid + S(1), row.rect.right, mid + g + S(3)}, palette.textSecondary,
                            DT_TOP);
            }
            // The line takes the last pixel row inside this row, so it does not cut into the next
            // one. EndSection clears the flag on the last row, where the card's border already
            // closes the card.
            if (row.separator) {
                SelectedObject pen(dc, divider.Get());
                MoveToEx(dc, card.left + S(14), row.rect.bottom - 1, nullptr);
                LineTo(dc, card.right - S(14), row.rect.bottom - 1);
            }
        }
    }
}

// WM_PAINT of a page: the update rectangle drawn into an off-screen bitmap and copied in one step
// (straight into the window when no bitmap can be made).
void OnPagePaint(HWND page, const SettingsPages& pages, const SettingsPageRecord& record)
{
    PaintSession paint(page);
    const RECT area = paint.Info().rcPaint;
    const int w = area.right - area.left, h = area.bottom - area.top;
    DibCanvas buffer(paint.Get(), w, h);
    if (!buffer) {
        PaintPage(page, paint.Get(), pages, record);
        return;
    }
    // Shifts page coordinates so that the update area's corner falls on the bitmap's origin: with
    // area.top at 300, a card at 310 is drawn at bitmap row 10. PaintPage therefore needs no
    // knowledge of the buffer.
    SetViewportOrgEx(buffer.Dc(), -area.left, -area.top, nullptr);
    PaintPage(page, buffer.Dc(), pages, record);
    // BitBlt reads its source position in logical coordinates, so the origin must be back at zero
    // or the copy would start from the wrong place.
    SetViewportOrgEx(buffer.Dc(), 0, 0, nullptr);
    BitBlt(paint.Get(), area.left, area.top, w, h, buffer.Dc(), 0, 0, SRCCOPY);
}

LRESULT CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* data = controls::Data<PageWindowData>(page);
    switch (message) {
    // Handled before the record check, so the data is freed even when its index is not valid. The
    // user data is cleared before the delete, leaving no dangling pointer for a later lookup.
    case WM_NCDESTROY:
        controls::SetData<PageWindowData>(page, nullptr);
        delete data;
        return DefWindowProcW(page, message, wParam, lParam);
    }
    SettingsPages* pages = data ? data->pages : nullptr;
    const SettingsPageRecord* record = RecordOf(page);
    if (!pages || !record)
        return DefWindowProcW(page, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        OnPagePaint(page, *pages, *record);
        return 0;
    // Both messages carry the DC in wParam, so one branch serves them. Returning 1 tells Windows
    // that the background is erased; without a brush the default handling runs.
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT:
        if (!pages->pageBrush.handle)
            break;
        {
            RECT client{};
            GetClientRect(page, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, pages->pageBrush.handle);
        }
        return 1;
    // Windows fills the control's background with the returned brush and does not take ownership,
    // so the brush has to outlive the controls. In light mode the system's own field colours are
    // kept.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        if (!pages->dark || !pages->fieldBrush.handle)
            break;
        const UiPalette palette = GetUiPalette(true);
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, palette.text);
        SetBkColor(dc, palette.fieldBack);
        return reinterpret_cast<LRESULT>(pages->fieldBrush.handle);
    }
    // Answered in light mode as well, so that these controls blend into the card they sit on.
    // Disabled and read-only edits also ask through WM_CTLCOLORSTATIC and so get the card colour,
    // not the field colour.
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
        if (!pages->cardBrush.handle)
            break;
        const UiPalette palette = GetUiPalette(pages->dark);
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, palette.text);
        SetBkColor(dc, palette.surface);
        return reinterpret_cast<LRESULT>(pages->cardBrush.handle);
    }
    // The parent is the viewport, which passes commands and notifications on to the dialog and
    // scrolls on the wheel itself. The result is handed back because some notifications depend on
    // it.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_MOUSEWHEEL:
        return SendMessageW(GetParent(page), message, wParam, lParam);
    }
    return DefWindowProcW(page, message, wParam, lParam);
}

// Turns wheel movement into a new scroll position. Part notches are kept in pages.wheelRemainder
// between messages, so fine-grained wheels and touchpads add up to full steps.
void OnViewportWheel(HWND viewport, SettingsPages& pages, int delta)
{
    UINT lines = 3;
    if (!SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
        lines = 3;
    const int distance = SettingsWheelDistance(delta, pages.wheelRemainder, lines,
                                               SettingsScrollLine(pages.lineHeight), ClientHeight(viewport));
    // Zero while less than a full notch has gathered, and also when the system is set to scroll 0
    // lines.
    if (distance == 0)
        return;
    // The sum is made in 64 bits because a distance near the int limits would overflow. A position
    // of 30 with a distance of −96 gives −66 and is raised to 0.
    const int64_t target = std::max<int64_t>(0, static_cast<int64_t>(pages.scrollPos) + distance);
    pages.scroll.SetScrollOffset(-1, static_cast<int>(std::min<int64_t>(target, INT_MAX)));
    SyncPagePosition(viewport);
}

LRESULT CALLBACK ViewportProc(HWND viewport, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Still null during CreateWindowExW, since CreateSettingsViewport stores the pointer
    // afterwards; until then the messages get default handling.
    auto* pages = reinterpret_cast<SettingsPages*>(GetWindowLongPtrW(viewport, GWLP_USERDATA));
    if (!pages)
        return DefWindowProcW(viewport, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(viewport, &client);
        FillPageBackground(reinterpret_cast<HDC>(wParam), client, *pages);
        return 1;
    }
    case WM_COMMAND:
    case WM_NOTIFY:
        // The dialog's answer goes back to the control that sent the message; without a dialog the
        // message counts as handled.
        return pages->dialog ? SendMessageW(pages->dialog, message, wParam, lParam) : 0;
    // The scroll object changes just its own position here, so SyncPagePosition has to follow for
    // the page to move on screen.
    case WM_VSCROLL: {
        const int code = LOWORD(wParam);
        if (code == SB_TOP)
            pages->scroll.SetScrollOffset(-1, 0);
        else if (code == SB_BOTTOM)
            pages->scroll.SetScrollOffset(-1, INT_MAX);
        else
            pages->scroll.OnVScroll(code, reinterpret_cast<HWND>(lParam));
        SyncPagePosition(viewport);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // The high word is signed and the cast to short keeps that: 0xFF88 becomes −120, one notch
        // down, instead of 65416.
        OnViewportWheel(viewport, *pages, static_cast<short>(HIWORD(wParam)));
        return 0;
    }
    return DefWindowProcW(viewport, message, wParam, lParam);
}

} // namespace

// Leaves the page window and the record null, so the lengths can be computed without any window.
// The lengths built from L let rows grow with a large font: if S(n) equals n, L = 16 gives rows of
// 44 and 54, while L = 24 gives 46 and 66.
SettingsPageBuilder MakeSettingsPageBuilder(const UiMetrics& metrics, int lineHeight, int viewportWidth,
                                            COLORREF controlBackground)
{
    SettingsPageBuilder page;
    page.metrics = metrics;
    const int L = std::max(16, lineHeight);
    const int pageWidth = std::max(200, viewportWidth);
    page.cardLeft = page.S(20);
    page.cardWidth = pageWidth - 2 * page.S(20);
    page.inset = page.S(14);
    page.rowHeight = std::max(page.S(44), L + page.S(22));
    page.tallRowHeight = std::max(page.S(54), 2 * L + page.S(18));
    page.toggle = SIZE{page.S(44), page.S(24)};
    page.combo = SIZE{page.S(210), std::max(page.S(26), L + page.S(10))};
    page.edit = SIZE{page.S(84), std::max(page.S(24), L + page.S(8))};
    page.controlBackground = controlBackground;
    page.y = page.S(12);
    return page;
}

namespace SettingsPage {

// y moves past the title before the card's top is taken. With S(n) equal to n and y at 12, a
// titled card starts at 34 and its title is drawn from 12 to 30. The card has no height until
// EndSection sets its bottom.
void AddSection(SettingsPageBuilder& page, const std::wstring& title)
{
    if (!title.empty())
        page.y += page.S(22);
    if (!page.record)
        return;
    SettingsSection section;
    section.card = RECT{page.cardLeft, page.y, page.CardRight(), page.y};
    section.title = title;
    page.record->sections.push_back(std::move(section));
}

// The row is recorded and y advanced before the control is created, so a failed creation leaves a
// label without control and the rows below keep their places.
HWND AddComboRow(SettingsPageBuilder& page, int id, const std::wstring& label, const std::vector<std::wstring>& items,
                 int selected, const std::wstring& description, bool enabled)
{
    const POINT at = AddRow(page, label, description, page.combo, !enabled);
    HWND combo = CreateModernCombo(page.page, id, at.x, at.y, page.combo.cx, page.combo.cy, page.controlBackground);
    if (!combo)
        return nullptr;
    for (const std::wstring& item : items)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    // Comes after the items are added, because the index refers to items already in the list.
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    if (!enabled)
        EnableWindow(combo, FALSE);
    return combo;
}

// The initial state is passed at creation, so no further message is needed to set it. Disabling
// also dims the label through the row's secondary flag.
HWND AddToggleRow(SettingsPageBuilder& page, int id, const std::wstring& label, bool checked,
                  const std::wstring& description, bool enabled)
{
    const POINT at = AddRow(page, label, description, page.toggle, !enabled);
    HWND toggle = CreateModernToggle(page.page, id, at.x, at.y, page.toggle.cx, page.toggle.cy, checked,
                                     page.controlBackground);
    if (toggle && !enabled)
        EnableWindow(toggle, FALSE);
    return toggle;
}

// ES_NUMBER stops other characters from being typed, but pasted text can still contain them, so
// whoever reads the edit must cope with text that is not a number.
HWND AddEditRow(SettingsPageBuilder& page, int id, const std::wstring& label, const std::wstring& text,
                const std::wstring& description)
{
    const POINT at = AddRow(page, label, description, page.edit, false);
    HWND edit = CreateWindowExW(0, L"Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_NUMBER, at.x, at.y,
                                page.edit.cx, page.edit.cy, page.page, ControlId(id), controls::ControlInstance(),
                                nullptr);
    if (edit)
        SubclassModernEdit(edit, page.controlBackground);
    return edit;
}

// Does not advance y: the caller picks the rectangle and must make room for it. A note that comes
// last in a card is the row EndSection strips of its divider, so the row above the note keeps its
// own.
void AddNoteRow(SettingsPageBuilder& page, const RECT& rect, const std::wstring& text)
{
    if (!page.record || page.record->sections.empty())
        return;
    SettingsRow row;
    row.rect = rect;
    row.label = text;
    row.secondary = true;
    page.record->sections.back().rows.push_back(std::move(row));
}

// The card's bottom is taken before the gap is added to y. With S(n) equal to n, a card starting
// at 34 with two rows of 44 ends at 122 and leaves y at 136.
void EndSection(SettingsPageBuilder& page)
{
    if (page.record && !page.record->sections.empty()) {
        SettingsSection& section = page.record->sections.back();
        if (!section.rows.empty())
            section.rows.back().separator = false;
        section.card.bottom = page.y;
    }
    page.y += page.S(14);
}

// Has to run before the page is selected: LayoutViewport compares this height with the viewport,
// and a height left at 0 would give a long page no scroll bar.
void FinishPage(SettingsPageBuilder& page)
{
    if (page.record)
        page.record->contentHeight = page.y + page.S(12);
}

} // namespace SettingsPage

// CreateSettingsPage does not register anything itself, so it relies on CreateSettingsViewport
// having done this first.
bool RegisterSettingsPageClasses()
{
    return controls::RegisterControlClass(kSettingsViewportClass, ViewportProc, IDC_ARROW) &&
           controls::RegisterControlClass(kSettingsPageClass, PageProc, IDC_ARROW);
}

HWND CreateSettingsViewport(HWND dialog, SettingsPages& pages, int x, int y, int width, int height)
{
    if (!RegisterSettingsPageClasses())
        return nullptr;
    HWND viewport = CreateWindowExW(WS_EX_CONTROLPARENT, kSettingsViewportClass, L"",
                                    WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL, x, y, width, height, dialog,
                                    nullptr, controls::ControlInstance(), nullptr);
    if (!viewport)
        return nullptr;
    // Stores the bare address, so the SettingsPages object must not be moved or copied elsewhere
    // while the viewport exists.
    SetWindowLongPtrW(viewport, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&pages));
    // Controls get their right-aligned positions once, when their page is built. LayoutViewport
    // later resizes the page window but not the cards, so the narrower width has to be in effect
    // from the start.
    ShowScrollBar(viewport, SB_VERT, TRUE);
    pages.scroll.hwnd = viewport;
    return viewport;
}

// Call it with a viewport window or null: the user data of another kind of window would be cast
// without a check.
SettingsPages* ViewportPages(HWND viewport)
{
    return viewport ? reinterpret_cast<SettingsPages*>(GetWindowLongPtrW(viewport, GWLP_USERDATA)) : nullptr;
}

// For an index outside the array the returned builder has lengths but neither window nor record.
SettingsPageBuilder CreateSettingsPage(SettingsPages& pages, HWND viewport, int index)
{
    const UiPalette palette = GetUiPalette(pages.dark);
    SettingsPageBuilder page = MakeSettingsPageBuilder(pages.metrics, pages.lineHeight, ClientWidth(viewport),
                                                       palette.surface);
    if (index < 0 || index >= static_cast<int>(pages.pages.size()))
        return page;
    SettingsPageRecord& record = pages.pages[static_cast<size_t>(index)];
    // Resetting in place keeps the record at its array slot, where painting looks it up by index,
    // and drops the sections of an earlier build.
    record = SettingsPageRecord{};
    page.record = &record;
    const int pageWidth = std::max(200, ClientWidth(viewport));
    // The height is provisional; LayoutViewport sets the final one once the content height is
    // known. The width uses the same minimum of 200 as the builder, so the cards fit the window.
    page.page = CreateWindowExW(WS_EX_CONTROLPARENT, kSettingsPageClass, L"",
                                WS_CHILD | WS_CLIPCHILDREN | (index == 0 ? WS_VISIBLE : 0), 0, 0, pageWidth,
                                ClientHeight(viewport), viewport, nullptr, controls::ControlInstance(), nullptr);
    if (page.page)
        controls::SetData(page.page, new PageWindowData{&pages, index});  // freed at WM_NCDESTROY
    record.window = page.page;
    return page;
}

// The scroll position is reset before LayoutViewport runs, because that function starts from the
// stored position and would otherwise carry over the previous page's offset. The limit here is
// pageCount, which can be smaller than the record array.
void SelectSettingsPage(HWND viewport, int index)
{
    SettingsPages* pages = ViewportPages(viewport);
    if (!pages || index < 0 || index >= pages->pageCount)
        return;
    pages->scrollPos = 0;
    pages->currentPage = index;
    // Goes through the whole array, not just pageCount entries, and skips records whose page has
    // no window.
    for (size_t i = 0; i < pages->pages.size(); ++i)
        if (HWND page = pages->pages[i].window)
            ShowWindow(page, static_cast<int>(i) == index ? SW_SHOW : SW_HIDE);
    LayoutViewport(viewport);
    RedrawWindow(viewport, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Needed whenever the page, its content height or the viewport's size changes. It brings the
// window's scroll bar, the scroll object and the page window to the same position.
void LayoutViewport(HWND viewport)
{
    SettingsPages* pages = ViewportPages(viewport);
    if (!pages || pages->currentPage < 0 || pages->currentPage >= static_cast<int>(pages->pages.size()))
        return;
    const SettingsPageRecord& record = pages->pages[static_cast<size_t>(pages->currentPage)];
    const int page = std::max(1, ClientHeight(viewport));
    const bool bar = page < record.contentHeight;
    ShowScrollBar(viewport, SB_VERT, bar);
    const int width = ClientWidth(viewport);  // the bar may have changed it
    const int content = std::max(record.contentHeight, page);
    int position = 0;
    if (bar) {
        // With content 900 and a viewport of 400 the position runs from 0 to 500. Windows limits
        // the bar to nMax − nPage + 1, here 899 − 400 + 1 = 500, so nMax must be content − 1 for
        // both limits to agree.
        position = std::clamp(pages->scrollPos, 0, content - page);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = content - 1;
        info.nPage = static_cast<UINT>(page);
        info.nPos = position;
        SetScrollInfo(viewport, SB_VERT, &info, TRUE);
        position = GetScrollPos(viewport, SB_VERT);
    }
    // scrollPos and scroll.posY leave here equal, so SyncPagePosition does nothing until the next
    // scroll.
    pages->scrollPos = position;
    Vesk::CMeasuredScroll& scroll = pages->scroll;
    scroll.hwnd = viewport;
    scroll.pageWidth = width;
    scroll.pageHeight = page;
    scroll.contentWidth = width;
    scroll.contentHeight = content;
    scroll.posX = 0;
    scroll.posY = position;
    scroll.lineWidth = SettingsScrollLine(pages->lineHeight);
    scroll.lineHeight = scroll.lineWidth;
    scroll.scrollWindow = false;
    // A negative top slides the page up under the viewport. The page is at least as tall as the
    // viewport, so its background covers the whole area even when the content is short.
    if (record.window)
        SetWindowPos(record.window, nullptr, 0, -position, std::max(1, width), content, SWP_NOZORDER | SWP_NOACTIVATE);
}

// scroll.posY is the wanted position and scrollPos the one on screen; when they are equal it
// returns without moving or redrawing.
void SyncPagePosition(HWND viewport)
{
    SettingsPages* pages = ViewportPages(viewport);
    if (!pages || pages->scroll.posY == pages->scrollPos || pages->currentPage < 0 ||
        pages->currentPage >= static_cast<int>(pages->pages.size()))
        return;
    pages->scrollPos = pages->scroll.posY;
    const SettingsPageRecord& record = pages->pages[static_cast<size_t>(pages->currentPage)];
    if (record.window)
        SetWindowPos(record.window, nullptr, 0, -pages->scrollPos, std::max(1, ClientWidth(viewport)),
                     std::max(record.contentHeight, ClientHeight(viewport)),
                     SWP_NOACTIVATE | SWP_NOZORDER | SWP_DEFERERASE);
    // Without RDW_INVALIDATE this repaints just what the move has exposed, but does so at once, so
    // the page keeps up with a dragged scroll thumb.
    RedrawWindow(viewport, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// For a line height of 16 a step is 32 pixels, so a notch of three lines scrolls 96.
int SettingsScrollLine(int lineHeight)
{
    return std::max(16, 2 * lineHeight);
}

// The caller must pass the same remainder variable each time. Delta 50 on a remainder of 100 makes
// 150: one notch is taken and 30 stays. Division truncates toward zero, so −150 likewise gives one
// notch down and leaves −30.
int SettingsWheelDistance(int delta, int& remainder, UINT lines, int step, int clientHeight)
{
    const int64_t sum = static_cast<int64_t>(delta) + remainder;
    const int64_t notches = sum / WHEEL_DELTA;
    remainder = static_cast<int>(sum - WHEEL_DELTA * notches);
    // WHEEL_PAGESCROLL is the largest UINT, a marker and not a line count, so it must be told
    // apart before any multiplication.
    const int64_t perNotch =
        lines == WHEEL_PAGESCROLL ? static_cast<int64_t>(clientHeight) : static_cast<int64_t>(step) * lines;
    // A positive delta means the wheel was turned away from the user, which scrolls up, hence the
    // minus sign: one such notch with step 32 and 3 lines gives −96.
    const int64_t distance = -notches * perNotch;
    return static_cast<int>(std::clamp<int64_t>(distance, INT_MIN, INT_MAX));
}

} // namespace lorva
