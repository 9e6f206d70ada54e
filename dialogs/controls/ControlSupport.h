// What the owner-drawn controls of the dialogs share: their state record in the window's user data,
// class registration, focus cues and the focus-ring rule, leave tracking, the no-activate rule of
// flyouts, GDI+ colours and a flicker-free paint into an off-screen bitmap.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include "framework/platform/GdiHolders.h"

namespace lorva::controls {

// The control's state record (null before WM_CREATE and after WM_NCDESTROY).
template <class T>
T* Data(HWND control)
{
    return control ? reinterpret_cast<T*>(GetWindowLongPtrW(control, GWLP_USERDATA)) : nullptr;
}

template <class T>
void SetData(HWND control, T* data)
{
    SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
}

// S(n) with the UI metrics of the control window itself.
int Scaled(HWND control, int length);

// The module the classes are registered for (the program).
HINSTANCE ControlInstance();

// Registers a class once (no background brush, no extra bytes); true when it exists afterwards.
bool RegisterControlClass(const wchar_t* name, WNDPROC procedure, const wchar_t* cursor, UINT style = 0);

// The root ancestor, or the control itself when it has none.
HWND RootOf(HWND control);

// Focus cues of the whole dialog: hidden after a mouse press, shown after a navigation key.
void HideFocusCues(HWND control);
void ShowFocusCues(HWND control);

// The focus ring shows while the control has the focus and the UI state does not hide focus cues.
bool ShouldDrawFocusRing(bool focused, LRESULT uiState);
bool WantsFocusRing(HWND control);

// A press takes the focus except inside a no-activate root (a flyout).
bool RootIsNoActivate(HWND control);
void FocusUnlessNoActivate(HWND control);

// TrackMouseEvent (TME_LEAVE) once per hover; *tracking remembers it until WM_MOUSELEAVE.
void TrackLeave(HWND control, bool* tracking);

// Virtual keys of navigation: Tab, the arrows, Home, End, Page Up and Page Down.
bool IsNavigationKey(WPARAM key);

// Whether a WM_GETDLGCODE's message is an Enter key message: buttons and toggles claim those so that
// Enter acts on the focused control, once, on release.
bool IsEnterKeyMessage(LPARAM message);

// What every control does alike: WM_ERASEBKGND answers 1 (the paint covers everything); focus,
// enable and UI-state changes repaint (WM_UPDATEUISTATE then goes on to the default procedure). True
// when the message was one of those, with its result.
bool HandleCommonMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// The hover of a control that has one look for it: WM_MOUSEMOVE starts it (and leave tracking),
// WM_MOUSELEAVE ends it, each repainting on a change. True when the message was one of those two.
bool TrackHover(HWND control, UINT message, bool& hover, bool& tracking);

// Space or Enter on a button or toggle: `keyDown` remembers the key that went down on the control;
// true for the release of that same key, when the control acts (so a key-up whose press went
// elsewhere, or a release of the other key, does nothing).
bool KeyReleaseActs(UINT message, WPARAM key, WPARAM& keyDown);

// The scroll position a WM_VSCROLL asks a list for (its wParam): a line or a page up or down, or the
// thumb's tracked position; the position unchanged for any other code. The caller keeps it in range.
int VerticalScrollTarget(HWND control, WPARAM wParam, int position, int line, int page);

inline Gdiplus::Color GdiColor(COLORREF color, BYTE alpha = 255)
{
    return Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color));
}

// BeginPaint, an off-screen bitmap of the client size to draw into, copied in one step at the end
// (straight into the window DC when no bitmap can be made).
class BufferedPaint {
public:
    explicit BufferedPaint(HWND control);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    HDC Dc() const { return buffer_ ? buffer_.Dc() : paint_.Get(); }
    const RECT& Client() const { return client_; }
    int Width() const { return client_.right - client_.left; }
    int Height() const { return client_.bottom - client_.top; }

private:
    PaintSession paint_;
    RECT client_;
    DibCanvas buffer_;
};

// Draws text with the UI font of the control into the rectangle (DT_ flags), transparent.
void DrawControlText(HDC dc, HWND control, const wchar_t* text, RECT rect, COLORREF color, UINT format,
                     HFONT font = nullptr);

} // namespace lorva::controls
