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
