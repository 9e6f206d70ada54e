/*
 * Tests the drop-down combo through the standard CB_ messages, posted input and a look at its
 * internal state. While the list is open, keys move a hot row, and the selection changes only when
 * that row is committed; while it is closed, keys move the selection directly. Commands recorded
 * by the owner show which changes are announced: those made by the user, not those made by
 * messages. The last test checks the placement, scrolling and hit-test rules as plain functions,
 * without a window.
 */
#include "dialogs/controls/ModernCombo.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ControlSupport.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/dpi/UiFonts.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Reaches the data the control keeps for its window. Tests hold this pointer across opening and
// closing the list, so it belongs to the combo and not to the popup.
ModernComboData* State(HWND combo)
{
    return controls::Data<ModernComboData>(combo);
}

HWND MakeCombo(HWND parent, int count, int selected, int id = 30)
{
    // Fills the combo through its messages; a selection of −1 leaves nothing selected. Each
    // temporary string lives until its SendMessageW call returns, which is long enough because a
    // sent message is handled before the return.
    HWND combo = CreateModernCombo(parent, id, 20, 20, 200, 30, 0);
    for (int i = 0; i < count; ++i)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>((L"Item " + std::to_wstring(i)).c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    return combo;
}

// Counts the selection changes announced by one combo and ignores its other notifications. The
// tests here don't clear the record, so the expected numbers add up over a whole test.
int SelectionChanges(const OwnerWindow& owner, int id)
{
    int n = 0;
    for (const auto& c : Commands(owner))
        n += c.first == id && c.second == CBN_SELCHANGE;
    return n;
}

// Gives each test the light palette and a new owner window, so no commands carry over between
// tests.
class ModernComboTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

} // namespace

TEST_F(ModernComboTest, TheListOpensOnTheSelectionAndKeysMoveItsHotRow)
{
    HWND combo = MakeCombo(owner_.Handle(), 20, 15);
    SetFocus(combo);
    ASSERT_EQ(SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0), 1);
    ModernComboData* state = State(combo);
    ASSERT_TRUE(state->dropped);
    ASSERT_NE(ThreadWindow(kModernComboPopupClass), nullptr);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), 1);
    // Eight rows are visible, and the list opens with the selection on the last of them: 15 − 7 =
    // 8.
    EXPECT_EQ(state->firstRow, 8);
    EXPECT_EQ(state->hot, 15);
    // The capture brings clicks outside the popup to it, so that it can close. WS_EX_NOACTIVATE
    // keeps it from being activated by a click, which leaves the focus, and so the keys, with the
    // combo.
    EXPECT_EQ(GetCapture(), state->popup);
    EXPECT_EQ(GetWindowLongPtrW(state->popup, GWL_EXSTYLE) & (WS_EX_NOACTIVATE | WS_EX_TOPMOST),
              static_cast<LONG_PTR>(WS_EX_NOACTIVATE | WS_EX_TOPMOST));

    PostKeyDown(combo, VK_END);
    PumpFor(20);
    EXPECT_EQ(state->hot, 19);
    // Row 19 must be the last of eight visible rows: 19 − 7 = 12.
    EXPECT_EQ(state->firstRow, 12);
    PostKeyDown(combo, VK_DOWN);
    PumpFor(20);
    // Down on the last row stays there instead of wrapping round to the first.
    EXPECT_EQ(state->hot, 19);
    PostKeyDown(combo, VK_HOME);
    PumpFor(20);
    EXPECT_EQ(state->hot, 0);
    EXPECT_EQ(state->firstRow, 0);
    PostKeyDown(combo, VK_DOWN);
    PostKeyDown(combo, VK_DOWN);
    PumpFor(20);
    EXPECT_EQ(state->hot, 2);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 15);  // not committed yet
    EXPECT_EQ(SelectionChanges(owner_, 30), 0);
    PostKeyDown(combo, VK_RETURN);
    // The hot row moved several times, but the commit makes one change, from 15 to 2, and so one
    // notification.
    PumpFor(20);
    EXPECT_FALSE(state->dropped);
    EXPECT_EQ(ThreadWindow(kModernComboPopupClass), nullptr);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SelectionChanges(owner_, 30), 1);

    // Escape closes without committing; so does committing the selection itself.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    PostKeyDown(combo, VK_DOWN);
    PostKeyDown(combo, VK_ESCAPE);
    PumpFor(20);
    EXPECT_FALSE(state->dropped);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The list opened with the hot row on the selection, so Space commits row 2 over row 2. The
    // list closes, and the count stays at 1 because nothing changed.
    PostKeyDown(combo, VK_SPACE);
    PumpFor(20);
    EXPECT_FALSE(state->dropped);
    EXPECT_EQ(SelectionChanges(owner_, 30), 1);
}

TEST_F(ModernComboTest, ClosedKeysMoveTheSelectionAndNotify)
{
    HWND combo = MakeCombo(owner_.Handle(), 4, -1);
    SetFocus(combo);
    struct Step {
        WPARAM key;
        int selection;
        int changes;
    };
    // Each step gives the key, the selection after it and the running number of notifications. Up
    // with nothing selected does nothing, and Down from there picks row 0. Keys that run into
    // either end, such as Up on 0 or Down on 3, leave both numbers as they were.
    const Step steps[] = {{VK_UP, -1, 0}, {VK_DOWN, 0, 1}, {VK_UP, 0, 1}, {VK_END, 3, 2},
                          {VK_DOWN, 3, 2}, {VK_HOME, 0, 3}, {VK_DOWN, 1, 4}, {'X', 1, 4}};
    for (const Step& s : steps) {
        PostKeyDown(combo, s.key);
        PumpFor(15);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), s.selection) << s.key;
        EXPECT_EQ(SelectionChanges(owner_, 30), s.changes) << s.key;
    }
    // Space and F4 open it; F4 again closes.
    PostKeyDown(combo, VK_SPACE);
    PumpFor(15);
    EXPECT_TRUE(State(combo)->dropped);
    PostKeyDown(combo, VK_F4);
    PumpFor(15);
    EXPECT_FALSE(State(combo)->dropped);
    // This is Alt+Down: bit 29 of lParam says that Alt is held, and the low bits give a repeat
    // count of 1.
    PostMessageW(combo, WM_SYSKEYDOWN, VK_DOWN, 1 | (1 << 29));
    PumpFor(15);
    EXPECT_TRUE(State(combo)->dropped);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(State(combo)->dropped);
}

TEST_F(ModernComboTest, SelectionMessages)
{
    HWND combo = MakeCombo(owner_.Handle(), 3, 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    // With three items the last index is 2. An index out of range clears the selection as well as
    // returning −1, so the earlier selection of 1 is gone.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 3, 0), -1);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-5), 0), -1);
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 2, 0), 2);
    // The return value is the index of the new item, which is 3 after the three existing ones.
    EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Four")), 3);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Emptying the combo has to close the open list too, because the rows it shows no longer
    // exist.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_FALSE(State(combo)->dropped);
    EXPECT_EQ(ThreadWindow(kModernComboPopupClass), nullptr);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), -1);
    // Without items nothing opens and keys go by.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_FALSE(State(combo)->dropped);
    // Selecting, adding and resetting by message announces nothing; the owner made those changes
    // itself.
    EXPECT_EQ(SelectionChanges(owner_, 30), 0);
}

TEST_F(ModernComboTest, ClicksOutsideTheRowsCloseWithoutCommitting)
{
    HWND combo = MakeCombo(owner_.Handle(), 3, 1);
    ModernComboData* state = State(combo);
    // The same scaled 4-pixel pad as in the popup's layout, so that the click positions below hold
    // at other DPI settings.
    const int pad = ScaleMetric(GetUiMetrics(combo), 4);
    struct Case {
        const char* what;
        int place;  // 0 above the popup, 1 in its bottom pad below the last row, 2 on row 2
        int selection;
    };
    for (const Case& c : {Case{"outside the popup", 0, 1}, Case{"below the last row", 1, 1}, Case{"on row 2", 2, 2}}) {
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(state->dropped) << c.what;
        const RECT popup = ClientRectOf(state->popup);
        // The row height is worked out from the popup itself: a client height of 92 with a pad of
        // 4 gives (92 − 8) / 3 = 28. The middle of row 2 is then 4 + 56 + 14 = 74, and the last
        // pixel, 91, lies in the bottom pad.
        const int row = (popup.bottom - 2 * pad) / 3;
        const int y = c.place == 0 ? -20 : (c.place == 1 ? popup.bottom - 1 : pad + 2 * row + row / 2);
        // The coordinates are relative to the popup, so −20 is above it. The casts keep its 16-bit
        // pattern, which has to be read back as a signed value.
        PostMessageW(state->popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, static_cast<WORD>(static_cast<short>(y))));
        PumpFor(20);
        EXPECT_FALSE(state->dropped) << c.what;
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selection) << c.what;
    }
    // A right click closes it too.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    PostMessageW(state->popup, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 10));
    PumpFor(20);
    EXPECT_FALSE(state->dropped);
    // Of the three left clicks and the right click, only the one on row 2 changed the selection.
    EXPECT_EQ(SelectionChanges(owner_, 30), 1);
    // Losing the focus closes it.
    SetFocus(combo);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // SetFocus sends the loss of focus to the combo before it returns, so the list is already
    // closed without a pump.
    SetFocus(owner_.Handle());
    EXPECT_FALSE(state->dropped);
}

TEST_F(ModernComboTest, ADisabledComboIgnoresKeysAndClicks)
{
    HWND combo = MakeCombo(owner_.Handle(), 3, 1);
    EnableWindow(combo, FALSE);
    // Posting directly reaches the combo although it is disabled, so the combo itself has to
    // ignore the input.
    PostKeyDown(combo, VK_DOWN);
    PostKeyDown(combo, VK_F4);
    PostMessageW(combo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PumpFor(20);
    EXPECT_FALSE(State(combo)->dropped);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
}

TEST_F(ModernComboTest, EscapeInADialogClosesTheOpenListFirst)
{
    // A minimal dialog with one combo. It keeps the handle so that the script can reach the
    // control while the dialog is open.
    class ComboDialog : public DialogWindow {
    public:
        HWND combo = nullptr;
        void BuildControls(HWND window) override
        {
            combo = MakeCombo(window, 4, 0, 7130);
            SetFocus(combo);
        }
    } dialog;
    dialog.scaleChildren = false;
    // Both flags start at the opposite of what is expected, so the test fails if the step that
    // sets them doesn't run.
    bool openAfterFirst = true, dialogAfterFirst = false;
    UiScript script;
    // DoModal doesn't return until the dialog has closed, so the steps are prepared first and run
    // while it is open. The first Escape must close just the list, and the second one ends the
    // dialog.
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] { SetFocus(dialog.combo); })
        .Then([&] { SendMessageW(dialog.combo, CB_SHOWDROPDOWN, TRUE, 0); })
        .Type(VK_ESCAPE)
        .Then([&] {
            openAfterFirst = State(dialog.combo)->dropped;
            dialogAfterFirst = ThreadWindow(kDialogHostClass) != nullptr;
        })
        .Type(VK_ESCAPE);
    script.Start();
    EXPECT_FALSE(DialogWindow::DoModal(owner_.Handle(), L"Combo", 300, 100, dialog));
    EXPECT_FALSE(openAfterFirst);
    EXPECT_TRUE(dialogAfterFirst);
    // The steps refer to local variables of this test, so the script has to be finished before
    // they go out of scope.
    PumpUntil([&] { return script.Finished(); });
}

TEST(ComboRules, PlacementAndRows)
{
    const RECT work{0, 0, 1280, 760};
    // Below the combo when it fits; above near the bottom; below again when neither fits.
    const RECT below = ComboPopupRect(RECT{100, 100, 300, 130}, work, 200, 240, 3);
    EXPECT_EQ(below.top, 133);
    const RECT above = ComboPopupRect(RECT{100, 700, 300, 730}, work, 200, 240, 3);
    EXPECT_EQ(above.top, 700 - 3 - 240);
    const RECT neither = ComboPopupRect(RECT{100, 200, 300, 230}, RECT{0, 0, 1280, 300}, 200, 240, 3);
    EXPECT_EQ(neither.top, 233);
    // The popup is moved sideways to stay in the work area: 1280 − 200 = 1080 at the right edge,
    // and 0 at the left.
    const RECT right = ComboPopupRect(RECT{1200, 100, 1400, 130}, work, 200, 240, 3);
    EXPECT_EQ(right.left, 1080);
    const RECT left = ComboPopupRect(RECT{-50, 100, 150, 130}, work, 200, 240, 3);
    EXPECT_EQ(left.left, 0);

    // With eight visible rows, the first one is the selection minus 7 and not less than 0: 15
    // gives 8, 8 gives 1, and 7 or no selection gives 0.
    EXPECT_EQ(ComboFirstRowOnOpen(15, 20), 8);
    EXPECT_EQ(ComboFirstRowOnOpen(7, 20), 0);
    EXPECT_EQ(ComboFirstRowOnOpen(8, 20), 1);
    EXPECT_EQ(ComboFirstRowOnOpen(19, 20), 12);
    EXPECT_EQ(ComboFirstRowOnOpen(-1, 20), 0);
    EXPECT_EQ(ComboFirstRowOnOpen(3, 4, 4), 0);
    // Rows 8 to 15 are in view. Row 19 is below them and becomes the last visible row, row 3 is
    // above them and becomes the first, and row 10 needs no scrolling.
    EXPECT_EQ(ComboKeepVisible(19, 8), 12);
    EXPECT_EQ(ComboKeepVisible(3, 8), 3);
    EXPECT_EQ(ComboKeepVisible(10, 8), 8);

    // Rows of 28 pixels under a 4-pixel pad, three items, the list 92 pixels high.
    EXPECT_EQ(ComboPopupRowAt(3, 4, 28, 0, 3, 92), -1);
    EXPECT_EQ(ComboPopupRowAt(4, 4, 28, 0, 3, 92), 0);
    // The row is (60 − 4) / 28 = 2, while y = 88 would give row 3, which doesn't exist. The last
    // case starts at row 5, so its top row is reported as 5.
    EXPECT_EQ(ComboPopupRowAt(60, 4, 28, 0, 3, 92), 2);
    EXPECT_EQ(ComboPopupRowAt(88, 4, 28, 0, 3, 92), -1);  // the bottom pad, past the last row
    EXPECT_EQ(ComboPopupRowAt(10, 4, 28, 5, 20, 236), 5);
}
