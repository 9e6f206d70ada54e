/*
 * Runs a dialog object through a message loop nested in the caller, as a modal dialog or as a
 * flyout that leaves activation with its owner. DoModal and RunFlyout fill in owner, result, scale
 * or flyout before Create, because the window class and the WM_CREATE handling read them. From
 * then on HandleMessage turns window messages into calls of the virtual hooks, and both loops run
 * until hwnd is null or a break ends them. The outcome travels in result, which must be set before
 * the window is destroyed: 1 makes the run return true, 2 false.
 */
#include "dialogs/kit/DialogWindow.h"

#include <dwmapi.h>

#include "dialogs/kit/DarkControls.h"
#include "dialogs/kit/DialogPlacement.h"
#include "dialogs/kit/NestedLoop.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/dpi/WindowDpi.h"
#include "framework/platform/DynamicApi.h"
#include "framework/platform/GdiHolders.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

namespace {

// An owner can be destroyed while a nested loop runs, so its stored handle is tested again before
// each use that enables it.
bool IsLiveWindow(HWND window)
{
    return window && IsWindow(window);
}

// The flyout itself or one of its descendants.
bool IsInside(HWND flyout, HWND window)
{
    return window == flyout || (window && IsChild(flyout, window));
}

// The fallback brush belongs to the system and must not be deleted, so it is not put in a
// DialogBrush.
void FillWith(HDC dc, const RECT& rect, HBRUSH brush)
{
    FillRect(dc, &rect, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
}

} // namespace

void DialogBrush::Reset()
{
    if (handle && owned)
        DeleteObject(handle);
    handle = nullptr;
    owned = false;
}

// The old brush is deleted first, so the brush passed in must not be the one already held. Null
// just leaves the holder empty.
void DialogBrush::Own(HBRUSH brush)
{
    Reset();
    handle = brush;
    owned = brush != nullptr;
}

// The derived part is already gone here, so messages sent by DestroyWindow reach this class's
// hooks. The window goes before the brushes because it may still paint with them.
DialogWindow::~DialogWindow()
{
    if (hwnd && IsWindow(hwnd))
        DestroyWindow(hwnd);
    backBrush.Reset();
    fieldBrush.Reset();
}

// Lets the private message ranges (from WM_USER and WM_APP) through but not registered messages,
// which start at 0xC000. False reports the message as not handled.
bool DialogWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message < 1 || message > 0x8100)
        return false;
    return HandleMessage(message, wParam, lParam, result);
}

void DialogWindow::GetWndClassInfo(WNDCLASSEXW& windowClass)
{
    windowClass.lpfnWndProc = Vesk::WindowProcThunk;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    if (flyout) {
        // No class brush is needed: WM_ERASEBKGND and WM_PAINT fill the flyout themselves.
        windowClass.hbrBackground = nullptr;
        windowClass.style |= CS_DROPSHADOW;
    } else {
        // Windows takes a colour index plus 1 in place of a brush handle, so that index 0 differs
        // from null.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    }
}

// Background and drop shadow belong to the window class, so the two kinds of window cannot share
// one name.
const wchar_t* DialogWindow::GetWndClassName()
{
    return flyout ? kEnhanceFlyoutClass : kDialogHostClass;
}

bool DialogWindow::OnOK(HWND, int)
{
    return true;
}

bool DialogWindow::OnCancel(HWND)
{
    return true;
}

bool DialogWindow::OnCommand(HWND, int, int)
{
    return false;
}

void DialogWindow::OnNotify(HWND, NMHDR*) {}
void DialogWindow::OnHScroll(HWND, HWND) {}
void DialogWindow::OnTimer(HWND, UINT_PTR) {}

HBRUSH DialogWindow::OnCtlColorStatic(HWND, HDC)
{
    return nullptr;
}

bool DialogWindow::OnPaint(HWND, HDC, const RECT&)
{
    return false;
}

// The owner is enabled before the window is destroyed: Windows cannot activate a disabled owner
// and would bring some other window forward.
void DialogWindow::CloseWith(int id)
{
    result = id;
    if (IsLiveWindow(owner))
        EnableWindow(owner, TRUE);
    DestroyWindow(hwnd);
}

// True means handled, with resultValue as the window procedure's answer; false leaves the message
// to default handling.
bool DialogWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& resultValue)
{
    const HWND window = hwnd;
    switch (message) {
    case WM_CREATE: {
        // The brushes come before BuildControls because children may ask for their colours as soon
        // as they exist. Scaling comes after it because EnumChildWindows reaches just the children
        // already created.
        dark = IsDarkUi();
        const UiPalette palette = GetUiPalette(dark);
        backBrush.Own(CreateSolidBrush(palette.windowBack));
        fieldBrush.Own(CreateSolidBrush(palette.fieldBack));
        COLORREF caption = 0;
        // 0xFFFFFFFF is DWM's value for its default colour, so it counts as no colour; the same
        // value, written as -1, is passed when there is none.
        const bool useCaption = GetInheritedCaptionColor(&caption) && caption != 0xFFFFFFFF;
        SetDwmDarkAttributes(window, dark, useCaption, useCaption ? caption : static_cast<COLORREF>(-1),
                             DwmSetWindowAttribute);
        BuildControls(window);
        // BuildControls placed the children in 96-dpi units, while DoModal has already sized the
        // window by this factor. At 1.5 a child at 20, 20 of 360 × 40 becomes 30, 30 of 540 × 60.
        // The enumeration is synchronous, so a pointer to a local is enough.
        if (scaleChildren && scale > 1.001) {
            double factor = scale;
            EnumChildWindows(window, ScaleChildWindowProc, reinterpret_cast<LPARAM>(&factor));
        }
        ApplyUiFont(window);
        if (dark)
            EnumChildWindows(window, ApplyDarkControlThemeProc, 1);
        resultValue = 0;
        return true;
    }
    case WM_PAINT: {
        PaintSession paint(window);
        RECT client{};
        GetClientRect(window, &client);
        if (backBrush.handle)
            FillRect(paint.Get(), &client, backBrush.handle);
        OnPaint(window, paint.Get(), client);
        // Drawn last, so that neither the fill nor OnPaint covers the border.
        if (flyout)
            DrawFlyoutBorder(paint.Get(), client, dark);
        resultValue = 0;
        return true;
    }
    // Both messages carry the device context in wParam. Themed controls send them to their parent
    // to get the background behind them.
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(window, &client);
        FillWith(reinterpret_cast<HDC>(wParam), client, backBrush.handle);
        resultValue = 1;
        return true;
    }
    case WM_MOUSEACTIVATE:
        if (!flyout)
            return false;
        // The click still reaches the flyout, but the owner stays the foreground window, which
        // RunFlyout's loop requires.
        resultValue = MA_NOACTIVATE;
        return true;
    case WM_CLOSE: {
        // Closing a flyout accepts it (result 1), closing a modal dialog cancels it (result 2). A
        // hook that returns false keeps the window open.
        const bool close = flyout ? OnOK(window, IDOK) : OnCancel(window);
        if (close)
            CloseWith(flyout ? 1 : 2);
        resultValue = 0;
        return true;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // Button clicks have code 0. Other notifications go to OnCommand first, so one from a
        // control with id 1 or 2 is not taken for OK or Cancel.
        if (code != 0) {
            OnCommand(window, id, code);
        } else if (id == IDOK) {
            if (OnOK(window, IDOK))
                CloseWith(IDOK);
        } else if (id == IDCANCEL) {
            if (OnCancel(window))
                CloseWith(IDCANCEL);
        } else {
            OnCommand(window, id, 0);
        }
        resultValue = 0;
        return true;
    }
    case WM_NOTIFY:
        OnNotify(window, reinterpret_cast<NMHDR*>(lParam));
        resultValue = 0;
        return true;
    case WM_TIMER:
        OnTimer(window, wParam);
        resultValue = 0;
        return true;
    case WM_HSCROLL:
        OnHScroll(window, reinterpret_cast<HWND>(lParam));
        resultValue = 0;
        return true;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
        // In light mode edits and lists keep their default colours. The brush returned below stays
        // owned by the dialog and must outlive the control's painting.
        if (!dark || !fieldBrush.handle)
            return false;
        const UiPalette palette = GetUiPalette(true);
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, palette.text);
        SetBkColor(dc, palette.fieldBack);
        resultValue = reinterpret_cast<LRESULT>(fieldBrush.handle);
        return true;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        if (message == WM_CTLCOLORSTATIC) {
            // A brush from the hook ends the handling here, so the hook also has to set any text
            // colours it wants in dc.
            if (HBRUSH brush = OnCtlColorStatic(reinterpret_cast<HWND>(lParam), dc)) {
                resultValue = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        }
        if (!backBrush.handle)
            return false;
        const UiPalette palette = GetUiPalette(dark);
        SetTextColor(dc, palette.text);
        SetBkColor(dc, palette.windowBack);
        resultValue = reinterpret_cast<LRESULT>(backBrush.handle);
        return true;
    }
    default:
        return false;
    }
}

ModalKeyAction ClassifyModalMessage(const MSG& message, HWND dialog)
{
    switch (message.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
        return ModalKeyAction::HideCues;
    case WM_KEYDOWN:
        // Covers Esc when the dialog itself has the focus; with the focus in a child,
        // IsDialogMessageW turns it into an IDCANCEL command.
        if (message.wParam == VK_ESCAPE && message.hwnd == dialog)
            return ModalKeyAction::CloseDialog;
        // VK_END to VK_DOWN spans End, Home and the four arrow keys; Page Up and Page Down lie
        // just below the range.
        if (message.wParam == VK_TAB || (message.wParam >= VK_END && message.wParam <= VK_DOWN))
            return ModalKeyAction::ShowCues;
        return ModalKeyAction::None;
    default:
        return ModalKeyAction::None;
    }
}

// Blocks until the dialog closes. If Create fails it returns before the owner is disabled, so
// there is nothing to undo.
bool DialogWindow::DoModal(HWND owner, const wchar_t* title, int clientWidth, int clientHeight, DialogWindow& dialog)
{
    dialog.owner = owner;
    dialog.result = 2;
    const UINT dpi = GetWindowDpi(owner ? owner : GetDesktopWindow());
    const double d = ModalScaleFactor(dialog.scaleChildren, dpi, GetUiTextScale());
    dialog.scale = d;

    // Rounded to the nearest pixel: 400 × 148 at factor 1.1 gives 440 × 163 (162.8 rounded up).
    RECT frame{0, 0, static_cast<LONG>(clientWidth * d + 0.5), static_cast<LONG>(clientHeight * d + 0.5)};
    // The per-dpi function is missing on older Windows, hence the fallback. Both calls need the
    // styles Create gets, or the client area would come out at another size.
    if (auto adjustForDpi = DynamicApi::AdjustWindowRectExForDpi())
        adjustForDpi(&frame, kModalStyle, FALSE, kModalExStyle, dpi);
    else
        AdjustWindowRectEx(&frame, kModalStyle, FALSE, kModalExStyle);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const POINT position = CenterRectOnOwner(owner, width, height);
    if (!dialog.Create(kModalExStyle, title, kModalStyle, position.x, position.y, width, height, owner, nullptr,
                       Vesk::GetCodeModuleHandle(), nullptr))
        return false;

    SendMessageW(dialog.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
    if (IsLiveWindow(owner))
        EnableWindow(owner, FALSE);

    NestedLoopMessages messages;
    while (dialog.hwnd) {
        MSG message{};
        if (!messages.Next(message)) {
            // The answer of OnCancel is ignored: the loop has to end, even for a dialog that
            // refuses to close. hwnd is tested again because the hook may have destroyed the
            // window itself. A WM_QUIT is posted again when messages goes out of scope.
            if (dialog.hwnd)
                dialog.OnCancel(dialog.hwnd);
            if (dialog.hwnd)
                dialog.CloseWith(2);
            break;
        }
        switch (ClassifyModalMessage(message, dialog.hwnd)) {
        case ModalKeyAction::HideCues:
            SendMessageW(dialog.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
            break;
        case ModalKeyAction::ShowCues:
            SendMessageW(dialog.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
            break;
        case ModalKeyAction::CloseDialog:
            SendMessageW(dialog.hwnd, WM_CLOSE, 0, 0);
            // The Esc key is used up here; the loop condition then checks whether WM_CLOSE really
            // closed the dialog.
            continue;
        case ModalKeyAction::None:
            break;
        }
        // Handles Tab, arrows, Enter and Esc, and dispatches what it accepts, so an accepted
        // message must not be dispatched twice.
        if (!IsDialogMessageW(dialog.hwnd, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    // Also covers a window that was destroyed without CloseWith; enabling the owner twice does no
    // harm.
    if (IsLiveWindow(owner)) {
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
    return dialog.result == 1;
}

// The flyout does not take the focus, so the loop stands in for it: tracked is the control that
// gets the keys. Every break leads to the OnOK call after the loop.
bool DialogWindow::RunFlyout(HWND owner, const RECT& anchor, int width, int height, DialogWindow& dialog)
{
    dialog.owner = owner;
    dialog.flyout = true;
    const int gap = ScaleMetric(GetUiMetrics(owner), 6);
    const POINT position = PlaceFlyoutInWorkArea(anchor, width, height, gap);
    if (!dialog.Create(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"", WS_POPUP | WS_CLIPCHILDREN, position.x, position.y,
                       width, height, owner, nullptr, Vesk::GetCodeModuleHandle(), nullptr))
        return false;
    // Kept separately because dialog.hwnd may become null while the loop still compares handles.
    const HWND flyoutWindow = dialog.hwnd;
    RequestRoundCorners(flyoutWindow);
    // The timer wakes the loop when there is no input, so the foreground test at its end keeps
    // running.
    if (!SetTimer(flyoutWindow, kFlyoutTimerId, 100, nullptr)) {
        dialog.CloseWith(2);
        return false;
    }
    ShowWindow(flyoutWindow, SW_SHOWNOACTIVATE);
    UpdateWindow(flyoutWindow);
    HWND tracked = GetDlgItem(flyoutWindow, 4001);

    NestedLoopMessages messages;
    while (dialog.hwnd) {
        MSG message{};
        if (!messages.Next(message))
            break;
        const UINT kind = message.message;
        const bool inside = IsInside(flyoutWindow, message.hwnd);
        const bool mouseDown = kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_NCLBUTTONDOWN;
        // Thread messages have no window and are passed over. Commands show up here when posted;
        // sent ones go straight to the window procedure.
        if (!inside && message.hwnd && (mouseDown || (kind == WM_COMMAND && message.hwnd == owner))) {
            // The click (or command) belongs to the window under it: it arrives after the flyout is gone.
            PostMessageW(message.hwnd, kind, message.wParam, message.lParam);
            break;
        }
        if (kind == WM_SYSKEYDOWN || kind == WM_SYSKEYUP || (kind == WM_KEYDOWN && message.wParam == VK_F10)) {
            PostMessageW(owner, kind, message.wParam, message.lParam);
            break;
        }
        // A clicked tab stop becomes the key target, as it would by taking the focus; the click
        // itself is still dispatched below.
        if (kind == WM_LBUTTONDOWN && inside && message.hwnd != flyoutWindow &&
            (GetWindowLongPtrW(message.hwnd, GWL_STYLE) & WS_TABSTOP))
            tracked = message.hwnd;
        // Esc accepts just as Enter does. Other keys go to tracked without TranslateMessage, so it
        // gets no WM_CHAR and must act on the key messages themselves.
        if (kind == WM_KEYDOWN || kind == WM_KEYUP) {
            if (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN)
                break;
            if (message.wParam == VK_TAB) {
                if (kind == WM_KEYDOWN) {
                    HWND next = GetNextDlgTabItem(flyoutWindow, tracked, (GetKeyState(VK_SHIFT) & 0x8000) != 0);
                    if (next)
                        tracked = next;
                }
            } else if (tracked) {
                SendMessageW(tracked, kind, message.wParam, message.lParam);
            }
            continue;
        }
        if (kind == WM_MOUSEWHEEL) {
            // The position is in signed screen coordinates: a low word of 0xFFF6 is -10, on a
            // monitor left of the primary one.
            POINT point{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
            ScreenToClient(flyoutWindow, &point);
            HWND child = ChildWindowFromPointEx(flyoutWindow, point, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
            const int id = child && child != flyoutWindow ? GetDlgCtrlID(child) : 0;
            if (id >= 4001 && id <= 4004) {
                SendMessageW(child, kind, message.wParam, message.lParam);
                continue;
            }
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (dialog.hwnd && GetForegroundWindow() != owner)
            break;
    }

    // The window is still open here, so OnOK can read its controls. Unlike in WM_CLOSE, a false
    // answer gives result 2 but does not keep the flyout open.
    if (dialog.hwnd) {
        dialog.result = dialog.OnOK(dialog.hwnd, IDOK) ? 1 : 2;
        if (IsLiveWindow(owner))
            EnableWindow(owner, TRUE);
        DestroyWindow(dialog.hwnd);
    }
    return dialog.result == 1;
}

} // namespace lorva
