/*
 * Drives real buttons and toggles inside an owner window with posted mouse and key messages, then
 * compares the commands the owner recorded with the number expected. Posted input takes effect
 * when the queue is pumped, so checks follow a PumpFor, while state queries are sent and answer at
 * once. The push button needs a press and a release that belong together; the toggle's mouse
 * handling looks at the release alone. The toggle's drawing is checked through captured pixels and
 * its geometry through plain numbers.
 */
#include "dialogs/controls/ModernButton.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Gives each test the light palette and an owner window of its own. Members are destroyed in
// reverse order, so guard_ outlives owner_ and the controls in it.
class ModernButtonTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    // Counts the commands from one control since the last Clear, whatever their notification code.
    int Notifications(int id)
    {
        int n = 0;
        for (const auto& c : Commands(owner_))
            n += c.first == id;
        return n;
    }
    void Clear() { owner_.seen.clear(); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

// Only the message and the key are filled in; the window, lParam and time stay zero.
MSG KeyMessage(UINT message, WPARAM key)
{
    MSG m{};
    m.message = message;
    m.wParam = key;
    return m;
}

} // namespace

TEST_F(ModernButtonTest, AClickIsAPressAndAReleaseInside)
{
    HWND button = CreateModernButton(owner_.Handle(), 10, L"Press", 20, 20, 100, 30, false, 0);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(WindowClass(button), kModernButtonClass);
    // The mask keeps the three styles under test, so other style bits may differ.
    EXPECT_EQ(GetWindowLongPtrW(button, GWL_STYLE) & (WS_CHILD | WS_VISIBLE | WS_TABSTOP),
              static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    struct Case {
        const char* what;
        POINT up;
        bool press;
        bool enabled;
        int clicks;
    };
    const Case cases[] = {
        {"press and release inside", {50, 15}, true, true, 1},
        {"released outside", {150, 15}, true, true, 0},
        {"released above", {50, -3}, true, true, 0},
        {"release without press", {50, 15}, false, true, 0},
        {"disabled", {50, 15}, true, false, 0},
    };
    for (const Case& c : cases) {
        // The cases share one button and one owner, so earlier commands must go before each count.
        Clear();
        EnableWindow(button, c.enabled);
        if (c.press)
            PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        // The messages are posted straight to the button, which bypasses the system's habit of not
        // sending mouse input to disabled windows; the button has to refuse them itself.
        // MAKELPARAM keeps the low 16 bits of each coordinate, so −3 arrives as 0xFFFD and is
        // above the button only if read as signed.
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(c.up.x, c.up.y));
        PumpFor(20);
        EXPECT_EQ(Notifications(10), c.clicks) << c.what;
        // Whatever the outcome, the button must not be left holding the capture, or it would go on
        // receiving the mouse input meant for other windows.
        EXPECT_NE(GetCapture(), button) << c.what;
    }
    // The last case left the button disabled. The focus is checked between press and release
    // because the press alone has to take it.
    EnableWindow(button, TRUE);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PumpFor(10);
    EXPECT_EQ(GetFocus(), button);
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    PumpFor(10);
}

TEST_F(ModernButtonTest, KeysActOnReleaseAndOnlyAfterTheirOwnPress)
{
    HWND button = CreateModernButton(owner_.Handle(), 11, L"Keys", 20, 20, 100, 30, true, 0);
    SetFocus(button);
    struct Case {
        const char* what;
        // The messages of one case in the order they are posted, each with its virtual key.
        std::vector<std::pair<UINT, WPARAM>> keys;
        int clicksAfterDown;
        int clicks;
    };
    // A click needs a key-up that matches the key that went down: three Space downs from
    // auto-repeat and one up make one click, while Space down followed by Enter up makes none.
    const Case cases[] = {
        {"Space", {{WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_SPACE}}, 0, 1},
        {"Enter", {{WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}}, 0, 1},
        {"auto-repeat", {{WM_KEYDOWN, VK_SPACE}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_SPACE}}, 0, 1},
        {"a stray key-up", {{WM_KEYUP, VK_RETURN}}, 0, 0},
        {"Space down, Enter up", {{WM_KEYDOWN, VK_SPACE}, {WM_KEYUP, VK_RETURN}}, 0, 0},
        {"another key", {{WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}}, 0, 0},
    };
    for (const Case& c : cases) {
        Clear();
        for (const auto& key : c.keys) {
            if (key.first == WM_KEYDOWN)
                PostKeyDown(button, key.second);
            else
                PostKeyUp(button, key.second);
        }
        PumpFor(20);
        EXPECT_EQ(Notifications(11), c.clicks) << c.what;
    }
    // Focus lost between press and release: nothing.
    Clear();
    PostKeyDown(button, VK_SPACE);
    // The press has to be handled before the focus moves. SetFocus acts at once, so without this
    // pump the posted key-down would still be queued and reach the button after it lost the focus.
    PumpFor(10);
    SetFocus(owner_.Handle());
    PostKeyUp(button, VK_SPACE);
    PumpFor(10);
    EXPECT_EQ(Notifications(11), 0);
    // Disabled: nothing.
    EnableWindow(button, FALSE);
    // As with the mouse, posting the keys directly reaches the disabled button, so its own check
    // is what is tested.
    PostKeyDown(button, VK_SPACE);
    PostKeyUp(button, VK_SPACE);
    PumpFor(10);
    EXPECT_EQ(Notifications(11), 0);
}

TEST_F(ModernButtonTest, DialogCodesClaimEnter)
{
    HWND plain = CreateModernButton(owner_.Handle(), 12, L"Plain", 20, 20, 100, 30, false, 0);
    HWND primary = CreateModernButton(owner_.Handle(), 13, L"Primary", 20, 60, 100, 30, true, 0);
    HWND toggle = CreateModernToggle(owner_.Handle(), 14, 20, 100, 46, 26, false, 0);
    MSG enter = KeyMessage(WM_KEYDOWN, VK_RETURN), tab = KeyMessage(WM_KEYDOWN, VK_TAB),
        space = KeyMessage(WM_KEYDOWN, VK_SPACE);
    // Asks as the dialog manager does: with the message being handled, or with a null lParam for a
    // general query about the control.
    auto code = [](HWND w, MSG* m) { return SendMessageW(w, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m)); };
    EXPECT_EQ(code(plain, nullptr), 0x2020);
    EXPECT_EQ(code(primary, nullptr), 0x2010);
    EXPECT_EQ(code(toggle, nullptr), DLGC_BUTTON);
    // DLGC_WANTMESSAGE is added for Enter alone and leaves the base code intact. It makes the
    // dialog manager hand the key to the focused control rather than press the default button,
    // while Tab and Space get the same answer as a general query.
    EXPECT_EQ(code(plain, &enter), 0x2020 | DLGC_WANTMESSAGE);
    EXPECT_EQ(code(primary, &enter), 0x2010 | DLGC_WANTMESSAGE);
    EXPECT_EQ(code(toggle, &enter), DLGC_BUTTON | DLGC_WANTMESSAGE);
    EXPECT_EQ(code(primary, &tab), 0x2010);
    EXPECT_EQ(code(plain, &space), 0x2020);
}

TEST_F(ModernButtonTest, TheToggleFlipsOnReleaseWithoutCapture)
{
    HWND toggle = CreateModernToggle(owner_.Handle(), 20, 20, 20, 46, 26, true, 0);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(toggle, GWL_STYLE) & WS_TABSTOP, WS_TABSTOP);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
    // A press alone does nothing; a release over it flips it even when the press was elsewhere.
    PostMessageW(toggle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PumpFor(20);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
    // With no capture, a release outside the toggle goes to another window, so the toggle sees
    // just the releases that happen over it.
    EXPECT_NE(GetCapture(), toggle);
    EXPECT_EQ(GetFocus(), toggle);
    PostMessageW(toggle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpFor(20);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // There is no press before this release, and it still flips the toggle back to checked.
    PostMessageW(toggle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PumpFor(20);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Two flips have been made so far, each with one command whose notification code is 0.
    EXPECT_EQ(Notifications(20), 2);
    for (const auto& c : Commands(owner_))
        EXPECT_EQ(c.second, 0);

    // Keys: once per press, on release.
    Clear();
    SetFocus(toggle);
    PostKeyDown(toggle, VK_SPACE);
    PumpFor(10);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The second key-up has no press left to match and is ignored. Space therefore flips to
    // unchecked once and Enter flips back, which gives two commands and a checked toggle at the
    // end.
    PostKeyUp(toggle, VK_SPACE);
    PostKeyUp(toggle, VK_SPACE);
    PostKeyDown(toggle, VK_RETURN);
    PostKeyUp(toggle, VK_RETURN);
    PumpFor(20);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Notifications(20), 2);

    // BM_SETCHECK sets it quietly.
    Clear();
    SendMessageW(toggle, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(Notifications(20), 0);
}

TEST_F(ModernButtonTest, ADisabledToggleIgnoresClicksAndKeysAndDrawsFaded)
{
    // The white background passed here is what the faded track is blended over in the calculation
    // further down.
    HWND toggle = CreateModernToggle(owner_.Handle(), 21, 20, 20, 46, 26, true, RGB(255, 255, 255));
    const Capture enabled = CaptureClient(toggle);
    EnableWindow(toggle, FALSE);
    PumpFor(20);
    const Capture disabled = CaptureClient(toggle);
    PostMessageW(toggle, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(toggle, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    PostKeyDown(toggle, VK_SPACE);
    PostKeyUp(toggle, VK_SPACE);
    PumpFor(20);
    EXPECT_EQ(SendMessageW(toggle, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(Notifications(21), 0);
    // The track's accent fill at alpha 105 over white: each channel 255 − (255 − c) × 105 / 255.
    const ToggleGeometry g = ComputeToggleGeometry(46, 26, true);
    // Samples the track at mid-height, 4 pixels in from its left end: (9, 13) for 46 × 26. The
    // knob of a checked toggle starts at 26.24, so it doesn't cover this point.
    const int x = static_cast<int>(g.trackX + 4), y = static_cast<int>(g.trackY + g.trackHeight / 2);
    const COLORREF accent = GetUiPalette(false).accent;
    EXPECT_EQ(enabled.Colour(x, y), accent);
    const COLORREF faded = disabled.Colour(x, y);
    // Goes through the three channels of the COLORREF. An accent channel of 0 would fade to 255 −
    // 255 × 105 / 255 = 150, and one of 255 would stay 255; the tolerance of 2 allows for rounding
    // in the blend.
    for (int shift : {0, 8, 16}) {
        const int c = (accent >> shift) & 0xFF;
        EXPECT_NEAR((faded >> shift) & 0xFF, 255 - (255 - c) * 105 / 255, 2) << shift;
    }
}

TEST(ToggleGeometry, TrackAndKnob)
{
    struct Case {
        int w, h;
        bool checked;
        float trackX, trackY, trackWidth, trackHeight, knobX, knobDiameter;
    };
    // The track is centred: for 46 × 26 that is (46 − 36) / 2 = 5 and (26 − 18) / 2 = 4. The knob
    // keeps the same gap on all sides, here (18 − 11.52) / 2 = 3.24, so it starts at 5 + 3.24 =
    // 8.24 unchecked and at 5 + 36 − 3.24 − 11.52 = 26.24 checked.
    const Case cases[] = {
        {46, 26, false, 5, 4, 36, 18, 8.24f, 11.52f},
        {46, 26, true, 5, 4, 36, 18, 26.24f, 11.52f},
        {40, 22, false, 4, 3, 32, 16, 7, 10},
        {40, 22, true, 4, 3, 32, 16, 23, 10},
        {20, 18, false, 2, 2, 16, 14, 5, 8},  // too narrow: the track is cut to w − 4
        {69, 39, false, 6.5f, 5.5f, 56, 28, 11.54f, 17.92f},
    };
    for (const Case& c : cases) {
        const ToggleGeometry g = ComputeToggleGeometry(c.w, c.h, c.checked);
        EXPECT_FLOAT_EQ(g.trackX, c.trackX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(g.trackY, c.trackY) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(g.trackWidth, c.trackWidth) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(g.trackHeight, c.trackHeight) << c.w << "x" << c.h;
        // The knob values are decimal fractions with no exact float form, so they get a wider
        // tolerance than the track values.
        EXPECT_NEAR(g.knobX, c.knobX, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(g.knobDiameter, c.knobDiameter, 1e-4) << c.w << "x" << c.h;
    }
}
