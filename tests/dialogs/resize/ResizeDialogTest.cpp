/*
 * Checks the resize dialog at two levels: its number rules as plain function calls, and the dialog
 * itself driven by simulated input. In the dialog tests a script is queued and started first, then
 * ShowResizeDialog blocks while the script's steps type, read the controls and close it. What the
 * steps read goes into locals of the test, which are compared after the call returns, together
 * with the request the dialog filled.
 */
#include "dialogs/resize/ResizeDialog.h"

#include <gtest/gtest.h>

#include <climits>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/kit/DialogWindow.h"
#include "dialogs/text/TextDialog.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Looked up afresh on each call, because the window exists only while ShowResizeDialog runs. Null
// means that it has closed, which the test of refused entries relies on.
HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

std::wstring Text(int id)
{
    return WindowTitle(GetDlgItem(Dialog(), id));
}

class ResizeDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    // Declared before the owner window, so it is destroyed after it.
    UiStateGuard guard_;
    OwnerWindow owner_;
};

} // namespace

TEST(ResizeRules, EntriesCouplingAndPresets)
{
    struct Parse {
        const wchar_t* text;
        int32_t value;
    };
    // Reading stops at the first character that is not a digit, so "12px" gives 12 and "-5" gives
    // 0. 2147483648 is one past the largest int32_t and is held at that limit instead of wrapping.
    for (const Parse& p : {Parse{L"400", 400}, Parse{L"", 0}, Parse{L"0", 0}, Parse{L"0012", 12},
                           Parse{L"2147483647", INT32_MAX}, Parse{L"2147483648", INT32_MAX},
                           Parse{L"9999999999999999999999999999999", INT32_MAX}, Parse{L"-5", 0}, Parse{L"12px", 12}})
        EXPECT_EQ(ParseResizeEntry(p.text), p.value) << std::wstring(p.text).size();
    EXPECT_EQ(ParseResizeEntry(nullptr), 0);

    // The ratio is width over height, and the flag tells whether the given side is the width: 400
    // / (800/600) = 300, and back, 300 * (800/600) = 400.
    EXPECT_EQ(CoupledSide(400, 800.0 / 600.0, true), 300);
    EXPECT_EQ(CoupledSide(300, 800.0 / 600.0, false), 400);
    EXPECT_EQ(CoupledSide(1, 1.0 / 3.0, false), 1);    // round(0.33) = 0, at least 1
    EXPECT_EQ(CoupledSide(3, 2.0, true), 2);           // 1.5 rounds away from zero
    EXPECT_EQ(CoupledSide(5, 1.0 / 3.0, false), 2);    // 1.67
    EXPECT_EQ(CoupledSide(INT32_MAX, 1.0 / 1000.0, true), INT32_MAX);  // saturated
    // 2147483647 * 0.75 = 1610612735.25, rounded down. The same number returns in the dialog test
    // with 31 digits.
    EXPECT_EQ(CoupledSide(INT32_MAX, 800.0 / 600.0, true), 1610612735);

    // The first argument is a percentage. 50 % of 1 is 0.5 and becomes 1, 75 % of 333 is 249.75
    // and becomes 250, 150 % of 333 is 499.5 and becomes 500.
    EXPECT_EQ(PresetSide(50, 1), 1);
    EXPECT_EQ(PresetSide(75, 333), 250);
    EXPECT_EQ(PresetSide(150, 333), 500);
    EXPECT_EQ(PresetSide(200, INT32_MAX), INT32_MAX);  // 64-bit product, saturated
    EXPECT_EQ(PresetSide(50, 3), 2);

    // 400 * 300 = 120000 pixels, shown as 0.12 MP. A new side of zero or less leaves just the
    // current size in the text.
    EXPECT_EQ(ResizePreviewText(800, 600, 400, 300), L"800 \u00D7 600  \u2192  400 \u00D7 300  (0.12 MP)");
    EXPECT_EQ(ResizePreviewText(800, 600, 0, 300), L"800 \u00D7 600");
    EXPECT_EQ(ResizePreviewText(800, 600, 400, -1), L"800 \u00D7 600");
    EXPECT_EQ(ResizePreviewText(6000, 4000, 6000, 4000), L"6000 \u00D7 4000  \u2192  6000 \u00D7 4000  (24.00 MP)");

    struct Accept {
        int32_t w, h;
        bool ok;
    };
    // Two limits apply: each side is at most 65535, and the area has its own bound. 32768 * 32767
    // passes while 32768 * 32768 = 2^30 pixels does not, though both sides are in range.
    for (const Accept& a : {Accept{1, 1, true}, Accept{0, 5, false}, Accept{5, 0, false}, Accept{65535, 1, true},
                            Accept{65536, 1, false}, Accept{1, 65536, false}, Accept{32768, 32767, true},
                            Accept{32768, 32768, false}, Accept{INT32_MAX, INT32_MAX, false}})
        EXPECT_EQ(ResizeAcceptable(a.w, a.h), a.ok) << a.w << " x " << a.h;
}

TEST_F(ResizeDialogTest, TypingAWidthFillsTheHeightAndThePreview)
{
    // Starts with values the dialog must replace: the test ends with 400, 300 and the toggle on.
    ResizeRequest request{0, 0, false};
    std::wstring height, preview, initialPreview;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] { initialPreview = Text(5004); })
        .Type(VK_TAB)  // the width, all of it selected
        .Type('4')
        .Type('0')
        .Type('0')
        .Then([&] {
            // Read before Return is typed, since the controls go away with the dialog.
            height = Text(5002);
            preview = Text(5004);
        })
        .Type(VK_RETURN);
    script.Start();
    EXPECT_TRUE(ShowResizeDialog(owner_.Handle(), 800, 600, request));
    EXPECT_EQ(initialPreview, L"800 \u00D7 600  \u2192  800 \u00D7 600  (0.48 MP)");
    EXPECT_EQ(height, L"300");
    EXPECT_EQ(preview, L"800 \u00D7 600  \u2192  400 \u00D7 300  (0.12 MP)");
    EXPECT_EQ(request.width, 400);
    EXPECT_EQ(request.height, 300);
    EXPECT_TRUE(request.keepAspect);
    // The steps refer to locals of this test, so the script has to be finished before they go out
    // of scope.
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ResizeDialogTest, WithoutTheToggleTheOtherEntryStays)
{
    ResizeRequest request;
    std::wstring height;
    UiScript script;
    // The third Tab lands on the toggle, which starts on, so Space turns it off. The width is then
    // selected in full, so that the 5 replaces 800 instead of being added to it; the height stays
    // at 600.
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_TAB)
        .Type(VK_TAB)
        .Type(VK_TAB)    // the toggle
        .Type(VK_SPACE)  // off
        .Then([] { SetFocus(GetDlgItem(Dialog(), 5001)); SendMessageW(GetDlgItem(Dialog(), 5001), EM_SETSEL, 0, -1); })
        .Type('5')
        .Then([&] { height = Text(5002); })
        .Type(VK_RETURN);
    script.Start();
    EXPECT_TRUE(ShowResizeDialog(owner_.Handle(), 800, 600, request));
    EXPECT_EQ(height, L"600");
    EXPECT_EQ(request.width, 5);
    EXPECT_EQ(request.height, 600);
    EXPECT_FALSE(request.keepAspect);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ResizeDialogTest, PresetsScaleTheCurrentSize)
{
    struct Case {
        int32_t w, h;
        int preset;  // 5010..5013
        int32_t newW, newH;
    };
    // The ids 5010 to 5013 stand for 50, 75, 150 and 200 %. Both sides are scaled and rounded on
    // their own: 3 × 5 at 150 % is 4.5 and 7.5, giving 5 × 8.
    for (const Case& c : {Case{1, 1, 5010, 1, 1}, Case{333, 333, 5011, 250, 250}, Case{800, 600, 5013, 1600, 1200},
                          Case{3, 5, 5012, 5, 8}}) {
        ResizeRequest request;
        UiScript script;
        // The focus leaves the preset before Return, as Enter on a focused button would press that
        // button. Were the second press to scale the entries, 800 × 600 would end at 3200 × 2400,
        // not 1600 × 1200.
        script.WaitForFocusIn(kDialogHostClass)
            .Then([&] { SetFocus(GetDlgItem(Dialog(), c.preset)); })
            .Type(VK_SPACE)
            // A second press still scales the current size, not the entries.
            .Type(VK_SPACE)
            .Then([] { SetFocus(GetDlgItem(Dialog(), 5001)); })
            .Type(VK_RETURN);
        script.Start();
        EXPECT_TRUE(ShowResizeDialog(owner_.Handle(), c.w, c.h, request));
        EXPECT_EQ(request.width, c.newW) << c.preset;
        EXPECT_EQ(request.height, c.newH) << c.preset;
        PumpUntil([&] { return script.Finished(); });
    }
}

TEST_F(ResizeDialogTest, AThinPictureKeepsItsRatio)
{
    // 1 × 3: ratio 1/3; a height of 1 gives a width of max(1, round(0.33)) = 1.
    ResizeRequest request;
    std::wstring width;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_TAB)
        .Type(VK_TAB)  // the height
        .Type('1')
        .Then([&] { width = Text(5001); })
        .Type(VK_RETURN);
    script.Start();
    EXPECT_TRUE(ShowResizeDialog(owner_.Handle(), 1, 3, request));
    EXPECT_EQ(width, L"1");
    EXPECT_EQ(request.width, 1);
    EXPECT_EQ(request.height, 1);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ResizeDialogTest, OkStaysOpenForEmptyHugeAndSaturatedEntries)
{
    struct Case {
        const char* what;
        std::wstring pasted;  // into the width, all selected; empty: the width is cleared
        std::wstring preview; // expected preview line afterwards (empty: not checked)
    };
    // 65536 breaks the side limit. 65535 / (800/600) = 49151.25 gives a height of 49151, so both
    // sides are in range and the area alone is refused.
    const Case cases[] = {
        {"an empty width", L"", L"800 \u00D7 600"},
        {"31 digits", std::wstring(31, L'9'), L""},
        {"65536", L"65536", L""},
        {"65535 coupled to 49151: over 4 GiB", L"65535", L""},
    };
    for (const Case& c : cases) {
        // 7 × 7 differs from the picture's 800 × 600, so the checks after Escape show that the
        // dialog wrote the request even though it was cancelled.
        ResizeRequest request{7, 7, false};
        bool open = false;
        std::wstring width, height, preview;
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass).Type(VK_TAB);
        if (c.pasted.empty())
            script.Type(VK_DELETE);
        else
            script.Then([&] {
                CopyTextToClipboard(owner_.Handle(), c.pasted);
                // Pasting brings the whole text in as one change, where typing would recalculate
                // the height after each digit.
                PostMessageW(GetDlgItem(Dialog(), 5001), WM_PASTE, 0, 0);
            });
        script.Type(VK_RETURN)
            .Then([&] {
                open = Dialog() != nullptr;
                width = Text(5001);
                height = Text(5002);
                preview = Text(5004);
            })
            .Type(VK_ESCAPE);
        script.Start();
        EXPECT_FALSE(ShowResizeDialog(owner_.Handle(), 800, 600, request)) << c.what;
        EXPECT_TRUE(open) << c.what;
        if (!c.preview.empty()) {
            EXPECT_EQ(preview, c.preview) << c.what;
        }
        if (c.pasted.size() == 31) {
            EXPECT_EQ(ParseResizeEntry(width.c_str()), INT32_MAX);
            EXPECT_EQ(height, L"1610612735");
        }
        // Cancelled: the request holds the current size the dialog pre-filled.
        EXPECT_EQ(request.width, 800) << c.what;
        EXPECT_EQ(request.height, 600) << c.what;
        PumpUntil([&] { return script.Finished(); });
    }
    // The largest side a JPEG holds passes when the picture stays small enough.
    ResizeRequest request;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_TAB)
        .Type(VK_TAB)
        .Type(VK_TAB)
        .Type(VK_SPACE)  // the toggle off
        .Then([&] {
            // With the toggle off, neither entry overwrites the other. 65535 × 1 meets both the
            // side limit and the area limit.
            SetDlgItemTextW(Dialog(), 5001, L"65535");
            SetDlgItemTextW(Dialog(), 5002, L"1");
        })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); });
    script.Start();
    EXPECT_TRUE(ShowResizeDialog(owner_.Handle(), 800, 600, request));
    EXPECT_EQ(request.width, 65535);
    EXPECT_EQ(request.height, 1);
}
