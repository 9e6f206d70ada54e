// Window objects of the window library. A CUserWindow is bound to its Win32 window (by the creation hook
// in CreateEx, or by Attach), and every message of that window reaches its virtual ProcessMessage through
// the one shared window procedure, WindowProcThunk. Unhandled messages go to DefProc. Windows are created
// and served on one thread; the object must outlive its window or delete itself in OnFinalMessage.
#pragma once

#include <windows.h>

namespace Vesk {

class CUserWindow;

// The non-virtual base: the window handle only (null before creation and after destruction).
class CWindow {
public:
    HWND hwnd = nullptr;
};

class CUserWindow : public CWindow {
public:
    CUserWindow() = default;
    CUserWindow(const CUserWindow&) = delete;
    CUserWindow& operator=(const CUserWindow&) = delete;

    // Does not destroy the window: owners destroy it first.
    virtual ~CUserWindow() = default;
    // Binds an existing window by subclassing it with the thunk.
    virtual bool Attach(HWND window);
    // Restores the previous window procedure and unbinds; null when the window cannot be detached (no
    // previous procedure, or, without force, someone subclassed on top of the thunk).
    virtual HWND Detach(bool force);
    // The message map: true when handled, with result set.
    virtual bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // After an unhandled WM_DPICHANGED moved the window: repaints it.
    virtual void OnDpiChanged(WPARAM wParam, const RECT* suggested);
    virtual LRESULT DefProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Called once after WM_NCDESTROY, with the handle the window had; a window may delete itself here.
    virtual void OnFinalMessage(HWND window);
    virtual void GetWndClassInfo(WNDCLASSEXW& windowClass);
    virtual const wchar_t* GetWndClassName() = 0;
    virtual void PreCreateWindow(CREATESTRUCTW& create);

    // Fills a creation record (class from GetWndClassName), lets PreCreateWindow change it, then CreateEx.
    bool Create(DWORD exStyle, const wchar_t* windowName, DWORD style, int x, int y, int width, int height,
                HWND parent, HMENU menu, HINSTANCE instance, void* createParam);
    // Registers the class when needed, binds the next window created on this thread to this object and
    // creates it; true when the window exists bound to this object.
    bool CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* createParam);
    // With doRegister: true when the class exists or was registered with GetWndClassInfo. Without it:
    // unregisters an existing class (false when it does not exist).
    bool RegisterWndClass(const wchar_t* className, HINSTANCE instance, bool doRegister);

    WNDPROC oldProc = nullptr;
};

// The module holding the window library's code (null when that cannot be found out).
HMODULE GetCodeModuleHandle();
// Binds the first non-IME window that the calling thread creates next to the object.
bool InstallCreationHook(CUserWindow* window);
// The window procedure of every bound window.
LRESULT CALLBACK WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The object bound to a window, or null.
CUserWindow* GetBoundWindow(HWND window);

} // namespace Vesk
