/*
 * Opens a flyout through DialogWindow on the test thread and checks its placement, its key and
 * wheel routing, and what closes it. Each test queues steps on a UiScript and then calls Run,
 * which starts the script and blocks until the flyout has closed, so the steps act while that call
 * pumps messages. Steps copy what they see into locals, and the asserts read those afterwards,
 * when the window no longer exists. Wheel counts live in a global because a plain callback
 * collects them, so they carry over between flyouts until a test clears them.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Indexed by subclass id: 0 belongs to slider 4001 and 1 to slider 4002.
int g_wheelTurns[2] = {};

// Counts the wheel messages a slider receives (Wine's trackbar itself ignores the wheel).
LRESULT CALLBACK CountWheel(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    if (message == WM_MOUSEWHEEL)
        ++g_wheelTurns[id];
    // A subclass has to be removed before its window is gone; the message is still passed on below
    // so the control can finish its own cleanup.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, CountWheel, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

// Two sliders (4001, 4002) and a button (4020), like the enhance flyout.
class FlyoutProbe : public DialogWindow {
public:
    int okCalls = 0;
    // What OnOK answers. The tests expect true to give result 1 and false to give result 2, with
    // the flyout closed in both cases.
    bool okResult = true;
    void BuildControls(HWND window) override
    {
        // Creation order is also the tab order, so Tab leads from 4001 to 4002.
        for (int i = 0; i < 2; ++i) {
            HWND slider = CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10 + 40 * i,
                                          200, 30, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(4001 + i)),
                                          nullptr, nullptr);
            // A range of 0 to 10 makes single keys readable: from 0, Right gives 1 and End gives
            // 10.
            SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
            // The id passed here is the index CountWheel uses, so it must stay below the array's
            // size of 2.
            SetWindowSubclass(slider, CountWheel, static_cast<UINT_PTR>(i), 0);
        }
        CreateModernButton(window, 4020, L"Reset", 10, 100, 80, 30, false, 0);
    }
    bool OnOK(HWND, int) override
    {
        ++okCalls;
        return okResult;
    }
};

HWND Flyout()
{
    // Looked up afresh on each call, so it is null before the flyout opens and after it closes;
    // the tests wait on the first and assert the second.
    return ThreadWindow(kEnhanceFlyoutClass);
}

LRESULT Position(int id)
{
    return SendMessageW(GetDlgItem(Flyout(), id), TBM_GETPOS, 0, 0);
}

class FlyoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDarkUi(false);
        GetWindowRect(owner_.Handle(), &anchor_);
        // Makes a strip 40 wide and 60 high on the owner's bottom edge. An owner at 0,0 to 800,600
        // gives an anchor from 100,540 to 140,600.
        anchor_.top = anchor_.bottom - 60;
        anchor_.left += 100;
        anchor_.right = anchor_.left + 40;
    }
    bool Run(FlyoutProbe& flyout, UiScript& script)
    {
        // Must come before RunFlyout, which does not return until something closes the flyout.
        script.Start();
        return DialogWindow::RunFlyout(owner_.Handle(), anchor_, 300, 150, flyout);
    }
    // Declared first and therefore destroyed last, after the owner window.
    UiStateGuard guard_;
    OwnerWindow owner_;
    RECT anchor_{};
};

} // namespace

TEST_F(FlyoutTest, AFlyoutNeverActivatesAndEveryCloseGoesThroughOk)
{
    // Escape and Enter are both expected to accept, so each gets a new flyout and the same
    // asserts.
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        FlyoutProbe flyout;
        DWORD exStyle = 0;
        bool ownerEnabled = false, ownerForeground = false;
        RECT placed{};
        UiScript script;
        script.WaitFor([] { return Flyout() != nullptr && IsWindowVisible(Flyout()); }, "the flyout")
            .Then([&] {
                exStyle = static_cast<DWORD>(GetWindowLongPtrW(Flyout(), GWL_EXSTYLE));
                ownerEnabled = IsWindowEnabled(owner_.Handle()) != FALSE;
                ownerForeground = GetForegroundWindow() == owner_.Handle();
                GetWindowRect(Flyout(), &placed);
            })
            .Then([key] { PostKeyDown(Flyout(), key); });
        EXPECT_TRUE(Run(flyout, script));
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(flyout.okCalls, 1);
        EXPECT_EQ(flyout.result, 1);
        // Comparing against both bits fails if either is absent; a plain nonzero test would pass
        // with one.
        EXPECT_EQ(exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW), static_cast<DWORD>(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
        EXPECT_TRUE(ownerEnabled);
        EXPECT_TRUE(ownerForeground);
        EXPECT_EQ(placed.bottom, anchor_.top - 6);  // above the anchor, S(6) apart
        EXPECT_EQ(placed.right - placed.left, 300);
        EXPECT_EQ(Flyout(), nullptr);
    }
    FlyoutProbe refusing;
    // A refusal from OnOK does not hold the flyout open; it only changes the return value and the
    // result.
    refusing.okResult = false;
    UiScript script;
    script.WaitFor([] { return Flyout() != nullptr; }, "the flyout").Then([] { PostKeyDown(Flyout(), VK_ESCAPE); });
    EXPECT_FALSE(Run(refusing, script));
    EXPECT_EQ(refusing.result, 2);
    EXPECT_EQ(Flyout(), nullptr);
}

TEST_F(FlyoutTest, AClickOutsideReachesItsTargetAfterTheFlyoutCloses)
{
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool toFlyout;
    };
    const Case cases[] = {
        {"click on the owner", WM_LBUTTONDOWN, MK_LBUTTON, false},
        {"right click on the owner", WM_RBUTTONDOWN, MK_RBUTTON, false},
        {"a command to the owner", WM_COMMAND, 40026, false},
        {"Alt, for the owner's menu", WM_SYSKEYDOWN, VK_MENU, true},
        {"F10, for the owner's menu", WM_KEYDOWN, VK_F10, true},
    };
    for (const Case& c : cases) {
        // The owner lives for the whole test, so messages recorded for the previous row would
        // otherwise count for this one.
        owner_.seen.clear();
        FlyoutProbe flyout;
        UiScript script;
        script.WaitFor([] { return Flyout() != nullptr; }, "the flyout").Then([&] {
            // Posted rather than sent, so the message passes through the flyout's own loop before
            // any window procedure gets it.
            PostMessageW(c.toFlyout ? Flyout() : owner_.Handle(), c.message, c.wParam, MAKELPARAM(30, 30));
        });
        EXPECT_TRUE(Run(flyout, script)) << c.what;
        EXPECT_EQ(Flyout(), nullptr) << c.what;
        // The message may still be queued when Run returns, so the owner gets a moment to receive
        // it.
        PumpFor(30);
        bool delivered = false;
        for (const auto& seen : owner_.seen)
            if (seen.message == c.message && seen.wParam == c.wParam) {
                delivered = true;
                EXPECT_FALSE(seen.dialogOpen) << c.what << ": seen while the flyout was open";
            }
        EXPECT_TRUE(delivered) << c.what;
    }
}

TEST_F(FlyoutTest, KeysGoToTheTrackedControlAndTabMovesIt)
{
    FlyoutProbe flyout;
    // -1 lies outside the sliders' range, so a step that never ran cannot look like a position.
    LRESULT first = -1, second = -1, firstAfterTab = -1;
    UiScript script;
    script.WaitFor([] { return Flyout() != nullptr; }, "the flyout")
        .Then([] { PostKeyDown(Flyout(), VK_RIGHT); })
        .Then([] { PostKeyUp(Flyout(), VK_RIGHT); })
        .Then([&] { first = Position(4001); })
        .Type(VK_TAB)
        .Then([] { PostKeyDown(Flyout(), VK_END); })
        .Then([&] {
            // Both sliders are read after End: the second must have gone from 0 to 10 while the
            // first keeps the 1 that Right gave it.
            second = Position(4002);
            firstAfterTab = Position(4001);
        })
        .Then([] { PostKeyDown(Flyout(), VK_ESCAPE); });
    EXPECT_TRUE(Run(flyout, script));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 10);
    EXPECT_EQ(firstAfterTab, 1);
}

TEST_F(FlyoutTest, TheWheelOverASliderGoesToIt)
{
    FlyoutProbe flyout;
    g_wheelTurns[0] = g_wheelTurns[1] = 0;
    // Posts to the flyout itself, with the point in screen coordinates as WM_MOUSEWHEEL carries
    // it, so the flyout has to find the slider under the point. The WORD cast keeps the low 16
    // bits of the negative delta: -120 becomes 0xFF88.
    auto wheelAt = [](int id, int dx) {
        RECT slider{};
        GetWindowRect(GetDlgItem(Flyout(), id), &slider);
        const LPARAM point = MAKELPARAM((slider.left + slider.right) / 2 + dx, (slider.top + slider.bottom) / 2);
        PostMessageW(Flyout(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), point);
    };
    UiScript script;
    script.WaitFor([] { return Flyout() != nullptr; }, "the flyout")
        .Then([&] { wheelAt(4002, 0); })
        .Then([&] { wheelAt(4002, 250); })  // beside the sliders: dispatched to the flyout
        .Then([] { PostKeyDown(Flyout(), VK_ESCAPE); });
    EXPECT_TRUE(Run(flyout, script));
    // Two turns were posted but only the one over slider 4002 may be counted.
    EXPECT_EQ(g_wheelTurns[1], 1);
    EXPECT_EQ(g_wheelTurns[0], 0);
}

TEST_F(FlyoutTest, AnotherWindowInFrontClosesTheFlyout)
{
    OwnerWindow other(L"Another program", 50, 50, 200, 150);
    // Creating the second window may have brought it to the front, so the owner is put back before
    // the flyout opens.
    SetForegroundWindow(owner_.Handle());
    PumpFor(30);
    FlyoutProbe flyout;
    UiScript script;
    script.WaitFor([] { return Flyout() != nullptr; }, "the flyout").Then([&] { SetForegroundWindow(other.Handle()); });
    const DWORD start = GetTickCount();
    EXPECT_TRUE(Run(flyout, script));
    // Unsigned subtraction stays right even if the tick counter wraps between the two reads.
    EXPECT_LT(GetTickCount() - start, 3000u);
    EXPECT_EQ(flyout.okCalls, 1);
}

TEST_F(FlyoutTest, AQuitMessageEndsTheFlyoutAndIsPostedAgain)
{
    FlyoutProbe flyout;
    UiScript script;
    script.WaitFor([] { return Flyout() != nullptr; }, "the flyout").Then([] { PostQuitMessage(9); });
    EXPECT_TRUE(Run(flyout, script));
    EXPECT_EQ(Flyout(), nullptr);
    MSG message{};
    // Removing the quit message also keeps it from ending the message loop of a later test on this
    // thread.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 9u);
}
