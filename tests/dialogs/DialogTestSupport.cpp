#include "dialogs/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/dpi/UiMetrics.h"
#include "framework/theme/ThemeDecision.h"

namespace lorva::test {

namespace {

UiScript* g_running = nullptr;
OwnerWindow* g_owner = nullptr;

bool AnyDialogOpen()
{
    return !ThreadWindows(L"LorvaDlgHost").empty() || !ThreadWindows(L"LorvaEnhanceFlyout").empty() ||
           !ThreadWindows(L"LorvaThemeFlyout").empty();
}

struct FindData {
    const wchar_t* className;
    DWORD thread;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param)
{
    auto* data = reinterpret_cast<FindData*>(param);
    if (GetWindowThreadProcessId(window, nullptr) == data->thread && ClassOf(window) == data->className)
        data->found.push_back(window);
    return TRUE;
}

BOOL CALLBACK CollectChildren(HWND window, LPARAM param)
{
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    return TRUE;
}

} // namespace

OwnerWindow::OwnerWindow(const wchar_t* title, int x, int y, int width, int height)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = L"LorvaTestDialogOwner";
    RegisterClassExW(&windowClass);
    g_owner = this;
    window_ = CreateWindowExW(0, L"LorvaTestDialogOwner", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window_);
    PumpFor(50);
}

OwnerWindow::~OwnerWindow()
{
    if (window_)
        DestroyWindow(window_);
    g_owner = nullptr;
    PumpFor(10);
}

bool OwnerWindow::Saw(UINT message) const
{
    for (const Seen& s : seen)
        if (s.message == message)
            return true;
    return false;
}

LRESULT CALLBACK OwnerWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_owner && g_owner->window_ == window)
        g_owner->seen.push_back(Seen{message, wParam, AnyDialogOpen()});
    if (message == WM_LBUTTONDOWN || message == WM_SYSKEYDOWN || message == WM_COMMAND)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

UiScript::~UiScript()
{
    if (timer_)
        KillTimer(nullptr, timer_);
    if (g_running == this)
        g_running = nullptr;
}

UiScript& UiScript::Then(std::function<void()> step)
{
    steps_.push_back([step] {
        step();
        return true;
    });
    return *this;
}

UiScript& UiScript::WaitFor(std::function<bool()> condition, const char* what, DWORD timeoutMs)
{
    auto started = std::make_shared<DWORD>(0);
    steps_.push_back([condition, what, timeoutMs, started] {
        if (*started == 0)
            *started = GetTickCount();
        if (condition())
            return true;
        if (GetTickCount() - *started > timeoutMs) {
            ADD_FAILURE() << "timed out waiting for " << what;
            return true;
        }
        return false;
    });
    return *this;
}

UiScript& UiScript::Type(WPARAM key)
{
    Then([key] { PostKeyDown(FocusedWindow(), key); });
    Then([key] { PostKeyUp(FocusedWindow(), key); });
    return *this;
}

void UiScript::Start(UINT intervalMs)
{
    g_running = this;
    next_ = 0;
    timer_ = SetTimer(nullptr, 0, intervalMs, Tick);
}

void CALLBACK UiScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_running)
        g_running->RunNext();
}

void UiScript::RunNext()
{
    if (next_ < steps_.size() && steps_[next_]())
        ++next_;
    if (next_ >= steps_.size() && timer_) {
        KillTimer(nullptr, timer_);
        timer_ = 0;
    }
}

void PostKeyDown(HWND target, WPARAM key)
{
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
}

void PostKeyUp(HWND target, WPARAM key)
{
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(1 | (static_cast<LPARAM>(scan) << 16) | (3LL << 30)));
}

HWND FocusedWindow()
{
    return GetFocus();
}

std::vector<HWND> ThreadWindows(const wchar_t* className)
{
    FindData data{className, GetCurrentThreadId(), {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectTopLevel, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

HWND ThreadWindow(const wchar_t* className)
{
    std::vector<HWND> found = ThreadWindows(className);
    return found.empty() ? nullptr : found.front();
}

std::vector<HWND> Children(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChildren, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND ChildWithId(HWND parent, int id, const wchar_t* className)
{
    for (HWND child : Children(parent))
        if (GetDlgCtrlID(child) == id && (!className || ClassOf(child) == className))
            return child;
    return nullptr;
}

std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

RECT ClientRectOf(HWND window)
{
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RECT ChildRect(HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                return;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(1);
    } while (GetTickCount() - start < ms);
}

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpFor(5);
    }
    return true;
}

void PostClick(HWND window, int x, int y)
{
    const LPARAM point = MAKELPARAM(x, y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(window, WM_LBUTTONUP, 0, point);
}

UiStateGuard::UiStateGuard() : dark_(IsDarkUi()), textScale_(GetUiTextScale()) {}

UiStateGuard::~UiStateGuard()
{
    SetDarkUi(dark_);
    SetUiTextScale(textScale_);
}

} // namespace lorva::test
