/*
 * Tests the theme chooser in its two shapes, a modal dialog and a flyout placed by an anchor
 * rectangle, along with the plain functions behind its colour grid. A UiScript is started first
 * and then acts while ShowThemeDialog or ShowThemeFlyout blocks; its steps look the windows up
 * afresh by class and leave their findings in locals. Applied records each live change, so the
 * tests can compare those with what ends up in the caller's ThemeConfig. The dialog updates that
 * record only when confirmed, while the flyout's choice stays in it even after Escape.
 */
#include "dialogs/theme/ThemeDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/ModernCombo.h"
#include "dialogs/kit/DialogWindow.h"
#include "dialogs/theme/ThemeGrid.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

HWND ThemeFlyout()
{
    return ThreadWindow(kThemeFlyoutClass);
}

HWND ColourPicker()
{
    // #32770 is the class Windows gives its standard dialog boxes, so this finds any such box on
    // the thread; the program's own dialog is looked up by kDialogHostClass instead.
    return ThreadWindow(L"#32770");
}

HWND Grid(HWND root)
{
    return GetDlgItem(root, kThemeGridId);
}

HWND Combo(HWND root)
{
    return GetDlgItem(root, kThemeModeComboId);
}

int GridSelection(HWND root)
{
    // Reads the selection straight from the data attached to the grid control; -1 means that no
    // cell shows a check.
    return controls::Data<ThemeGridData>(Grid(root))->selected;
}

// Client point at the centre of a grid cell.
LPARAM CellPoint(HWND root, int cell)
{
    const ThemeGridData* data = controls::Data<ThemeGridData>(Grid(root));
    // Cells are numbered row by row, five to a row. Cell 13 is column 3, row 2: with cells of 46 ×
    // 30 and a gap of 6 its centre is x = 3 * 52 + 23 = 179, y = 2 * 36 + 15 = 87.
    const int x = (cell % 5) * (data->cellWidth + data->gap) + data->cellWidth / 2;
    const int y = (cell / 5) * (data->cellHeight + data->gap) + data->cellHeight / 2;
    return MAKELPARAM(x, y);
}

class Applied {
public:
    ThemeApplyCallback Callback()
    {
        // The callback holds a pointer to this object, so the Applied must outlive the dialog or
        // flyout it is handed to.
        return [this](const ThemeConfig& config) { calls.push_back(config); };
    }
    std::vector<ThemeConfig> calls;
};

class ThemeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDarkUi(false);
        GetWindowRect(owner_.Handle(), &anchor_);
        // Cuts the owner's screen rectangle down to a box 32 wide and 40 high on its bottom edge,
        // starting 200 from its left. The left edge has to move before the right one is derived
        // from it.
        anchor_.top = anchor_.bottom - 40;
        anchor_.left += 200;
        anchor_.right = anchor_.left + 32;
    }
    UiStateGuard guard_;
    OwnerWindow owner_;
    RECT anchor_{};
};

} // namespace

TEST(ThemeGridRules, CellsMovesChecksAndSelection)
{
    // Cells of 46 × 30, 6 apart.
    EXPECT_EQ(ThemeGridHitTest(0, 0, 46, 30, 6), 0);
    // Pixel 45 is the last one inside cell 0; 46 to 51 belong to the gap, and cell 1 starts at 52.
    EXPECT_EQ(ThemeGridHitTest(45, 29, 46, 30, 6), 0);
    EXPECT_EQ(ThemeGridHitTest(46, 10, 46, 30, 6), -1);  // the gap
    EXPECT_EQ(ThemeGridHitTest(52, 10, 46, 30, 6), 1);
    EXPECT_EQ(ThemeGridHitTest(10, 33, 46, 30, 6), -1);
    // The very last pixel of the grid: column 4 starts at 208 and row 4 at 144, and 4 * 5 + 4
    // gives cell 24.
    EXPECT_EQ(ThemeGridHitTest(4 * 52 + 45, 4 * 36 + 29, 46, 30, 6), 24);
    // x = 260 would be a sixth column; it must miss rather than wrap round to cell 5 in the next
    // row.
    EXPECT_EQ(ThemeGridHitTest(5 * 52, 0, 46, 30, 6), -1);
    EXPECT_EQ(ThemeGridHitTest(-1, 0, 46, 30, 6), -1);

    // A move that would leave the grid gives -1 instead of the old cell. Left and Right step by 1
    // within a row, Up and Down by 5, so 3 goes down to 8 and 19 to 24.
    EXPECT_EQ(ThemeGridMove(0, VK_LEFT), -1);
    EXPECT_EQ(ThemeGridMove(0, VK_RIGHT), 1);
    EXPECT_EQ(ThemeGridMove(4, VK_RIGHT), -1);  // within the row
    EXPECT_EQ(ThemeGridMove(5, VK_LEFT), -1);
    EXPECT_EQ(ThemeGridMove(3, VK_UP), -1);
    EXPECT_EQ(ThemeGridMove(3, VK_DOWN), 8);
    EXPECT_EQ(ThemeGridMove(19, VK_DOWN), 24);
    EXPECT_EQ(ThemeGridMove(20, VK_DOWN), -1);

    EXPECT_EQ(ThemeCheckColor(0xFFFFFF), 0x1A1A1Au);
    EXPECT_EQ(ThemeCheckColor(0x202020), RGB(255, 255, 255));
    // The switch lies between these two greys: 140 still gets the dark check mark, 139 already the
    // white one.
    EXPECT_EQ(ThemeCheckColor(RGB(140, 140, 140)), 0x1A1A1Au);
    EXPECT_EQ(ThemeCheckColor(RGB(139, 139, 139)), RGB(255, 255, 255));

    // A custom colour equal to a preset shows that preset's check; others show none.
    EXPECT_EQ(ThemeGridSelection(ThemeConfig{3, 0x4463D8}), 13);
    EXPECT_EQ(ThemeGridSelection(ThemeConfig{3, 0x123456}), -1);
    // The same colour as preset 13, but a stored colour counts only in mode 3, so no cell is
    // checked.
    EXPECT_EQ(ThemeGridSelection(ThemeConfig{2, 0x4463D8}), -1);
    EXPECT_EQ(ThemeGridSelection(ThemeConfig{3, 0xFFFFFF}), 0);
    EXPECT_EQ(kThemePresetColors[23], 0x202020u);
    EXPECT_EQ(kThemePresetColors[12], 0xB8F0FAu);
}

TEST_F(ThemeDialogTest, APresetInDarkModeSwitchesToCustom)
{
    // Mode 2 with a stored colour: the grid starts with no check, and choosing a preset must
    // change both fields.
    ThemeConfig config{2, 0x123456};
    Applied applied;
    int comboAfter = -1, selectionBefore = 0, selectionAfter = -1;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            selectionBefore = GridSelection(Dialog());
            // The results are read in the following step, once the dialog has had the chance to
            // handle the click.
            PostClick(Grid(Dialog()), LOWORD(CellPoint(Dialog(), 13)), HIWORD(CellPoint(Dialog(), 13)));
        })
        .Then([&] {
            comboAfter = static_cast<int>(SendMessageW(Combo(Dialog()), CB_GETCURSEL, 0, 0));
            selectionAfter = GridSelection(Dialog());
        })
        .Type(VK_RETURN);
    script.Start();
    EXPECT_TRUE(ShowThemeDialog(owner_.Handle(), config, applied.Callback()));
    EXPECT_EQ(selectionBefore, -1);
    EXPECT_EQ(selectionAfter, 13);
    EXPECT_EQ(comboAfter, 3);
    // Clicking the cell applies the theme at once; the Enter that confirms the dialog does not
    // apply it a second time.
    ASSERT_EQ(applied.calls.size(), 1u);
    EXPECT_EQ(applied.calls[0].mode, 3);
    EXPECT_EQ(applied.calls[0].customColor, 0x4463D8u);
    EXPECT_EQ(config.mode, 3);
    EXPECT_EQ(config.customColor, 0x4463D8u);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ThemeDialogTest, CancelAfterLiveChangesLeavesTheRecord)
{
    // Right and Enter in the grid pick preset 1 and set mode 3. In the combo Down has nowhere to
    // go from there, and Up moves to mode 2, so two changes are applied before Escape.
    ThemeConfig config{1, 0xFFFFFF};
    Applied applied;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_TAB)    // the grid
        .Type(VK_RIGHT)
        .Type(VK_RETURN) // chooses cell 1: Enter belongs to the grid here
        .Type(VK_TAB)    // the combo
        .Type(VK_DOWN)   // Custom -> past the end: nothing; Up then
        .Type(VK_UP)
        .Type(VK_ESCAPE);
    script.Start();
    EXPECT_FALSE(ShowThemeDialog(owner_.Handle(), config, applied.Callback()));
    // Two calls, not three: pressing Down on the last entry must not report a change.
    ASSERT_EQ(applied.calls.size(), 2u);
    EXPECT_EQ(applied.calls[0].mode, 3);
    EXPECT_EQ(applied.calls[0].customColor, kThemePresetColors[1]);
    EXPECT_EQ(applied.calls[1].mode, 2);
    // The live changes went through the callback only; the caller's record still has its starting
    // values after the cancel.
    EXPECT_EQ(config.mode, 1);
    EXPECT_EQ(config.customColor, 0xFFFFFFu);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ThemeDialogTest, TheColourPickerCancelledAndConfirmed)
{
    for (const bool confirm : {false, true}) {
        ThemeConfig config{2, 0x00336699};
        Applied applied;
        bool pickerOpen = false;
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass)
            .Type(VK_TAB)
            .Then([] {
                // Four steps down and four to the right lead from cell 0 to cell 24, the last one,
                // which opens the colour picker instead of standing for a preset.
                for (WPARAM key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT})
                    PostKeyDown(FocusedWindow(), key);
            })
            .Type(VK_RETURN)  // the "..." cell
            .WaitFor([] { return ColourPicker() != nullptr && IsWindowVisible(ColourPicker()); }, "the colour picker")
            .Then([&] {
                pickerOpen = true;
                // Posting the command of the picker's OK or Cancel button works whichever of its
                // controls has the focus, and lets this step return before the picker closes.
                PostMessageW(ColourPicker(), WM_COMMAND, confirm ? IDOK : IDCANCEL, 0);
            })
            .WaitFor([] { return ColourPicker() == nullptr; }, "the picker to close")
            .WaitForFocusIn(kDialogHostClass)
            .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); });
        script.Start();
        EXPECT_TRUE(ShowThemeDialog(owner_.Handle(), config, applied.Callback()));
        EXPECT_TRUE(pickerOpen);
        if (confirm) {
            ASSERT_EQ(applied.calls.size(), 1u);
            EXPECT_EQ(config.mode, 3);
            EXPECT_EQ(config.customColor, 0x00336699u);  // the picker starts from the custom colour
        } else {
            // A cancelled picker applies nothing, and confirming the dialog afterwards keeps mode
            // 2.
            EXPECT_TRUE(applied.calls.empty());
            EXPECT_EQ(config.mode, 2);
        }
        PumpUntil([&] { return script.Finished(); });
    }
}

TEST_F(ThemeDialogTest, TheFlyoutWritesItsChoiceBackHoweverItCloses)
{
    ThemeConfig config{0, 0};
    Applied applied;
    DWORD exStyle = 0;
    bool ownerEnabled = false;
    UiScript script;
    script.WaitFor([] { return ThemeFlyout() != nullptr && IsWindowVisible(ThemeFlyout()); }, "the theme flyout")
        .Then([&] {
            exStyle = static_cast<DWORD>(GetWindowLongPtrW(ThemeFlyout(), GWL_EXSTYLE));
            // Unlike the owner of a modal dialog, the flyout's owner stays enabled, even though
            // the call that shows the flyout blocks.
            ownerEnabled = IsWindowEnabled(owner_.Handle()) != FALSE;
        })
        // Keys typed while the flyout is up reach the owner's focus; the flyout takes them.
        .Then([&] { PostKeyDown(owner_.Handle(), VK_RIGHT); })
        .Then([&] { PostKeyDown(owner_.Handle(), VK_SPACE); })  // cell 1
        .Then([&] { PostKeyDown(owner_.Handle(), VK_TAB); })    // the combo
        .Then([&] { PostKeyDown(owner_.Handle(), VK_UP); })     // Dark theme
        .Then([&] { PostMessageW(owner_.Handle(), WM_SYSKEYDOWN, VK_UP, 1 | (1 << 29)); })  // to the combo, not the owner
        .Then([&] { PostKeyDown(owner_.Handle(), VK_ESCAPE); });
    script.Start();
    ShowThemeFlyout(owner_.Handle(), anchor_, config, applied.Callback());
    EXPECT_EQ(ThemeFlyout(), nullptr);
    EXPECT_EQ(exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW), static_cast<DWORD>(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW));
    EXPECT_TRUE(ownerEnabled);
    // Choosing cell 1 and moving up in the combo give at least two calls. How many follow is left
    // open; the last one must match the record.
    ASSERT_GE(applied.calls.size(), 2u);
    EXPECT_EQ(applied.calls[0].mode, 3);
    EXPECT_EQ(applied.calls[0].customColor, kThemePresetColors[1]);
    EXPECT_EQ(config.mode, applied.calls.back().mode);
    // Leaving mode 3 for another theme changes the mode alone; the colour picked before is kept.
    EXPECT_EQ(config.customColor, kThemePresetColors[1]);
    EXPECT_LE(config.mode, 2);
    // The script posts Alt+Up to the owner, with a repeat count of 1 and bit 29 saying that Alt is
    // down. Had the flyout not taken it, the message would show up in this list.
    for (const auto& seen : owner_.seen)
        EXPECT_NE(seen.message, static_cast<UINT>(WM_SYSKEYDOWN)) << "a system key reached the owner";
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ThemeDialogTest, EscapeClosesTheFlyoutsOpenListFirst)
{
    ThemeConfig config{1, 0};
    bool openAfterFirst = true, flyoutAfterFirst = false;
    HWND focusBefore = nullptr, focusWhileOpen = nullptr;
    UiScript script;
    script.WaitFor([] { return ThemeFlyout() != nullptr && IsWindowVisible(ThemeFlyout()); }, "the theme flyout")
        .Then([&] {
            focusBefore = GetFocus();
            PostClick(Combo(ThemeFlyout()), 20, 10);  // opens the list without taking the focus
        })
        .WaitFor([] { return SendMessageW(Combo(ThemeFlyout()), CB_GETDROPPEDSTATE, 0, 0) != 0; }, "the open list")
        .Then([&] {
            // Taken while the list is down, to be compared with the focus from before the click.
            focusWhileOpen = GetFocus();
            PostKeyDown(owner_.Handle(), VK_ESCAPE);
        })
        .Then([&] {
            // Looked at one step after the first Escape, which must close the list and leave the
            // flyout up for the second Escape.
            openAfterFirst = SendMessageW(Combo(ThemeFlyout()), CB_GETDROPPEDSTATE, 0, 0) != 0;
            flyoutAfterFirst = ThemeFlyout() != nullptr;
        })
        .Then([&] { PostKeyDown(owner_.Handle(), VK_ESCAPE); });
    script.Start();
    ShowThemeFlyout(owner_.Handle(), anchor_, config, nullptr);
    EXPECT_FALSE(openAfterFirst);
    EXPECT_TRUE(flyoutAfterFirst);
    EXPECT_EQ(ThemeFlyout(), nullptr);
    EXPECT_EQ(focusWhileOpen, focusBefore);
    // Without this, two null handles would satisfy the comparison above.
    EXPECT_NE(focusBefore, nullptr);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ThemeDialogTest, TheFlyoutStaysOpenWhileThePickerRuns)
{
    ThemeConfig config{2, 0x00445566};
    Applied applied;
    bool flyoutDuringPicker = false, disabledDuringPicker = false;
    HWND pickerOwner = nullptr;
    UiScript script;
    // Clicks cell 24, the one that opens the picker, by mouse this time.
    script.WaitFor([] { return ThemeFlyout() != nullptr && IsWindowVisible(ThemeFlyout()); }, "the theme flyout")
        .Then([&] { PostClick(Grid(ThemeFlyout()), LOWORD(CellPoint(ThemeFlyout(), 24)), HIWORD(CellPoint(ThemeFlyout(), 24))); })
        .WaitFor([] { return ColourPicker() != nullptr && IsWindowVisible(ColourPicker()); }, "the colour picker")
        .Then([] { Sleep(250); })  // longer than the flyout's 100 ms foreground check
        .Then([&] {
            flyoutDuringPicker = ThemeFlyout() != nullptr;
            // The picker is owned by the owner window, and a modal dialog disables only its own
            // owner. The flyout therefore has to be disabled separately, or it could be used
            // behind the picker.
            disabledDuringPicker = ThemeFlyout() && !IsWindowEnabled(ThemeFlyout());
            pickerOwner = GetWindow(ColourPicker(), GW_OWNER);
            PostMessageW(ColourPicker(), WM_COMMAND, IDOK, 0);
        })
        .WaitFor([] { return ColourPicker() == nullptr; }, "the picker to close")
        .Then([] { Sleep(150); })
        .Then([&] { PostKeyDown(owner_.Handle(), VK_RETURN); });
    script.Start();
    ShowThemeFlyout(owner_.Handle(), anchor_, config, applied.Callback());
    EXPECT_TRUE(flyoutDuringPicker);
    EXPECT_TRUE(disabledDuringPicker);
    EXPECT_EQ(pickerOwner, owner_.Handle());
    // Confirming the picker applies the colour it started with and switches to mode 3; the Enter
    // that follows closes the flyout without another call.
    ASSERT_EQ(applied.calls.size(), 1u);
    EXPECT_EQ(config.mode, 3);
    EXPECT_EQ(config.customColor, 0x00445566u);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(ThemeDialogTest, TheFlyoutClosesForAClickElsewhereOrAnotherWindowInFront)
{
    {
        // Drops messages from the setup, so that a click found later must be the one posted by the
        // script.
        owner_.seen.clear();
        ThemeConfig config{1, 0};
        UiScript script;
        script.WaitFor([] { return ThemeFlyout() != nullptr; }, "the theme flyout").Then([&] {
            PostMessageW(owner_.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        });
        script.Start();
        ShowThemeFlyout(owner_.Handle(), anchor_, config, nullptr);
        // The click may still be on its way when the flyout has closed; pumping lets it reach the
        // owner's window.
        PumpFor(30);
        bool clicked = false;
        for (const auto& seen : owner_.seen)
            if (seen.message == WM_LBUTTONDOWN) {
                clicked = true;
                // The click that dismisses the flyout must still arrive at the owner, but only
                // after the flyout is gone.
                EXPECT_FALSE(seen.dialogOpen);
            }
        EXPECT_TRUE(clicked);
    }
    {
        OwnerWindow other(L"Another program", 40, 40, 200, 150);
        // The owner has to be in front before the flyout opens, so that bringing up the other
        // window is a real change of foreground.
        SetForegroundWindow(owner_.Handle());
        PumpFor(30);
        ThemeConfig config{1, 0};
        UiScript script;
        script.WaitFor([] { return ThemeFlyout() != nullptr; }, "the theme flyout").Then([&] {
            SetForegroundWindow(other.Handle());
        });
        script.Start();
        const DWORD start = GetTickCount();
        ShowThemeFlyout(owner_.Handle(), anchor_, config, nullptr);
        // A generous limit for a check that runs about every 100 ms. The unsigned subtraction
        // stays right even if the tick count wraps in between.
        EXPECT_LT(GetTickCount() - start, 3000u);
        EXPECT_EQ(ThemeFlyout(), nullptr);
    }
}
