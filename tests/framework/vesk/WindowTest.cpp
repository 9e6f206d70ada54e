/*
 * Checks how a C++ object is tied to a window handle, from the first message to the last. A
 * per-thread creation hook binds the object while the window is being created; an existing window
 * is bound by attaching, which replaces its procedure and remembers the old one. Messages go first
 * to ProcessMessage, and those it leaves unhandled go on to the remembered or the default
 * procedure. The tests send messages from the thread that owns the window, so results can be
 * checked as soon as a call returns. Each test destroys its windows before their objects go out of
 * scope.
 */
#include "framework/vesk/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/vesk/ThreadDataCenter.h"

namespace {

constexpr UINT kAnswerMessage = WM_APP + 1;  // handled: returns 1234
constexpr UINT kDestroyMessage = WM_APP + 2; // handled: destroys the window from inside a handler

// Records what reaches it and lets a test choose its answers through the public fields. Fields
// that affect creation must be set before CreatePlain, because WM_NCCREATE arrives while that call
// is still running.
class RecordingWindow : public Vesk::CUserWindow {
public:
    explicit RecordingWindow(const wchar_t* className = L"LorvaTestRecordingWindow") : className_(className) {}

    std::vector<UINT> messages;
    int finalCalls = 0;
    HWND finalHandle = nullptr;
    bool hwndNullAtFinal = false;
    int dpiCalls = 0;
    RECT dpiRect = {};
    bool handleDpi = false;
    bool failCreation = false;
    std::wstring retitle;

    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // Recorded before any handling, so Saw also finds messages that are answered below.
        messages.push_back(message);
        if (message == WM_NCCREATE && failCreation) {
            // FALSE in answer to WM_NCCREATE makes CreateWindowExW give up and return null.
            result = FALSE;
            return true;
        }
        if (message == kAnswerMessage) {
            result = 1234;
            return true;
        }
        if (message == kDestroyMessage) {
            // DestroyWindow sends WM_NCDESTROY before it returns, while this handler is still
            // running. After it just result is written, which is not a member, so the object's end
            // does not matter here.
            DestroyWindow(hwnd);
            result = 7;
            return true;
        }
        if (message == WM_DPICHANGED && handleDpi) {
            result = 0;
            return true;
        }
        // False passes the message on to the previous or default procedure.
        return false;
    }
    void OnDpiChanged(WPARAM, const RECT* suggested) override
    {
        ++dpiCalls;
        if (suggested != nullptr) {
            // Copied, because the rectangle belongs to the sender of the message and the test
            // looks at it later.
            dpiRect = *suggested;
        }
    }
    void OnFinalMessage(HWND window) override
    {
        ++finalCalls;
        finalHandle = window;
        // The member must be null by now, which is why the old handle comes as a parameter.
        hwndNullAtFinal = hwnd == nullptr;
    }
    const wchar_t* GetWndClassName() override { return className_; }
    void PreCreateWindow(CREATESTRUCTW& create) override
    {
        if (!retitle.empty()) {
            // Points into the member string, which therefore must stay unchanged until creation is
            // over.
            create.lpszName = retitle.c_str();
        }
    }

    // Without WS_VISIBLE the window never shows on the screen during the tests.
    bool CreatePlain(const wchar_t* title = L"plain")
    {
        return Create(0, title, WS_OVERLAPPEDWINDOW, 10, 10, 200, 150, nullptr, nullptr, GetModuleHandleW(nullptr),
                      nullptr);
    }

    bool Saw(UINT message) const
    {
        for (UINT m : messages) {
            if (m == message) {
                return true;
            }
        }
        return false;
    }

private:
    const wchar_t* className_;
};

// A window that deletes itself in its final message.
class SelfDeletingWindow : public RecordingWindow {
public:
    explicit SelfDeletingWindow(int* deleted) : deleted_(deleted) {}
    // Counts in the test's own variable, since the object can no longer be asked once it is gone.
    ~SelfDeletingWindow() override { ++*deleted_; }
    // The object must come from new, and nothing may use it after this call.
    void OnFinalMessage(HWND) override { delete this; }

private:
    int* deleted_;
};

std::wstring TitleOf(HWND window)
{
    wchar_t text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

TEST(Window, CreateBindsTheObjectBeforeTheFirstMessage)
{
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    ASSERT_NE(w.hwnd, nullptr);
    EXPECT_EQ(Vesk::GetBoundWindow(w.hwnd), &w);
    EXPECT_EQ(w.oldProc, nullptr); // the class procedure is the thunk itself
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w.hwnd, GWLP_WNDPROC)), Vesk::WindowProcThunk);
    ASSERT_FALSE(w.messages.empty());
    // WM_NCCREATE is sent before CreateWindowExW returns, so seeing it proves the binding was not
    // made afterwards from the returned handle.
    EXPECT_TRUE(w.Saw(WM_NCCREATE));
    EXPECT_TRUE(w.Saw(WM_CREATE));

    // Handled messages return the handler's result; others reach the default procedure.
    EXPECT_EQ(SendMessageW(w.hwnd, kAnswerMessage, 0, 0), 1234);
    SetWindowTextW(w.hwnd, L"changed");
    EXPECT_EQ(TitleOf(w.hwnd), L"changed");

    // Kept apart because destruction sets the member to null.
    const HWND handle = w.hwnd;
    DestroyWindow(handle);
    EXPECT_EQ(w.hwnd, nullptr);
    EXPECT_EQ(w.finalCalls, 1);
    EXPECT_EQ(w.finalHandle, handle);
    EXPECT_TRUE(w.hwndNullAtFinal);
    EXPECT_TRUE(w.Saw(WM_NCDESTROY));
}

TEST(Window, PreCreateWindowMayChangeTheParameters)
{
    RecordingWindow w;
    w.retitle = L"from PreCreateWindow";
    ASSERT_TRUE(w.CreatePlain(L"given"));
    EXPECT_EQ(TitleOf(w.hwnd), L"from PreCreateWindow");
    DestroyWindow(w.hwnd);
}

TEST(Window, FailedCreationLeavesNothingBehindForTheNextWindow)
{
    RecordingWindow failing;
    failing.failCreation = true;
    EXPECT_FALSE(failing.CreatePlain());
    EXPECT_EQ(failing.hwnd, nullptr);
    // An entry left by the failed creation would bind the thread's next window to the wrong
    // object. Passing false looks without removing, so the check itself cleans nothing up.
    Vesk::CThreadDataCenter& center = Vesk::CThreadDataCenter::Instance();
    EXPECT_EQ(center.GetData(Vesk::CThreadDataCenter::kKeyCreatingWindow, false), nullptr);
    EXPECT_EQ(center.GetData(Vesk::CThreadDataCenter::kKeyCreationHook, false), nullptr);

    RecordingWindow next;
    ASSERT_TRUE(next.CreatePlain());
    EXPECT_EQ(Vesk::GetBoundWindow(next.hwnd), &next);
    DestroyWindow(next.hwnd);
}

TEST(Window, WindowDestroyedInsideItsOwnHandlerMayDeleteItself)
{
    int deleted = 0;
    auto* w = new SelfDeletingWindow(&deleted);
    ASSERT_TRUE(w->CreatePlain());
    // Read now, because the object no longer exists after the message.
    const HWND handle = w->hwnd;
    // The handler's 7 must still reach the sender although the object was deleted while the
    // message was being handled.
    EXPECT_EQ(SendMessageW(handle, kDestroyMessage, 0, 0), 7);
    EXPECT_EQ(deleted, 1);
    EXPECT_FALSE(IsWindow(handle));
}

// Answers one message with 555, which tells the tests that a message got through to this
// procedure.
LRESULT CALLBACK ForeignProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP + 50) {
        return 555;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST(Window, ClassRegisteredElsewhereIsReusedAndSubclassed)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ForeignProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LorvaTestForeignClass";
    ASSERT_NE(RegisterClassExW(&wc), 0);

    // The class already exists with another procedure, so the window starts with ForeignProc and
    // is subclassed when it is bound.
    RecordingWindow w(L"LorvaTestForeignClass");
    ASSERT_TRUE(w.CreatePlain());
    EXPECT_EQ(w.oldProc, ForeignProc);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(w.hwnd, GWLP_WNDPROC)), Vesk::WindowProcThunk);
    EXPECT_EQ(SendMessageW(w.hwnd, WM_APP + 50, 0, 0), 555); // DefProc chains to the class procedure
    EXPECT_EQ(SendMessageW(w.hwnd, kAnswerMessage, 0, 0), 1234);

    // Such a window can be detached again.
    const HWND handle = w.hwnd;
    // The thunk is still the window's current procedure, so an unforced detach can put ForeignProc
    // back.
    EXPECT_EQ(w.Detach(false), handle);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC)), ForeignProc);
    EXPECT_EQ(Vesk::GetBoundWindow(handle), nullptr);
    EXPECT_EQ(w.hwnd, nullptr);
    DestroyWindow(handle);
    // The window was destroyed after the detach, so its end no longer concerns the object.
    EXPECT_EQ(w.finalCalls, 0);

    // The same call is expected to succeed once and fail when repeated, so the order of these two
    // lines matters.
    EXPECT_TRUE(w.RegisterWndClass(L"LorvaTestForeignClass", GetModuleHandleW(nullptr), false));
    EXPECT_FALSE(w.RegisterWndClass(L"LorvaTestForeignClass", GetModuleHandleW(nullptr), false));
}

// Stands for a later subclass: it passes messages on to the thunk, so the object keeps working
// although the window's procedure is no longer the thunk.
LRESULT CALLBACK OnTopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(Vesk::WindowProcThunk, window, message, wParam, lParam);
}

TEST(Window, AttachAndDetachAnExistingWindow)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ForeignProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LorvaTestAttachClass";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, L"LorvaTestAttachClass", L"x", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);

    RecordingWindow w;
    // The window exists already, so no creation hook is involved; its current procedure becomes
    // oldProc.
    ASSERT_TRUE(w.Attach(window));
    EXPECT_EQ(w.oldProc, ForeignProc);
    EXPECT_EQ(SendMessageW(window, kAnswerMessage, 0, 0), 1234);
    EXPECT_EQ(SendMessageW(window, WM_APP + 50, 0, 0), 555);

    // Someone subclassed on top: only a forced detach restores the procedure.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OnTopProc));
    // Putting ForeignProc back now would cut OnTopProc out of the chain, so the unforced detach
    // returns null and leaves the object bound.
    EXPECT_EQ(w.Detach(false), nullptr);
    EXPECT_EQ(w.hwnd, window);
    // The forced detach writes ForeignProc back anyway, which drops OnTopProc as well.
    EXPECT_EQ(w.Detach(true), window);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), ForeignProc);
    // The object no longer answers with 1234; ForeignProc hands the message to DefWindowProcW,
    // which returns 0.
    EXPECT_EQ(SendMessageW(window, kAnswerMessage, 0, 0), 0);
    DestroyWindow(window);

    // A window whose class procedure is the thunk has no previous procedure and stays bound.
    RecordingWindow own;
    ASSERT_TRUE(own.CreatePlain());
    // Even force does not help: with oldProc null there is no procedure to restore.
    EXPECT_EQ(own.Detach(true), nullptr);
    EXPECT_EQ(Vesk::GetBoundWindow(own.hwnd), &own);
    DestroyWindow(own.hwnd);
    // Comes after the window's destruction, because a class cannot be unregistered while one of
    // its windows exists.
    UnregisterClassW(L"LorvaTestAttachClass", GetModuleHandleW(nullptr));
}

TEST(Window, ImeWindowsCreatedFirstAreSkipped)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = CS_IME;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LorvaTestImeStyle";
    ASSERT_NE(RegisterClassExW(&wc), 0);
    // With the style cleared, the next class can be recognised as an IME one by its name alone,
    // and the plain class after it by neither.
    wc.style = 0;
    wc.lpszClassName = L"Ime";
    // Registration under this name may fail, in which case the check by name is left out.
    const bool imeNameRegistered = RegisterClassExW(&wc) != 0;
    wc.lpszClassName = L"LorvaTestPlainClass";
    ASSERT_NE(RegisterClassExW(&wc), 0);

    RecordingWindow w;
    // Installs the hook directly instead of through Create, so the test can put other windows
    // ahead of the one meant for w.
    ASSERT_TRUE(Vesk::InstallCreationHook(&w));
    HWND ime = CreateWindowExW(0, L"LorvaTestImeStyle", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(Vesk::GetBoundWindow(ime), nullptr);
    HWND imeByName = nullptr;
    if (imeNameRegistered) {
        // Window class names are compared without regard to case, so this finds the class
        // registered as "Ime", and the hook must recognise it in this spelling too.
        imeByName = CreateWindowExW(0, L"ime", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
        EXPECT_EQ(Vesk::GetBoundWindow(imeByName), nullptr);
    }
    // Both IME windows went by without using up the hook, which still waits for the real window.
    EXPECT_EQ(w.hwnd, nullptr);
    HWND real = CreateWindowExW(0, L"LorvaTestPlainClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(w.hwnd, real);
    EXPECT_EQ(Vesk::GetBoundWindow(real), &w);
    // The class procedure was not the thunk, so binding subclassed the window and kept the class's
    // own procedure.
    EXPECT_EQ(w.oldProc, DefWindowProcW);

    // The hook is gone after binding once: the next window stays unbound.
    HWND after = CreateWindowExW(0, L"LorvaTestPlainClass", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    EXPECT_EQ(Vesk::GetBoundWindow(after), nullptr);
    EXPECT_EQ(Vesk::CThreadDataCenter::Instance().GetData(Vesk::CThreadDataCenter::kKeyCreatingWindow, false),
              nullptr);

    for (HWND window : {ime, imeByName, real, after}) {
        if (window != nullptr) {
            DestroyWindow(window);
        }
    }
    // Four windows may have been destroyed, but just the bound one reports its end to w.
    EXPECT_EQ(w.finalCalls, 1);
}

TEST(Window, UnhandledDpiChangeMovesToTheSuggestedRectangleThenCallsOnDpiChanged)
{
    RecordingWindow w;
    ASSERT_TRUE(w.CreatePlain());
    RECT suggested = {30, 40, 330, 290};
    // The low and high words of the first parameter carry the new DPI, 144, and the second the
    // suggested rectangle: 330 - 30 = 300 wide and 290 - 40 = 250 high.
    EXPECT_EQ(SendMessageW(w.hwnd, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    RECT now = {};
    GetWindowRect(w.hwnd, &now);
    EXPECT_EQ(now.left, 30);
    EXPECT_EQ(now.top, 40);
    EXPECT_EQ(now.right - now.left, 300);
    EXPECT_EQ(now.bottom - now.top, 250);
    EXPECT_EQ(w.dpiCalls, 1);
    EXPECT_EQ(w.dpiRect.right, 330);

    w.handleDpi = true;
    RECT elsewhere = {100, 100, 200, 200};
    // Once ProcessMessage handles the message, neither the move nor OnDpiChanged follows, so the
    // left edge stays at 30 and the count at 1.
    SendMessageW(w.hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&elsewhere));
    GetWindowRect(w.hwnd, &now);
    EXPECT_EQ(now.left, 30);
    EXPECT_EQ(w.dpiCalls, 1);
    DestroyWindow(w.hwnd);
}

TEST(Window, CodeModuleIsTheProgramHoldingTheLibrary)
{
    EXPECT_EQ(Vesk::GetCodeModuleHandle(), GetModuleHandleW(nullptr));
}

TEST(ThreadDataCenter, ValuesAreKeptPerThreadNewestFirst)
{
    Vesk::CThreadDataCenter& center = Vesk::CThreadDataCenter::Instance();
    int a = 0, b = 0, c = 0;
    center.SetData(&a, 7);
    center.SetData(&b, 7);
    // Starts as something other than null, so the null found later must have come from the lookup.
    void* seenByOther = &c;
    // Asks under the same key with removal and must neither see nor take the two values of the
    // main thread. Its own value, &c, must not turn up there either.
    std::thread other([&] {
        seenByOther = center.GetData(7, true);
        center.SetData(&c, 7);
    });
    // The join makes seenByOther ready to read and ensures &c was stored before the main thread
    // looks.
    other.join();
    EXPECT_EQ(seenByOther, nullptr);
    // False looks and true removes, so the newest value comes back twice before the older one. The
    // last call finds nothing, which leaves key 7 empty on this thread for whatever uses the
    // shared instance next.
    EXPECT_EQ(center.GetData(7, false), &b);
    EXPECT_EQ(center.GetData(7, true), &b);
    EXPECT_EQ(center.GetData(7, true), &a);
    EXPECT_EQ(center.GetData(7, true), nullptr);
}

} // namespace
