/*
 * Drives and photographs real windows from the thread that owns them. A thread timer advances the
 * running script one step at a time from whatever message loop is active, so it keeps going inside
 * a blocking dialog call. Window procedure and timer callback reach their objects through two
 * globals, which allows one owner window and one script at a time. Captures copy screen pixels
 * into memory with the top byte cleared, ready for comparison or for saving as PNG.
 */
#include "dialogs/DialogTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <memory>

#include <gdiplus.h>

#include "framework/dpi/UiMetrics.h"
#include "framework/platform/GdiHolders.h"
#include "framework/theme/ThemeDecision.h"
#include "imaging/CurrentImage.h"

namespace lorva::test {

namespace {

// The controls draw with GDI+, which runs for the whole test program as it does for the viewer.
class GdiplusEnvironment : public ::testing::Environment {
public:
    void SetUp() override { CurrentImage::StartGdiplus(); }
    void TearDown() override { CurrentImage::ShutdownGdiplus(); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object, so nothing here deletes it; the variable exists to make the call happen.
[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);

// A thread timer's callback gets no user pointer, so the active script is found here.
UiScript* g_running = nullptr;
// Set for the lifetime of the current owner window; the window procedure records into it.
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
    if (GetWindowThreadProcessId(window, nullptr) == data->thread && WindowClass(window) == data->className)
        data->found.push_back(window);
    // TRUE keeps the enumeration going, so all matching windows are collected and not just the
    // first.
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
    // The class stays registered for the life of the process. For a second owner the call fails
    // because the name exists, and the earlier registration serves.
    RegisterClassExW(&windowClass);
    // window_ is still null while CreateWindowExW runs, so Proc doesn't match the handle and the
    // creation messages stay out of `seen`.
    g_owner = this;
    window_ = CreateWindowExW(0, L"LorvaTestDialogOwner", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(window_);
    // Lets activation and the first paint happen before a test opens a dialog.
    PumpFor(50);
}

OwnerWindow::~OwnerWindow()
{
    // g_owner is still set here, so the messages of the destruction are recorded too; it is
    // cleared before the final pumping.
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
    // Recorded before any handling, with the dialog state of this moment, so a test can tell
    // whether a command arrived before or after the dialog had gone.
    if (g_owner && g_owner->window_ == window)
        g_owner->seen.push_back(Seen{message, wParam, AnyDialogOpen()});
    // These are recorded but kept from the default procedure, which would, for example, close the
    // owner on Alt+F4.
    if (message == WM_LBUTTONDOWN || message == WM_SYSKEYDOWN || message == WM_COMMAND)
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

UiScript::~UiScript()
{
    if (timer_)
        KillTimer(nullptr, timer_);
    // A script started later may have taken the slot, so it is cleared only if it still points
    // here.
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
    // The clock starts at the first tick that reaches this step, not when the script is built, so
    // earlier steps don't use up the time. It is shared because copies of the std::function must
    // see the same start; 0 means not started.
    auto started = std::make_shared<DWORD>(0);
    steps_.push_back([condition, what, timeoutMs, started] {
        if (*started == 0)
            *started = GetTickCount();
        if (condition())
            return true;
        // The unsigned difference survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is
        // 32 ms. A timeout still counts as done, so the steps that close the dialog run and the
        // test doesn't hang in its modal loop.
        if (GetTickCount() - *started > timeoutMs) {
            ADD_FAILURE() << "timed out waiting for " << what;
            return true;
        }
        return false;
    });
    return *this;
}

UiScript& UiScript::WaitForFocusIn(const wchar_t* className, DWORD timeoutMs)
{
    // Copied because the step runs later, when the caller's string may be gone.
    const std::wstring name = className;
    return WaitFor(
        [name] {
            HWND window = ThreadWindow(name.c_str());
            HWND focus = GetFocus();
            return window && IsWindowVisible(window) && focus && (focus == window || IsChild(window, focus));
        },
        "the focus in the dialog", timeoutMs);
}

UiScript& UiScript::Type(WPARAM key)
{
    // The focus is looked up anew for the key up: after a Tab it goes to the newly focused
    // control.
    Then([key] { PostKeyDown(FocusedWindow(), key); });
    Then([key] { PostKeyUp(FocusedWindow(), key); });
    return *this;
}

void UiScript::Start(UINT intervalMs)
{
    g_running = this;
    next_ = 0;
    // With no window the id passed in is ignored and SetTimer returns a new one, which is needed
    // to stop the timer.
    timer_ = SetTimer(nullptr, 0, intervalMs, Tick);
}

void CALLBACK UiScript::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_running)
        g_running->RunNext();
}

void UiScript::RunNext()
{
    // A tick that arrives during a step is dropped; the timer brings another one.
    if (inStep_)
        return;
    inStep_ = true;
    // A step that returns false stays current and is tried again on the next tick, which is how
    // waiting works without blocking.
    if (next_ < steps_.size() && steps_[next_]())
        ++next_;
    inStep_ = false;
    // Zeroing timer_ keeps the destructor from killing an id that is no longer this script's.
    if (next_ >= steps_.size() && timer_) {
        KillTimer(nullptr, timer_);
        timer_ = 0;
    }
}

void PostKeyDown(HWND target, WPARAM key)
{
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    // Repeat count 1 in the low word and the scan code from bit 16: Escape, scan code 1, gives
    // 0x00010001.
    PostMessageW(target, WM_KEYDOWN, key, 1 | (static_cast<LPARAM>(scan) << 16));
}

void PostKeyUp(HWND target, WPARAM key)
{
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    // Bits 30 and 31 mark a key that was down and is now released: Escape gives 0xC0010001. The
    // shift is done in 64 bits because 3 << 30 doesn't fit a 32-bit int.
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

// A null className accepts a child of any class; null comes back when nothing matches.
HWND ChildWithId(HWND parent, int id, const wchar_t* className)
{
    for (HWND child : ChildWindows(parent))
        if (GetDlgCtrlID(child) == id && (!className || WindowClass(child) == className))
            return child;
    return nullptr;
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
    // A RECT is passed as two points, and the null source window means screen coordinates.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    // Runs at least once, so PumpFor(0) still empties the queue.
    do {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // Posted again for the outer loop the quit message was meant for; swallowing it
                // here would keep that loop running.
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
    // Tested before pumping, so a condition that already holds returns at once and dispatches
    // nothing.
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        PumpFor(5);
    }
    return true;
}

void PostClick(HWND window, int x, int y)
{
    // x goes in the low word and y in the high one: 20,10 becomes 0x000A0014.
    const LPARAM point = MAKELPARAM(x, y);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(window, WM_LBUTTONUP, 0, point);
}

std::vector<std::pair<int, int>> Commands(const OwnerWindow& owner)
{
    std::vector<std::pair<int, int>> commands;
    for (const auto& seen : owner.seen)
        if (seen.message == WM_COMMAND)
            commands.emplace_back(LOWORD(seen.wParam), HIWORD(seen.wParam));
    return commands;
}

COLORREF Capture::Colour(int x, int y) const
{
    const uint32_t p = At(x, y);
    // The red and blue bytes change places: pixel 0x00112233 becomes COLORREF 0x00332211,
    // comparable with palette colours.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

namespace {

Capture CaptureFrom(HDC source, int x, int y, int width, int height)
{
    Capture capture;
    // An empty area gives a capture of width 0, which SaveCapture refuses.
    if (width <= 0 || height <= 0)
        return capture;
    capture.width = width;
    capture.height = height;
    capture.pixels.resize(static_cast<size_t>(width) * height);
    DibCanvas canvas(source, width, height);
    if (!canvas)
        return Capture{};
    BitBlt(canvas.Dc(), 0, 0, width, height, source, x, y, SRCCOPY);
    // GDI may still have the copy queued; without the flush the bits could be read before it is
    // done.
    GdiFlush();
    std::memcpy(capture.pixels.data(), canvas.Bits(), capture.pixels.size() * 4);
    // The top byte carries no colour and may hold anything after a BitBlt, so it is cleared to
    // make equal colours compare equal.
    for (uint32_t& p : capture.pixels)
        p &= 0x00FFFFFF;
    return capture;
}

} // namespace

Capture CaptureClient(HWND window)
{
    // Paints whatever is still invalid now, so the capture doesn't show an outdated client area.
    UpdateWindow(window);
    GdiFlush();
    const RECT client = ClientRectOf(window);
    HDC dc = GetDC(window);
    Capture capture = CaptureFrom(dc, 0, 0, client.right, client.bottom);
    ReleaseDC(window, dc);
    return capture;
}

Capture CaptureScreenRect(const RECT& rect)
{
    HDC screen = GetDC(nullptr);
    Capture capture = CaptureFrom(screen, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    ReleaseDC(nullptr, screen);
    return capture;
}

Capture CaptureWindowRect(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
    GdiFlush();
    RECT rect{};
    GetWindowRect(window, &rect);
    return CaptureScreenRect(rect);
}

std::wstring SaveCapture(const Capture& capture, const std::wstring& name)
{
    wchar_t build[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"LORVA_BUILD_DIR", build, MAX_PATH) || capture.width == 0)
        return std::wstring();
    std::wstring folder = std::wstring(build);
    // The build folder is a Unix path; Wine maps it through drive Z:.
    if (!folder.empty() && folder[0] == L'/')
        folder = L"Z:" + folder;
    folder += L"\\tests\\artifacts";
    // Creates the last folder level only, so the one above must exist. Failure because it is
    // already there is harmless.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"\\" + name + L".png";
    std::vector<uint32_t> argb(capture.pixels);
    // Captured pixels have a zero top byte, which as alpha would make the whole PNG transparent.
    for (uint32_t& p : argb)
        p |= 0xFF000000u;
    // The bitmap uses this memory without copying it, so argb must outlive it.
    Gdiplus::Bitmap bitmap(capture.width, capture.height, capture.width * 4, PixelFormat32bppARGB,
                           reinterpret_cast<BYTE*>(argb.data()));
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    // Sized in bytes, not entries: the strings that the encoder records point to are stored behind
    // the array.
    std::vector<uint8_t> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, bytes, encoders);
    for (UINT i = 0; i < count; ++i)
        if (std::wcscmp(encoders[i].MimeType, L"image/png") == 0)
            return bitmap.Save(path.c_str(), &encoders[i].Clsid, nullptr) == Gdiplus::Ok ? path : std::wstring();
    return std::wstring();
}

UiStateGuard::UiStateGuard() : dark_(IsDarkUi()), textScale_(GetUiTextScale()) {}

UiStateGuard::~UiStateGuard()
{
    SetDarkUi(dark_);
    SetUiTextScale(textScale_);
}

} // namespace lorva::test
