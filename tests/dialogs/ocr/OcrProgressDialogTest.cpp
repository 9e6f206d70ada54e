/*
 * Runs the recognition progress dialog against a scripted task and checks its texts, cancelling,
 * layout and return value. RunOcrProgressDialog blocks while the dialog is open, so each test
 * starts a UiScript first, and the script's steps read the window and steer the task during that
 * call. The task is the shared state: the dialog polls it to learn when to close and calls Cancel
 * on it, while the test sets its fields and reads its counters. Each test ends by pumping until
 * the script has finished.
 */
#include "dialogs/ocr/OcrProgressDialog.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/kit/DialogPlacement.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/dpi/WindowDpi.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

// A recognition the test steers: done when the test says so, or a while after a cancel.
class FakeTask : public OcrProgressTask {
public:
    // A cancelled task keeps running for a while: cancelled at tick 1000 with a delay of 300, it
    // reports true from tick 1300 on. Setting done ends it at the next poll, cancelled or not.
    bool Poll() override
    {
        ++polls;
        if (cancels > 0 && GetTickCount64() - cancelTick >= doneAfterCancelMs) {
            return true;
        }
        return done;
    }
    void Cancel() override
    {
        // Only the first call stamps the time, so a repeated cancel cannot postpone the end, yet
        // every call is counted and the tests can require exactly one.
        if (cancels++ == 0) {
            cancelTick = GetTickCount64();
        }
    }
    bool done = false;
    int cancels = 0;
    int polls = 0;
    ULONGLONG cancelTick = 0;
    ULONGLONG doneAfterCancelMs = 300;
};

class OcrProgressDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

}  // namespace

TEST_F(OcrProgressDialogTest, CancelSaysSoGreysTheButtonAndClosesOnceTheTaskIsDone)
{
    // The default delay of 300 ms keeps the dialog open after the click, long enough for the next
    // step to see the cancelling state.
    FakeTask task;
    std::wstring before, after;
    bool buttonEnabledAfter = true, openAfterCancel = false, ownerDisabled = false;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            before = WindowTitle(ChildWithId(Dialog(), kOcrProgressTextId));
            ownerDisabled = !IsWindowEnabled(owner_.Handle());
            // Sent, not posted, so the button has processed the click before this step ends.
            SendMessageW(ChildWithId(Dialog(), IDCANCEL, L"Button"), BM_CLICK, 0, 0);
        })
        .Then([&] {
            after = WindowTitle(ChildWithId(Dialog(), kOcrProgressTextId));
            buttonEnabledAfter = IsWindowEnabled(ChildWithId(Dialog(), IDCANCEL, L"Button")) != FALSE;
            openAfterCancel = Dialog() != nullptr;
        });
    script.Start();
    const ULONGLONG start = GetTickCount64();
    EXPECT_TRUE(RunOcrProgressDialog(owner_.Handle(), task));  // it ended because the task was done
    EXPECT_EQ(before, L"Recognizing text...");
    EXPECT_EQ(after, L"Cancelling recognition...");
    EXPECT_FALSE(buttonEnabledAfter);
    EXPECT_TRUE(openAfterCancel);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner_.Handle()));
    EXPECT_EQ(task.cancels, 1);
    // The start is taken before the dialog opens and the delay counts from the later cancel, so
    // the elapsed time cannot be shorter than the delay.
    EXPECT_GE(GetTickCount64() - start, task.doneAfterCancelMs);
    EXPECT_EQ(Dialog(), nullptr);
    // The steps refer to locals of this test, so the script has to be over before they go out of
    // scope.
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(OcrProgressDialogTest, EnterDoesNothingAndEscCancels)
{
    FakeTask task;
    // With no delay, the first poll after Escape already reports the task as done.
    task.doneAfterCancelMs = 0;
    bool openAfterEnter = false;
    int cancelsAfterEnter = -1;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_RETURN)
        .Then([] { PostKeyDown(ChildWithId(Dialog(), IDCANCEL, L"Button"), VK_RETURN); })
        .Then([] {})
        .Then([&] {
            // Enter has been tried both on the focused control and directly on the Cancel button;
            // the empty step before this one leaves a turn for it to take effect.
            openAfterEnter = Dialog() != nullptr;
            cancelsAfterEnter = task.cancels;
        })
        .Then([] { PostKeyDown(Dialog(), VK_ESCAPE); });
    script.Start();
    EXPECT_TRUE(RunOcrProgressDialog(owner_.Handle(), task));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(cancelsAfterEnter, 0);
    EXPECT_EQ(task.cancels, 1);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(OcrProgressDialogTest, ClosesByItselfWhenTheRecognitionEnds)
{
    FakeTask task;
    bool marquee = false;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            HWND bar = ChildWithId(Dialog(), 0, PROGRESS_CLASSW);
            marquee = bar != nullptr && (GetWindowLongPtrW(bar, GWL_STYLE) & PBS_MARQUEE) != 0;
            // Ends the task without a cancel, so the dialog has to notice through Poll and close
            // on its own.
            task.done = true;
        });
    script.Start();
    EXPECT_TRUE(RunOcrProgressDialog(owner_.Handle(), task));
    EXPECT_TRUE(marquee);
    EXPECT_EQ(task.cancels, 0);
    EXPECT_GE(task.polls, 1);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(OcrProgressDialogTest, AQuitEndsItWithFalse)
{
    FakeTask task;
    // If the quit leads to a cancel, the task ends at once and does not hold up the test.
    task.doneAfterCancelMs = 0;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass).Then([] { PostQuitMessage(4); });
    script.Start();
    EXPECT_FALSE(RunOcrProgressDialog(owner_.Handle(), task));
    MSG message{};
    // The quit must still be in the queue after the dialog returns; taking it out lets the pumping
    // below and later tests run normally.
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(OcrProgressDialogTest, LayoutInUnitsScaledAtScreenDpi)
{
    // 400 × 148 units; at 192 dpi every rectangle is exactly twice its unit size.
    FakeTask task;
    RECT client{}, text{}, bar{}, button{};
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass).Then([&] {
        client = ClientRectOf(Dialog());
        text = ChildRect(ChildWithId(Dialog(), kOcrProgressTextId));
        bar = ChildRect(ChildWithId(Dialog(), 0, PROGRESS_CLASSW));
        button = ChildRect(ChildWithId(Dialog(), IDCANCEL, L"Button"));
        // Set only after all rectangles are read, because the dialog closes once a poll sees it.
        task.done = true;
    });
    script.Start();
    RunOcrProgressDialog(owner_.Handle(), task);
    const double d = ModalScaleFactor(true, GetWindowDpi(owner_.Handle()), 1.0);
    // Adding 0.5 before the cast rounds to the nearest pixel: at a scale of 1.1, 148 units are
    // 162.8 and give 163.
    EXPECT_EQ(client.right, static_cast<LONG>(400 * d + 0.5));
    EXPECT_EQ(client.bottom, static_cast<LONG>(148 * d + 0.5));
    const struct {
        RECT actual;
        RECT units;
    } rows[] = {{text, {20, 20, 380, 60}}, {bar, {20, 66, 380, 84}}, {button, {300, 104, 380, 132}}};
    for (const auto& row : rows) {
        const RECT expected = ScaledChildRect(row.units, d);
        EXPECT_EQ(row.actual.left, expected.left);
        EXPECT_EQ(row.actual.top, expected.top);
        EXPECT_EQ(row.actual.right, expected.right);
        EXPECT_EQ(row.actual.bottom, expected.bottom);
        // Checks against plain doubling, independent of ScaledChildRect: the button's left edge
        // must be 600 and its bottom 264.
        if (GetWindowDpi(owner_.Handle()) == 192) {
            EXPECT_EQ(row.actual.left, 2 * row.units.left);
            EXPECT_EQ(row.actual.bottom, 2 * row.units.bottom);
        }
    }
    PumpUntil([&] { return script.Finished(); });
}
