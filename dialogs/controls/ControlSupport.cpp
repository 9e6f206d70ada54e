/*
 * Shared behaviour for custom-drawn controls: common messages, hover and key tracking, focus cues,
 * scrolling and buffered painting. The controls keep their own hover, tracking and key state and
 * pass it in by reference. Focus cues are changed through the root window, and the resulting state
 * update comes back to controls as a message that repaints them.
 */
#include "dialogs/controls/ControlSupport.h"

#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/vesk/Scroll.h"
#include "framework/vesk/Window.h"

namespace lorva::controls {

namespace {

RECT ClientOf(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

} // namespace

int Scaled(HWND control, int length)
{
    return ScaleMetric(GetUiMetrics(control), length);
}

// On true the caller returns `result` from its window procedure; on false `result` is untouched
// and the message is still to be handled.
bool HandleCommonMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_ERASEBKGND:
        // A nonzero answer tells Windows the background is dealt with, which avoids a flash before
        // painting.
        result = 1;
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
        InvalidateRect(control, nullptr, FALSE);
        result = 0;
        return true;
    case WM_UPDATEUISTATE:
        InvalidateRect(control, nullptr, FALSE);
        // The default procedure must still run, since it stores the new state that WM_QUERYUISTATE
        // later reports.
        result = DefWindowProcW(control, message, wParam, lParam);
        return true;
    default:
        return false;
    }
}

bool TrackHover(HWND control, UINT message, bool& hover, bool& tracking)
{
    if (message == WM_MOUSEMOVE) {
        // Leave tracking is one-shot, so moves arm it again once a leave has cleared the flag.
        TrackLeave(control, &tracking);
        if (!hover) {
            hover = true;
            InvalidateRect(control, nullptr, FALSE);
        }
        return true;
    }
    if (message == WM_MOUSELEAVE) {
        tracking = false;
        if (hover) {
            hover = false;
            InvalidateRect(control, nullptr, FALSE);
        }
        return true;
    }
    return false;
}

// A release acts only if the last press seen here was the same key. Space pressed elsewhere and
// released here finds keyDown at 0 and does nothing; Space down, Return down, Space up does
// nothing either and also cancels the Return.
bool KeyReleaseActs(UINT message, WPARAM key, WPARAM& keyDown)
{
    if (key != VK_SPACE && key != VK_RETURN)
        return false;
    if (message == WM_KEYDOWN) {
        keyDown = key;
        return false;
    }
    if (message != WM_KEYUP)
        return false;
    const bool mine = keyDown == key;
    keyDown = 0;
    return mine;
}

HINSTANCE ControlInstance()
{
    return Vesk::GetCodeModuleHandle();
}

bool RegisterControlClass(const wchar_t* name, WNDPROC procedure, const wchar_t* cursor, UINT style)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A name that is already registered counts as success, and its first procedure, cursor and
    // style stay in force.
    if (GetClassInfoExW(ControlInstance(), name, &existing))
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ControlInstance();
    windowClass.hCursor = LoadCursorW(nullptr, cursor);
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

HWND RootOf(HWND control)
{
    HWND root = GetAncestor(control, GA_ROOT);
    return root ? root : control;
}

void HideFocusCues(HWND control)
{
    // Sent to the root because the top-level window passes the change on to its children as
    // WM_UPDATEUISTATE.
    SendMessageW(RootOf(control), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS), 0);
}

void ShowFocusCues(HWND control)
{
    // The flag means "hidden", so clearing it is what shows the cues.
    SendMessageW(RootOf(control), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

bool ShouldDrawFocusRing(bool focused, LRESULT uiState)
{
    return focused && (uiState & UISF_HIDEFOCUS) == 0;
}

bool WantsFocusRing(HWND control)
{
    return ShouldDrawFocusRing(GetFocus() == control, SendMessageW(control, WM_QUERYUISTATE, 0, 0));
}

bool RootIsNoActivate(HWND control)
{
    return (GetWindowLongPtrW(RootOf(control), GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

// A window marked as non-activating should not take keyboard focus from the one the user is
// working in.
void FocusUnlessNoActivate(HWND control)
{
    if (!RootIsNoActivate(control))
        SetFocus(control);
}

void TrackLeave(HWND control, bool* tracking)
{
    // `*tracking` turns true only when the request succeeds, so a failed one is tried again on the
    // next mouse move.
    if (*tracking)
        return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = control;
    *tracking = TrackMouseEvent(&track) != FALSE;
}

bool IsNavigationKey(WPARAM key)
{
    return key == VK_TAB || key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN || key == VK_HOME ||
           key == VK_END || key == VK_PRIOR || key == VK_NEXT;
}

// `message` carries a MSG pointer, as WM_GETDLGCODE does in its lParam, and may be null.
bool IsEnterKeyMessage(LPARAM message)
{
    const MSG* msg = reinterpret_cast<const MSG*>(message);
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
           (msg->wParam == VK_RETURN || (msg->message == WM_CHAR && msg->wParam == L'\r'));
}

int VerticalScrollTarget(HWND control, WPARAM wParam, int position, int line, int page)
{
    const int code = LOWORD(wParam);
    int track = position;
    // The message itself carries only 16 bits of thumb position, so one such as 70000 would be cut
    // short; the scroll info holds all 32. If that query fails, the current position stands in.
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(control, SB_VERT, &info))
            track = info.nTrackPos;
    }
    return position + Vesk::VScrollStep(code, line, page, track, position);
}

// The buffer reads both the paint DC and the client size, so those two members must be declared
// before it.
BufferedPaint::BufferedPaint(HWND control)
    : paint_(control), client_(ClientOf(control)), buffer_(paint_.Get(), client_.right, client_.bottom)
{
}

// The finished picture reaches the screen only here, so drawing must be done before the object
// goes out of scope. Members are destroyed after this body, which keeps both DCs valid for the
// copy.
BufferedPaint::~BufferedPaint()
{
    if (buffer_)
        BitBlt(paint_.Get(), 0, 0, Width(), Height(), buffer_.Dc(), 0, 0, SRCCOPY);
}

// A null font selects the control's UI font. `rect` is a copy, so a format that makes DrawTextW
// adjust it does not affect the caller.
void DrawControlText(HDC dc, HWND control, const wchar_t* text, RECT rect, COLORREF color, UINT format, HFONT font)
{
    SelectedObject selection(dc, font ? font : GetUiFont(control));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &rect, format);
}

} // namespace lorva::controls
