/*
 * Provides a drop-down list made of two windows: a combo, which keeps the items and the selection,
 * and a popup created when the list opens and destroyed when it closes. Both work on one state
 * record, which the combo allocates and deletes and the popup borrows. The popup holds the mouse
 * capture while the keyboard focus stays with the combo, which handles the list's keys and
 * forwards the wheel. ComboPopup::Close takes the popup down before it stores and reports a new
 * choice. CB_ messages fill and query the combo, and CBN_SELCHANGE tells the parent of choices
 * made by the user.
 */
#include "dialogs/controls/ModernCombo.h"

#include <algorithm>
#include <memory>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/FocusRing.h"
#include "dialogs/kit/DarkControls.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/theme/ColorMath.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

namespace {

using controls::Data;
using controls::GdiColor;

// One source for the row height, because the popup's size, its painting and its hit testing have
// to agree. A scaled padding of 12 and a line height of 15 make 27, so the minimum of 28 applies.
int RowHeight(HWND combo)
{
    return std::max(28, controls::Scaled(combo, 12) + GetUiFonts(combo).uiLineHeight);
}

// Signed, so that it can be compared with indices in which -1 means none.
int Count(const ModernComboData& state)
{
    return static_cast<int>(state.items.size());
}

void Repaint(HWND window)
{
    // The check matters: InvalidateRect with a null window would invalidate all windows on the
    // screen.
    if (window)
        InvalidateRect(window, nullptr, FALSE);
}

// The parent's handler runs before this returns and may ask for CB_GETCURSEL, so callers store the
// new selection first.
void NotifySelection(const ModernComboData& state)
{
    SendMessageW(GetParent(state.combo), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(state.combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(state.combo));
}

void PaintCombo(HWND window, const ModernComboData& state)
{
    controls::BufferedPaint paint(window);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(state.dark);
    BrushHolder background(CreateSolidBrush(state.background));
    FillRect(dc, &paint.Client(), background.Get());
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const BYTE alpha = enabled ? 255 : 115;
    const int w = paint.Width(), h = paint.Height();
    {
        Gdiplus::Graphics graphics(dc);
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        Gdiplus::GraphicsPath path;
        AddRoundedRectPath(path, 0.5f, 0.5f, w - 1.0f, h - 1.0f, 5);
        // The open look wins over hover, and a disabled combo shows no hover.
        const COLORREF fill =
            state.dropped ? palette.pressedFill : (state.hover && enabled ? palette.hoverFill : palette.fieldBack);
        Gdiplus::SolidBrush brush(GdiColor(fill, alpha));
        graphics.FillPath(&brush, &path);
        Gdiplus::Pen pen(GdiColor(palette.border, alpha), 1.0f);
        graphics.DrawPath(&pen, &path);
    }
    // With no selection (-1) the field stays blank.
    if (state.selected >= 0 && state.selected < Count(state)) {
        const int left = controls::Scaled(window, 11);
        // The scaled 26 on the right is kept free for the chevron. The maximum stops the right
        // edge from falling left of the left edge in a very narrow combo.
        RECT text{left, 0, std::max(left, w - controls::Scaled(window, 26)), h};
        controls::DrawControlText(dc, window, state.items[static_cast<size_t>(state.selected)].c_str(), text,
                                  enabled ? palette.text : palette.textSecondary,
                                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const float a = static_cast<float>(controls::Scaled(window, 4));
    const float cx = static_cast<float>(w - controls::Scaled(window, 26) / 2);
    // The sign of j turns the chevron over. With a = 4 and mid = 15 the closed points lie at y =
    // 13.2, 17.2, 13.2 and point down; open, they lie at 16.8, 12.8, 16.8 and point up.
    const float j = state.dropped ? -a : a;
    const float mid = h / 2.0f;
    Gdiplus::PointF points[3] = {{cx - a, mid - 0.45f * j}, {cx, mid + 0.55f * j}, {cx + a, mid - 0.45f * j}};
    Gdiplus::Pen chevron(GdiColor(enabled ? palette.textSecondary : palette.border, alpha), 1.4f);
    chevron.SetStartCap(Gdiplus::LineCapRound);
    chevron.SetEndCap(Gdiplus::LineCapRound);
    chevron.SetLineJoin(Gdiplus::LineJoinRound);
    graphics.DrawLines(&chevron, points, 3);
    if (controls::WantsFocusRing(window))
        DrawFocusRing(graphics, 0, 0, static_cast<float>(w), static_cast<float>(h), 5, palette);
}

// Draws the rows in view, starting at state.firstRow. Lengths are scaled for the combo, not the
// popup, to match those that Open and RowUnder use.
void PaintPopup(HWND popup, const ModernComboData& state)
{
    controls::BufferedPaint paint(popup);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(state.dark);
    BrushHolder surface(CreateSolidBrush(palette.surface));
    FillRect(dc, &paint.Client(), surface.Get());
    const int w = paint.Width(), h = paint.Height();
    const int pad = controls::Scaled(state.combo, 4);
    const int row = RowHeight(state.combo);
    const int visible = std::min(Count(state), kComboVisibleRows);
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    {
        Gdiplus::Pen frame(GdiColor(palette.border), 1.0f);
        graphics.DrawRectangle(&frame, 0.5f, 0.5f, w - 1.0f, h - 1.0f);
    }
    for (int i = 0; i < visible; ++i) {
        // i counts rows on the screen, item counts list entries: with firstRow 3, the row at i = 2
        // shows item 5.
        const int item = state.firstRow + i;
        if (item >= Count(state))
            break;
        const int y = pad + i * row;
        const bool hot = item == state.hot;
        const bool selected = item == state.selected;
        // The hot look wins when a row is both hot and selected; the accent bar below still marks
        // the selection.
        if (hot || selected) {
            COLORREF fill;
            if (state.dark)
                fill = LerpColor(palette.surface, RGB(255, 255, 255), hot ? 0.10f : 0.06f);
            else
                fill = hot ? palette.hoverFill : palette.pressedFill;
            Gdiplus::GraphicsPath path;
            // One pixel is left free above and below, so the highlights of neighbouring rows stay
            // 2 pixels apart.
            AddRoundedRectPath(path, static_cast<float>(pad), y + 1.0f, static_cast<float>(w - 2 * pad),
                               static_cast<float>(row - 2), 4);
            Gdiplus::SolidBrush brush(GdiColor(fill));
            graphics.FillPath(&brush, &path);
        }
        if (selected) {
            Gdiplus::GraphicsPath bar;
            AddRoundedRectPath(bar, pad + 2.0f, y + row / 4.0f, 3, row / 2.0f, 1.5f);
            Gdiplus::SolidBrush accent(GdiColor(palette.accent));
            graphics.FillPath(&accent, &bar);
        }
        RECT text{pad + controls::Scaled(state.combo, 12), y, w - controls::Scaled(state.combo, 8) - pad, y + row};
        controls::DrawControlText(dc, state.combo, state.items[static_cast<size_t>(item)].c_str(), text, palette.text,
                                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
}

// Because of the capture the popup also receives positions outside itself, negative ones included,
// and these give -1. The horizontal test has to be made here, as ComboPopupRowAt looks at y alone.
int RowUnder(HWND popup, const ModernComboData& state, LPARAM lParam)
{
    RECT client{};
    GetClientRect(popup, &client);
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (!PtInRect(&client, point))
        return -1;
    return ComboPopupRowAt(point.y, controls::Scaled(state.combo, 4), RowHeight(state.combo), state.firstRow, Count(state),
                           client.bottom);
}

LRESULT CALLBACK PopupProc(HWND popup, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE comes before WM_CREATE, so the record that Open passed is in place for the
    // creation messages that follow.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        controls::SetData(popup, static_cast<ModernComboData*>(create->lpCreateParams));
        return DefWindowProcW(popup, message, wParam, lParam);
    }
    ModernComboData* state = Data<ModernComboData>(popup);
    if (!state)
        return DefWindowProcW(popup, message, wParam, lParam);
    switch (message) {
    case WM_CREATE: {
        RequestRoundCorners(popup);
        return 0;
    }
    case WM_PAINT:
        PaintPopup(popup, *state);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // Keeps a click from activating the popup. If the focus left the combo, its WM_KILLFOCUS
        // would close the list.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        // The popup also gets messages while it is being created and destroyed; dropped is false
        // at both times, so they are ignored.
        if (state->dropped) {
            const int hot = RowUnder(popup, *state, lParam);
            if (hot != state->hot) {
                // Off the rows this becomes -1, and the next key then starts from the selection.
                state->hot = hot;
                Repaint(popup);
            }
        }
        return 0;
    case WM_LBUTTONDOWN:
        if (state->dropped) {
            // A press on a row chooses it, one elsewhere closes the list without a choice. The
            // capture brings a press on the combo here too, so it closes the list and does not
            // open it again.
            const int row = RowUnder(popup, *state, lParam);
            ComboPopup::Close(*state, row >= 0, row);
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (state->dropped)
            ComboPopup::Close(*state, false, -1);
        return 0;
    case WM_MOUSEWHEEL:
        if (state->dropped && Count(*state) > kComboVisibleRows) {
            const short delta = static_cast<short>(HIWORD(wParam));
            // The highest first row that still fills the popup: 12 items with 8 rows in view would
            // give 4. Each wheel message moves one row, whatever the size of its delta.
            const int last = Count(*state) - kComboVisibleRows;
            state->firstRow = std::clamp(state->firstRow + (delta <= 0 ? 1 : -1), 0, last);
            Repaint(popup);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture. Losing it to another window ends the
        // list without a choice.
        if (state->dropped && reinterpret_cast<HWND>(lParam) != popup)
            ComboPopup::Close(*state, false, -1);
        return 0;
    case WM_NCDESTROY:
        // The record belongs to the combo, so just the pointer to it is dropped.
        controls::SetData<ModernComboData>(popup, nullptr);
        return DefWindowProcW(popup, message, wParam, lParam);
    default:
        return DefWindowProcW(popup, message, wParam, lParam);
    }
}

// A key while the list is open: true when handled.
bool OpenListKey(ModernComboData& state, WPARAM key)
{
    const int count = Count(state);
    // Keys start from the hot row, else from the selection, else from 0. Enter in a list with
    // neither therefore chooses the first item.
    const int index = state.hot >= 0 ? state.hot : std::max(state.selected, 0);
    int next = index;
    switch (key) {
    case VK_RETURN:
    case VK_SPACE:
        controls::ShowFocusCues(state.combo);
        ComboPopup::Close(state, true, index);
        return true;
    case VK_ESCAPE:
        ComboPopup::Close(state, false, -1);
        return true;
    case VK_HOME:
        next = 0;
        break;
    case VK_END:
        next = count - 1;
        break;
    case VK_UP:
        if (index > 0)
            next = index - 1;
        break;
    case VK_DOWN:
        if (index < count - 1)
            next = index + 1;
        break;
    default:
        return false;
    }
    controls::ShowFocusCues(state.combo);
    // Keys move the hot row alone; the selection changes on commit, so Escape has nothing to undo.
    state.hot = next;
    state.firstRow = ComboKeepVisible(next, state.firstRow);
    Repaint(state.popup);
    return true;
}

LRESULT CALLBACK ComboProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ModernComboData* state = Data<ModernComboData>(window);
    switch (message) {
    case WM_CREATE: {
        auto made = std::make_unique<ModernComboData>();
        made->combo = window;
        made->dark = IsDarkUi();
        made->background = GetUiPalette(made->dark).surface;
        controls::SetData(window, made.release());
        return 0;
    }
    case WM_NCDESTROY:
        if (state) {
            // The popup points to this record, so it has to be gone before the delete.
            ComboPopup::Close(*state, false, -1);
            controls::SetData<ModernComboData>(window, nullptr);
            delete state;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    if (!state) {
        // Without a record the messages that return an index fail with -1, which is CB_ERR, and
        // the count and the open state read as 0.
        switch (message) {
        case CB_GETCURSEL:
        case CB_ADDSTRING:
        case CB_SETCURSEL:
            return -1;
        case CB_GETCOUNT:
        case CB_GETDROPPEDSTATE:
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
        }
    }
    switch (message) {
    case WM_PAINT:
        PaintCombo(window, *state);
        return 0;
    case WM_GETDLGCODE:
        // An open list claims all keys, so that Enter and Escape reach OpenListKey and do not
        // press the dialog's default or cancel button.
        return DLGC_WANTARROWS | (state->dropped ? DLGC_WANTALLKEYS : 0);
    case CB_ADDSTRING: {
        const wchar_t* text = reinterpret_cast<const wchar_t*>(lParam);
        try {
            // A null text becomes an empty item. A failed allocation is reported as CB_ERRSPACE,
            // since an exception must not leave a window procedure.
            state->items.emplace_back(text ? text : L"");
        } catch (const std::exception&) {
            return CB_ERRSPACE;
        }
        return Count(*state) - 1;
    }
    case CB_GETCOUNT:
        return Count(*state);
    case CB_GETCURSEL:
        return state->selected;
    case CB_SETCURSEL: {
        // The casts bring back the -1 that callers pass to clear the selection. An index out of
        // range clears it as well, and the parent is not notified.
        const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        state->selected = index >= 0 && index < Count(*state) ? index : -1;
        Repaint(window);
        return state->selected;
    }
    case CB_RESETCONTENT:
        // Closed first, because an open popup paints from the items and indexes into them.
        ComboPopup::Close(*state, false, -1);
        state->items.clear();
        state->selected = -1;
        Repaint(window);
        return 0;
    case CB_SHOWDROPDOWN:
        if (wParam)
            ComboPopup::Open(*state);
        else
            ComboPopup::Close(*state, false, -1);
        return 1;
    case CB_GETDROPPEDSTATE:
        return state->dropped ? 1 : 0;
    case WM_SYSKEYDOWN:
    case WM_KEYDOWN: {
        if (!IsWindowEnabled(window) || state->items.empty())
            return DefWindowProcW(window, message, wParam, lParam);
        // A key pressed with Alt normally arrives as WM_SYSKEYDOWN; the key state covers one that
        // comes as WM_KEYDOWN.
        const bool alt = message == WM_SYSKEYDOWN || (GetKeyState(VK_MENU) & 0x8000) != 0;
        if (wParam == VK_F4 || (wParam == VK_DOWN && alt)) {
            controls::ShowFocusCues(window);
            if (state->dropped)
                ComboPopup::Close(*state, false, -1);
            else
                ComboPopup::Open(*state);
            return 0;
        }
        // Other Alt combinations go to the default procedure, which needs them for menus.
        if (message == WM_SYSKEYDOWN)
            return DefWindowProcW(window, message, wParam, lParam);
        if (state->dropped) {
            if (OpenListKey(*state, wParam))
                return 0;
            return DefWindowProcW(window, message, wParam, lParam);
        }
        if (wParam == VK_SPACE) {
            controls::ShowFocusCues(window);
            ComboPopup::Open(*state);
            return 0;
        }
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_HOME || wParam == VK_END) {
            // With the list closed a key changes the selection at once. The parent hears of real
            // changes alone: Down on the last item sends nothing.
            const int next = ComboClosedKeySelection(wParam, state->selected, Count(*state));
            if (next != state->selected) {
                controls::ShowFocusCues(window);
                state->selected = next;
                Repaint(window);
                NotifySelection(*state);
            }
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
        if (!IsWindowEnabled(window))
            return 0;
        controls::HideFocusCues(window);
        // The focus is taken before the list opens because the combo receives the list's keys.
        controls::FocusUnlessNoActivate(window);
        if (state->dropped)
            ComboPopup::Close(*state, false, -1);
        else
            ComboPopup::Open(*state);
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel goes to the focused combo; its open list scrolls.
        if (state->dropped && state->popup)
            return SendMessageW(state->popup, message, wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_MOUSELEAVE:
        state->pressedLook = false;
        controls::TrackHover(window, message, state->hover, state->tracking);
        return 0;
    case WM_MOUSEMOVE:
        controls::TrackHover(window, message, state->hover, state->tracking);
        return 0;
    case WM_KILLFOCUS:
        // Without the focus the combo would no longer get the list's keys, so the list closes and
        // the hot row is not chosen.
        ComboPopup::Close(*state, false, -1);
        break;
    }
    LRESULT result = 0;
    if (controls::HandleCommonMessage(window, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registers the popup class along with the combo's, so Open can rely on it as soon as a combo
// exists.
bool RegisterClasses()
{
    return controls::RegisterControlClass(kModernComboPopupClass, PopupProc, IDC_ARROW) &&
           controls::RegisterControlClass(kModernComboClass, ComboProc, IDC_HAND);
}

} // namespace

// Puts a selection beyond the first page on the last row in view. Selection 10 of 12 with 8 rows
// visible gives min(3, 4) = 3, so rows 3 to 10 show. No selection (-1) starts at 0.
int ComboFirstRowOnOpen(int selection, int count, int visible)
{
    if (selection < visible)
        return 0;
    return std::min(selection - visible + 1, std::max(0, count - visible));
}

// Scrolls by the least that brings index into view. With 8 rows from 0, index 9 gives 2; from
// there index 1 gives 1, and index 5 leaves 2 unchanged.
int ComboKeepVisible(int index, int first, int visible)
{
    if (index < first)
        return index;
    if (index >= first + visible)
        return index - visible + 1;
    return first;
}

RECT ComboPopupRect(const RECT& combo, const RECT& work, int width, int height, int gap)
{
    int x = combo.left;
    // The right edge is fitted first and the left edge last, so a popup wider than the work area
    // starts at its left edge.
    if (x > work.right - width)
        x = work.right - width;
    if (x < work.left)
        x = work.left;
    int y = combo.bottom + gap;
    // Moves above the combo only if it fits there; otherwise it stays below, even when it runs
    // past the work area. For a combo from 900 to 930, gap 3, height 200 and a work area from 0 to
    // 1040, 1133 is too low, so y becomes 697.
    if (y + height > work.bottom && combo.top - gap - height >= work.top)
        y = combo.top - gap - height;
    return RECT{x, y, x + width, y + height};
}

int ComboPopupRowAt(int y, int pad, int rowHeight, int firstRow, int count, int clientHeight)
{
    // The test against pad has to precede the division, which rounds towards zero: y = 2 with pad
    // 4 would otherwise count as the first row. A y of 60 with rows of 28 and firstRow 3 gives 56
    // / 28 + 3 = 5.
    if (y < pad || y >= clientHeight || rowHeight <= 0)
        return -1;
    const int row = (y - pad) / rowHeight + firstRow;
    return row >= 0 && row < count ? row : -1;
}

// The ends do not wrap. From no selection (-1), Down goes to 0 and Up stays at -1; with no items
// the selection is returned unchanged.
int ComboClosedKeySelection(WPARAM key, int selection, int count)
{
    if (count <= 0)
        return selection;
    switch (key) {
    case VK_HOME:
        return 0;
    case VK_END:
        return count - 1;
    case VK_UP:
        return selection > 0 ? selection - 1 : selection;
    case VK_DOWN:
        return selection < 0 ? 0 : (selection < count - 1 ? selection + 1 : selection);
    default:
        return selection;
    }
}

namespace ComboPopup {

void Open(ModernComboData& state)
{
    if (state.dropped || state.items.empty() || !state.combo)
        return;
    const HWND combo = state.combo;
    const int pad = controls::Scaled(combo, 4);
    const int row = RowHeight(combo);
    const int count = Count(state);
    const int visible = std::min(count, kComboVisibleRows);
    // One padding above the rows and one below; PaintPopup and RowUnder start the first row after
    // the same padding.
    const int height = 2 * pad + row * visible;
    RECT comboRect{};
    GetWindowRect(combo, &comboRect);
    const int comboWidth = comboRect.right - comboRect.left;
    // A narrow combo still gets a list of at least the scaled 120.
    const int width = controls::Scaled(combo, 120) >= comboWidth ? controls::Scaled(combo, 120) : comboWidth;
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The primary screen's size stands in when the monitor cannot be queried.
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(combo, MONITOR_DEFAULTTONEAREST), &info))
        work = info.rcWork;
    const RECT place = ComboPopupRect(comboRect, work, width, height, controls::Scaled(combo, 3));
    // Read again at each opening, so the popup and the combo follow a theme change since creation;
    // the combo's background colour stays as it was.
    state.dark = IsDarkUi();
    state.hot = state.selected;
    state.firstRow = ComboFirstRowOnOpen(state.selected, count, visible);
    // The root window owns the popup, which keeps it above the dialog. If creation fails, dropped
    // is still false and the combo simply stays closed.
    HWND popup = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kModernComboPopupClass, L"",
                                 WS_POPUP | WS_CLIPSIBLINGS, place.left, place.top, width, height,
                                 controls::RootOf(combo), nullptr, controls::ControlInstance(), &state);
    if (!popup)
        return;
    state.popup = popup;
    // Set before the capture, because the popup's mouse handlers ignore input while it is false.
    state.dropped = true;
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    SetCapture(popup);
    Repaint(combo);
}

void Close(ModernComboData& state, bool commit, int index)
{
    if (!state.dropped)
        return;
    HWND popup = state.popup;
    // Both fields are cleared before the window goes: ReleaseCapture and DestroyWindow send
    // messages straight into PopupProc, whose test of dropped then prevents a second close.
    state.popup = nullptr;
    state.dropped = false;
    if (popup) {
        if (GetCapture() == popup)
            ReleaseCapture();
        DestroyWindow(popup);
    }
    // The parent is told after the popup and its capture are gone, so its handler runs with the
    // list closed. Choosing the item that is already selected sends nothing.
    if (commit && index >= 0 && index < Count(state) && index != state.selected) {
        state.selected = index;
        NotifySelection(state);
    }
    Repaint(state.combo);
}

} // namespace ComboPopup

HWND CreateModernCombo(HWND parent, int id, int x, int y, int width, int height, COLORREF background)
{
    if (!RegisterClasses())
        return nullptr;
    HWND combo = CreateWindowExW(0, kModernComboClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height,
                                 parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), controls::ControlInstance(),
                                 nullptr);
    // Replaces the surface colour set in WM_CREATE with the one behind the combo's rounded
    // corners. Items are added afterwards with CB_ADDSTRING.
    if (ModernComboData* state = Data<ModernComboData>(combo))
        state->background = background;
    return combo;
}

} // namespace lorva
