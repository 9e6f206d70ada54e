/*
 * Binds window objects to Win32 windows through a window property holding the object pointer, and
 * routes messages to them. CreateEx registers the class, leaves the object and a CBT hook handle
 * in CThreadDataCenter and creates the window; the hook takes both out and binds the window before
 * its creation messages arrive. Attach binds a window that already exists, and Detach undoes a
 * binding that replaced a procedure. WindowProcThunk looks the object up for each message, falls
 * back to DefProc when ProcessMessage declines, and ends the binding on WM_NCDESTROY.
 */
#include "framework/vesk/Window.h"

#include "framework/text/CaseInsensitive.h"
#include "framework/vesk/ThreadDataCenter.h"

namespace Vesk {

namespace {

// Stored in hwnd from WM_NCDESTROY until the final-message call.
HWND const kEndMarker = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xFFFF));

ATOM g_propertyAtom = 0;

ATOM PropertyAtom()
{
    // The atom is added on first use and then reused; if adding fails it stays 0 and the next call
    // tries again.
    if (g_propertyAtom == 0) {
        g_propertyAtom = GlobalAddAtomW(L"VeskWndPrivateData");
    }
    return g_propertyAtom;
}

const wchar_t* PropertyName()
{
    return MAKEINTATOM(PropertyAtom());
}

bool IsImeWindow(HWND window, const CREATESTRUCTW* create)
{
    if ((GetClassLongPtrW(window, GCL_STYLE) & CS_IME) != 0) {
        return true;
    }
    if (create == nullptr || create->lpszClass == nullptr) {
        return false;
    }
    const wchar_t* className = create->lpszClass;
    wchar_t atomName[5] = {};
    if (IS_INTRESOURCE(className)) {
        if (GlobalGetAtomNameW(static_cast<ATOM>(reinterpret_cast<uintptr_t>(className)), atomName, 5) == 0) {
            return false;
        }
        className = atomName;
    }
    return lorva::EqualsIgnoringCase(className, L"ime");
}

LRESULT CALLBACK CreationHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HCBT_CREATEWND) {
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HWND window = reinterpret_cast<HWND>(wParam);
    const CBT_CREATEWNDW* cbt = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
    if (IsImeWindow(window, cbt != nullptr ? cbt->lpcs : nullptr)) {
        // The system's IME window comes before ours: leave hook and object for the next window.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    CThreadDataCenter& center = CThreadDataCenter::Instance();
    // Both entries are removed before the binding, so it happens once: child windows created while
    // this window handles WM_CREATE do not get bound to the same object.
    HHOOK hook = static_cast<HHOOK>(center.GetData(CThreadDataCenter::kKeyCreationHook, true));
    CUserWindow* object = static_cast<CUserWindow*>(center.GetData(CThreadDataCenter::kKeyCreatingWindow, true));
    if (object != nullptr) {
        object->hwnd = window;
        // The property goes in before the procedure is replaced, because the thunk finds the
        // object only through it.
        SetPropW(window, PropertyName(), object);
        WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
        // A class filled in by CUserWindow::GetWndClassInfo already has the thunk as its
        // procedure. Keeping that in oldProc would make DefProc call the thunk again without end,
        // so oldProc stays null and DefProc uses DefWindowProcW.
        if (current != nullptr && current != WindowProcThunk) {
            object->oldProc = current;
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProcThunk));
        }
    }
    LRESULT result = CallNextHookEx(hook, code, wParam, lParam);
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    return result;
}

} // namespace

HMODULE GetCodeModuleHandle()
{
    MEMORY_BASIC_INFORMATION info = {};
    // A function's address lies inside the mapped image of its module, and the allocation base of
    // that image is the module handle. This gives the right module in a DLL as well as in an
    // executable.
    if (VirtualQuery(reinterpret_cast<const void*>(&GetCodeModuleHandle), &info, sizeof(info)) == 0) {
        return nullptr;
    }
    return static_cast<HMODULE>(info.AllocationBase);
}

bool InstallCreationHook(CUserWindow* window)
{
    // The hook covers the calling thread only, which matches the per-thread entries stored below.
    // It is installed first so that a failure returns with nothing stored.
    HHOOK hook = SetWindowsHookExW(WH_CBT, CreationHookProc, nullptr, GetCurrentThreadId());
    if (hook == nullptr) {
        return false;
    }
    CThreadDataCenter& center = CThreadDataCenter::Instance();
    center.SetData(window, CThreadDataCenter::kKeyCreatingWindow);
    center.SetData(hook, CThreadDataCenter::kKeyCreationHook);
    return true;
}

CUserWindow* GetBoundWindow(HWND window)
{
    // Without the atom no window has been bound yet, so the lookup can end here and does not add
    // the atom itself.
    if (g_propertyAtom == 0 || window == nullptr) {
        return nullptr;
    }
    return static_cast<CUserWindow*>(GetPropW(window, PropertyName()));
}

LRESULT CALLBACK WindowProcThunk(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CUserWindow* object = GetBoundWindow(window);
    if (object == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    // An unhandled WM_DPICHANGED does not go to DefProc while the object has a handle. The window
    // takes the suggested rectangle first, so OnDpiChanged runs at the new size; left 100 and
    // right 900 give a width of 800.
    if (message == WM_DPICHANGED) {
        if (!object->ProcessMessage(message, wParam, lParam, result)) {
            if (object->hwnd != nullptr) {
                const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
                if (suggested != nullptr) {
                    SetWindowPos(object->hwnd, nullptr, suggested->left, suggested->top,
                                 suggested->right - suggested->left, suggested->bottom - suggested->top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                }
                result = 0;
                object->OnDpiChanged(wParam, suggested);
            } else {
                result = object->DefProc(message, wParam, lParam);
            }
        }
        return result;
    }
    if (!object->ProcessMessage(message, wParam, lParam, result)) {
        result = object->DefProc(message, wParam, lParam);
    }
    // The unbinding waits until ProcessMessage or DefProc has dealt with WM_NCDESTROY, since both
    // need hwnd and oldProc. OnFinalMessage is the last use of the object, which may be gone
    // afterwards; only the local result is read after it.
    if (message == WM_NCDESTROY) {
        object->hwnd = kEndMarker;
        RemovePropW(window, PropertyName());
        // Only this call can see the end marker (it is set and cleared here), so a call further out on
        // the stack never touches an object that deleted itself in OnFinalMessage.
        if (object->hwnd == kEndMarker) {
            object->hwnd = nullptr;
            object->OnFinalMessage(window);
        }
    }
    return result;
}

bool CUserWindow::Attach(HWND window)
{
    hwnd = window;
    // Set before the subclassing, so that the first message to reach the thunk already finds the
    // object.
    SetPropW(window, PropertyName(), this);
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProcThunk)));
    if (previous == nullptr) {
        RemovePropW(window, PropertyName());
        return false;
    }
    // A window that already runs the thunk leaves oldProc unchanged, which keeps DefProc from
    // calling back into the thunk.
    if (previous != WindowProcThunk) {
        oldProc = previous;
    }
    return true;
}

HWND CUserWindow::Detach(bool force)
{
    if (oldProc == nullptr) {
        return nullptr;
    }
    WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    // When another subclass sits on top of the thunk, writing oldProc would cut it out of the
    // chain as well. Only force accepts that.
    if (!force && current != WindowProcThunk) {
        return nullptr;
    }
    if (SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc)) == 0) {
        return nullptr;
    }
    // The handle is kept in a local because hwnd is cleared before the property is removed and the
    // handle returned.
    HWND former = hwnd;
    hwnd = nullptr;
    oldProc = nullptr;
    RemovePropW(former, PropertyName());
    return former;
}

bool CUserWindow::ProcessMessage(UINT, WPARAM, LPARAM, LRESULT&)
{
    return false;
}

void CUserWindow::OnDpiChanged(WPARAM, const RECT*)
{
    if (hwnd != nullptr) {
        InvalidateRect(hwnd, nullptr, TRUE);
    }
}

LRESULT CUserWindow::DefProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (oldProc != nullptr) {
        return CallWindowProcW(oldProc, hwnd, message, wParam, lParam);
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void CUserWindow::OnFinalMessage(HWND) {}

void CUserWindow::GetWndClassInfo(WNDCLASSEXW& windowClass)
{
    windowClass.lpfnWndProc = WindowProcThunk;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour stands in for a class brush as its index plus one, so COLOR_WINDOW, 5, is
    // passed as 6.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
}

void CUserWindow::PreCreateWindow(CREATESTRUCTW&) {}

bool CUserWindow::Create(DWORD exStyle, const wchar_t* windowName, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, void* createParam)
{
    CREATESTRUCTW create = {};
    create.lpCreateParams = createParam;
    create.hInstance = instance;
    create.hMenu = menu;
    create.hwndParent = parent;
    create.cy = height;
    create.cx = width;
    create.y = y;
    create.x = x;
    create.style = static_cast<LONG>(style);
    create.lpszName = windowName;
    create.lpszClass = GetWndClassName();
    create.dwExStyle = exStyle;
    PreCreateWindow(create);
    return CreateEx(create.dwExStyle, create.lpszClass, create.lpszName, static_cast<DWORD>(create.style), create.x,
                    create.y, create.cx, create.cy, create.hwndParent, create.hMenu, create.hInstance,
                    create.lpCreateParams);
}

bool CUserWindow::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x,
                           int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                           void* createParam)
{
    if (!RegisterWndClass(className, instance, true)) {
        return false;
    }
    InstallCreationHook(this); // without the hook the window is created unbound, and false is returned
    if (instance == nullptr) {
        instance = GetCodeModuleHandle();
    }
    CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent, menu, instance, createParam);
    CThreadDataCenter& center = CThreadDataCenter::Instance();
    // Normally the hook has taken both entries already. If creation failed before the hook ran,
    // they are still there, and a leftover object entry could be bound to a later window of this
    // thread, so both are cleared.
    HHOOK leftover = static_cast<HHOOK>(center.GetData(CThreadDataCenter::kKeyCreationHook, true));
    center.GetData(CThreadDataCenter::kKeyCreatingWindow, true);
    if (leftover != nullptr) {
        UnhookWindowsHookEx(leftover); // the hook never fired
    }
    // Success is read from hwnd, which the hook fills in, and not from the handle CreateWindowExW
    // returns, because a window can exist without being bound.
    return hwnd != nullptr;
}

bool CUserWindow::RegisterWndClass(const wchar_t* className, HINSTANCE instance, bool doRegister)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(instance, className, &windowClass)) {
        if (doRegister) {
            return true;
        }
        return UnregisterClassW(className, instance) != FALSE;
    }
    if (!doRegister) {
        return false;
    }
    windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.hInstance = instance;
    windowClass.lpszClassName = className;
    // The override runs after the name and instance are filled in, so it can change those too, and
    // every field it leaves alone stays zero.
    GetWndClassInfo(windowClass);
    return RegisterClassExW(&windowClass) != 0;
}

} // namespace Vesk
