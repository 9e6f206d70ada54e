/*
 * Checks the enhance dialog and its flyout by posting input to them and comparing slider
 * positions, value labels, preview calls and the returned record. Showing either one blocks until
 * it closes, so a test first builds a UiScript and starts it, and the steps then run while the
 * dialog is open. The steps store what they see in locals of the test, which are asserted after
 * the call returns. Those locals and the Recorder must outlive the steps that refer to them.
 */
#include "dialogs/enhance/EnhanceDialog.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Looked up anew on each call, because the window exists only while the Show call is running.
HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

HWND Flyout()
{
    return ThreadWindow(kEnhanceFlyoutClass);
}

// Holds a copy of the values, so later slider moves cannot change what was recorded; `at` is a
// GetTickCount reading in milliseconds.
struct Preview {
    EnhanceResult values;
    DWORD at;
};

// A preview callback that records what it was handed and when.
class Recorder {
public:
    // The returned callback captures `this`, so the Recorder has to outlive the dialog that calls
    // it.
    EnhancePreviewCallback Callback()
    {
        return [this](const EnhanceResult& values) {
            calls.push_back(Preview{values, GetTickCount()});
            return true;
        };
    }
    std::vector<Preview> calls;
};

bool Same(const EnhanceResult& a, const EnhanceResult& b)
{
    return a.brightness == b.brightness && a.colorful == b.colorful && a.sharpen == b.sharpen && a.softGlow == b.softGlow;
}

// The control must exist: a message sent to a null window returns 0, which reads the same as a
// slider at zero.
LRESULT Position(HWND root, int id)
{
    return SendMessageW(GetDlgItem(root, id), TBM_GETPOS, 0, 0);
}

// Members are destroyed in reverse order, so the owner window is gone before guard_ is destroyed.
class EnhanceDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

} // namespace

TEST(EnhanceRules, ValueTextsAndJumps)
{
    // Only a signed channel writes a plus, and zero carries no sign even there.
    EXPECT_EQ(EnhanceValueText(25, true), L"+25");
    EXPECT_EQ(EnhanceValueText(0, true), L"0");
    EXPECT_EQ(EnhanceValueText(-40, true), L"-40");
    EXPECT_EQ(EnhanceValueText(7, false), L"7");
    // Channel 10..210 over -100..100: the middle is 0, the ends clamp, the grab offset shifts.
    EXPECT_EQ(SliderJumpPosition(110, 0, 10, 210, -100, 100), 0);
    EXPECT_EQ(SliderJumpPosition(0, 0, 10, 210, -100, 100), -100);
    EXPECT_EQ(SliderJumpPosition(500, 0, 10, 210, -100, 100), 100);
    // 115 − 5 = 110 lies 100 into a channel 200 wide, so half of the 200-step range is added to
    // −100 and gives 0.
    EXPECT_EQ(SliderJumpPosition(115, 5, 10, 210, -100, 100), 0);
    EXPECT_EQ(SliderJumpPosition(60, 0, 10, 210, 0, 10), 3);  // MulDiv rounds: 50 × 10 / 200 = 2.5
    EXPECT_EQ(SliderJumpPosition(60, 0, 10, 10, 0, 10), 0);   // an empty channel gives the low end
}

TEST_F(EnhanceDialogTest, ABurstOfChangesGivesOnePreviewAfterItEnds)
{
    Recorder recorder;
    EnhanceResult values{};
    // Read one script step after the keys were posted, so it can only be later than the last
    // slider change, apart from tick granularity.
    DWORD lastKey = 0;
    size_t callsDuringBurst = 0;
    std::wstring label;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass).Type(VK_TAB);  // the brightness slider
    // Six auto-repeated key-downs, handled one after the other: each moves the slider and restarts
    // the preview timer.
    script.Then([&] {
              for (int i = 0; i < 6; ++i)
                  PostKeyDown(FocusedWindow(), VK_RIGHT);
          })
        .Then([&] {
            lastKey = GetTickCount();
            callsDuringBurst = recorder.calls.size();
        })
        .WaitFor([&] { return !recorder.calls.empty(); }, "the preview")
        .Then([&] { label = WindowTitle(GetDlgItem(Dialog(), kFirstValueLabel)); })
        .Then([] { PostKeyUp(FocusedWindow(), VK_RIGHT); })
        .Type(VK_RETURN);
    // The key-up is posted only once a preview has been seen, so that preview must come from the
    // timer and not from releasing the key.
    script.Start(15);
    EXPECT_TRUE(ShowEnhanceDialog(owner_.Handle(), recorder.Callback(), values));
    EXPECT_EQ(callsDuringBurst, 0u);
    // Counted after the dialog has closed, so this also shows that neither the key-up nor Enter
    // sent a second preview. It must be an ASSERT, because the next lines index the first call.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].values.brightness, 6);
    // 45 ms after the last change, which came before `lastKey` was read (a tick earlier at most).
    EXPECT_GE(recorder.calls[0].at - lastKey + 15, 40u);
    EXPECT_EQ(label, L"+6");
    EXPECT_TRUE(Same(values, EnhanceResult{6, 0, 0, 0}));
    // Enter closes the dialog on its key-down, so steps may still be waiting here. They refer to
    // this test's locals and have to run before it returns.
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(EnhanceDialogTest, ResetPreviewsZerosAtOnce)
{
    Recorder recorder;
    // All four values start away from zero, so the zeros seen later can only come from Reset.
    EnhanceResult values{30, -20, 4, 2};
    std::vector<LRESULT> positions;
    std::vector<std::wstring> labels;
    size_t callsRightAfter = 0;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([] { SetFocus(GetDlgItem(Dialog(), kEnhanceResetId)); })
        .Then([] { PostKeyDown(FocusedWindow(), VK_SPACE); })
        .Then([] { PostKeyUp(FocusedWindow(), VK_SPACE); })
        .Then([&] {
            // Read in the step right after Space is released, before a delayed preview could have
            // come.
            callsRightAfter = recorder.calls.size();
            // Relies on the four slider ids being consecutive, as the loop walks from the first to
            // the last; the value labels are counted up the same way.
            for (int id = kBrightnessSlider; id <= kSoftGlowSlider; ++id)
                positions.push_back(Position(Dialog(), id));
            for (int id = kFirstValueLabel; id < kFirstValueLabel + 4; ++id)
                labels.push_back(WindowTitle(GetDlgItem(Dialog(), id)));
        })
        .Type(VK_ESCAPE);
    script.Start();
    EXPECT_FALSE(ShowEnhanceDialog(owner_.Handle(), recorder.Callback(), values));
    EXPECT_EQ(callsRightAfter, 1u);  // within one tick, not 45 ms later
    // Still one after Escape: cancelling does not call the preview again with the old values.
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_TRUE(Same(recorder.calls[0].values, EnhanceResult{}));
    EXPECT_EQ(positions, (std::vector<LRESULT>{0, 0, 0, 0}));
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"0", L"0", L"0", L"0"}));
    // Cancelled: the record keeps what it had, although the preview showed zeros.
    EXPECT_TRUE(Same(values, EnhanceResult{30, -20, 4, 2}));
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(EnhanceDialogTest, TheDialogStartsFromTheRecordAndLaysOutItsRows)
{
    const UiMetrics metrics = GetUiMetrics(owner_.Handle());
    // Scales a layout length with the owner's metrics, so the expectations hold at whatever dpi
    // the test runs.
    auto S = [&](int n) { return ScaleMetric(metrics, n); };
    EnhanceResult values{25, -40, 3, 10};
    std::vector<std::wstring> labels;
    std::vector<LRESULT> positions, mins, maxes;
    RECT client{}, reset{};
    bool hasOk = false;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            client = ClientRectOf(Dialog());
            reset = ChildRect(GetDlgItem(Dialog(), kEnhanceResetId));
            // Searched by id and class together, so only a ModernButton with the OK id counts.
            hasOk = ChildWithId(Dialog(), IDOK, kModernButtonClass) != nullptr;
            for (int row = 0; row < 4; ++row) {
                HWND slider = GetDlgItem(Dialog(), kBrightnessSlider + row);
                positions.push_back(SendMessageW(slider, TBM_GETPOS, 0, 0));
                mins.push_back(SendMessageW(slider, TBM_GETRANGEMIN, 0, 0));
                maxes.push_back(SendMessageW(slider, TBM_GETRANGEMAX, 0, 0));
                labels.push_back(WindowTitle(GetDlgItem(Dialog(), kFirstValueLabel + row)));
            }
        })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); });
    script.Start();
    // A null callback is allowed: the dialog has to open and return its values without a preview.
    EXPECT_TRUE(ShowEnhanceDialog(owner_.Handle(), nullptr, values));
    EXPECT_EQ(client.right, S(400));
    EXPECT_EQ(client.bottom, S(244));
    EXPECT_EQ(reset.left, S(18));
    // The two lengths are scaled separately, since scaling their difference can land a pixel off.
    // At a factor of 1.25 they are 305 and 57.5, while 198 gives 247.5, and rounding the halves
    // makes the results differ.
    EXPECT_EQ(reset.top, S(244) - S(46));
    EXPECT_TRUE(hasOk);
    EXPECT_EQ(positions, (std::vector<LRESULT>{25, -40, 3, 10}));
    EXPECT_EQ(mins, (std::vector<LRESULT>{-100, -100, 0, 0}));
    EXPECT_EQ(maxes, (std::vector<LRESULT>{100, 100, 10, 10}));
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"+25", L"-40", L"3", L"10"}));
    // OK with untouched sliders returns the record unchanged, so loading and reading back lose
    // nothing.
    EXPECT_TRUE(Same(values, EnhanceResult{25, -40, 3, 10}));
}

TEST_F(EnhanceDialogTest, FlyoutSlidersJumpToAClickAndKeepTheGrabOffsetAtScreenDpi)
{
    const UiMetrics metrics = GetUiMetrics(owner_.Handle());
    auto S = [&](int n) { return ScaleMetric(metrics, n); };
    RECT anchor{};
    GetWindowRect(owner_.Handle(), &anchor);
    // Shrinks the owner's rectangle to 40 by 50 pixels at its bottom left corner, which serves as
    // the anchor. The top is derived from the bottom, so the bottom edge must stay as it was read.
    anchor.top = anchor.bottom - 50;
    anchor.right = anchor.left + 40;
    Recorder recorder;
    EnhanceResult values{};
    // The measured and expected values start out different, so a step that never ran cannot pass
    // as a match.
    LRESULT afterJump = -1, afterDrag = -1, expectedJump = -2, expectedDrag = -2;
    RECT reset{}, flyoutRect{};
    // Starts as true because the test expects false; a step that did not run would then be
    // noticed.
    bool hasOk = true;
    UiScript script;
    script.WaitFor([] { return Flyout() != nullptr && IsWindowVisible(Flyout()); }, "the flyout")
        .Then([&] {
            HWND slider = GetDlgItem(Flyout(), kColorfulSlider);
            reset = ChildRect(GetDlgItem(Flyout(), kEnhanceResetId));
            GetWindowRect(Flyout(), &flyoutRect);
            hasOk = ChildWithId(Flyout(), IDOK, kModernButtonClass) != nullptr;
            RECT thumb{}, channel{};
            SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
            SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
            // A RECT's right edge is exclusive, so the last channel pixel is one less. The max
            // keeps an empty channel from ending before it starts.
            const int right = std::max<int>(channel.left, channel.right - 1);
            // A click on the channel left of the thumb (at 0, the middle) jumps there.
            const int x = channel.left + (thumb.left - channel.left) / 3;
            const int y = (thumb.top + thumb.bottom) / 2;
            // With a channel of 10..210 and the thumb's left edge at 104, x is 10 + 94 / 3 = 41,
            // which maps to −100 + 31 = −69.
            expectedJump = SliderJumpPosition(x, 0, channel.left, right, -100, 100);
            PostMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            PostMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        })
        .Then([&] {
            HWND slider = GetDlgItem(Flyout(), kColorfulSlider);
            afterJump = SendMessageW(slider, TBM_GETPOS, 0, 0);
            RECT thumb{}, channel{};
            // Measured again because the jump has moved the thumb, and the drag must start on it.
            SendMessageW(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
            SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
            const int right = std::max<int>(channel.left, channel.right - 1);
            // A drag that starts 2 pixels right of the thumb's centre keeps that offset.
            const int grab = 2;
            const int start = (thumb.left + thumb.right) / 2 + grab, y = (thumb.top + thumb.bottom) / 2;
            const int end = start + (right - channel.left) / 4;
            // The drag covers a quarter of the channel, so it adds about 50 of the 200 steps. In a
            // channel of 10..210 with the thumb centred at 41, start is 43 and end is 93; less the
            // grab of 2 that is 91, or −19.
            expectedDrag = SliderJumpPosition(end, grab, channel.left, right, -100, 100);
            PostMessageW(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start, y));
            PostMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((start + end) / 2, y));
            PostMessageW(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end, y));
            PostMessageW(slider, WM_LBUTTONUP, 0, MAKELPARAM(end, y));
        })
        .Then([&] { afterDrag = Position(Flyout(), kColorfulSlider); })
        .WaitFor([&] { return !recorder.calls.empty(); }, "the preview")
        .Then([] { PostKeyDown(Flyout(), VK_RETURN); });
    script.Start();
    EXPECT_TRUE(ShowEnhanceFlyout(owner_.Handle(), anchor, recorder.Callback(), values));
    EXPECT_EQ(afterJump, expectedJump);
    // The expected position comes from the function the slider code shares, so this checks the
    // direction independently.
    EXPECT_LT(afterJump, 0);
    EXPECT_EQ(afterDrag, expectedDrag);
    EXPECT_GT(afterDrag, afterJump);
    // The flyout has no OK button, yet Enter still accepts the values.
    EXPECT_FALSE(hasOk);
    // Reset is placed from the right edge here, at 298 when nothing is scaled, whereas the dialog
    // puts it at S(18) on the left.
    EXPECT_EQ(reset.left, S(400) - S(18) - S(84));
    // This measures the whole window, not the client area as in the dialog test, so the flyout may
    // not grow by a frame.
    EXPECT_EQ(flyoutRect.right - flyoutRect.left, S(400));
    EXPECT_EQ(flyoutRect.bottom - flyoutRect.top, S(244));
    // Enter closes through OK: the record holds the final values, and the last preview had them.
    EXPECT_EQ(values.colorful, afterDrag);
    ASSERT_FALSE(recorder.calls.empty());
    EXPECT_EQ(recorder.calls.back().values.colorful, afterDrag);
    PumpUntil([&] { return script.Finished(); });
}
