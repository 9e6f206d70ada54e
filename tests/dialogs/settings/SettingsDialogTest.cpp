// The settings window in this process: every row wired to its own field and to nothing else, what OK
// takes from the numeric entries and the combos, only the edited fields written into the caller's
// record, the start page limited to the pages, the toolbar lists' operations at their ends, and the
// keys as typed (Enter on a toggle toggles it, on a button presses it, elsewhere is OK; Esc writes
// nothing).
#include "dialogs/settings/SettingsDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/controls/ModernButton.h"
#include "dialogs/controls/ModernCombo.h"
#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/NavRail.h"
#include "dialogs/settings/AssocTable.h"
#include "framework/theme/ThemeDecision.h"
#include "settings/SettingsTestSupport.h"
#include "viewer/toolbar/ToolbarButtons.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// The list Reset is expected to restore and an empty stored list to open as. The order matters,
// because the tests compare whole vectors and not sets.
const std::vector<int> kDefaultButtons = {7, 8, 3, 4, 5, 6, 9, 10, 11, 12, 13, 1, 17, 14};

// The rows as the settings window must have them, typed here rather than taken from the program.
enum class Kind { Combo, Toggle, Edit };
// One of the two member pointers is set and the other is null. The row test branches on flag to
// decide which field to compare, so a row with both or neither would be read wrongly.
struct ExpectedRow {
    int id;
    int page;
    Kind kind;
    int items;  // a combo's item count
    bool Settings::*flag;
    int Settings::*number;
};
// These three builders keep that rule: each takes the pointer its kind needs and fills in null for
// the other, and zero items for anything but a combo.
constexpr ExpectedRow Toggle(int id, int page, bool Settings::*flag)
{
    return {id, page, Kind::Toggle, 0, flag, nullptr};
}
constexpr ExpectedRow Combo(int id, int page, int items, int Settings::*number)
{
    return {id, page, Kind::Combo, items, nullptr, number};
}
constexpr ExpectedRow Edit(int id, int page, int Settings::*number)
{
    return {id, page, Kind::Edit, 0, nullptr, number};
}
// A control added to the window needs a row here, or the row test won't click or edit it. The
// order is free, since a row is compared with the state just before its own edit. The item count
// also drives the choice of a different selection, so it must be at least 2.
const ExpectedRow kExpectedRows[] = {
    Combo(1200, 0, 2, &Settings::wheelAction),
    Combo(1201, 0, 3, &Settings::dblAction),
    Combo(1202, 0, 2, &Settings::zoomSpeed),
    Edit(1204, 0, &Settings::maxZoom),
    Toggle(1205, 0, &Settings::altWheelZoom),
    Toggle(1206, 0, &Settings::resetZoomOnSwitch),
    Toggle(1207, 0, &Settings::loopFolder),
    Toggle(1208, 0, &Settings::transparency),
    Toggle(1209, 0, &Settings::highestQuality),
    Toggle(1210, 0, &Settings::noInterpOnZoom),
    Toggle(1211, 0, &Settings::autoSaveRot),
    Toggle(1212, 0, &Settings::ignoreICC),
    Toggle(1213, 0, &Settings::filmstripVisible),
    Combo(1214, 0, 2, &Settings::filmstripPos),
    Combo(1215, 0, 3, &Settings::thumbSize),
    Combo(1216, 1, 2, &Settings::longImageMode),
    Toggle(1217, 1, &Settings::actualTopAlign),
    Toggle(1219, 1, &Settings::deleteConfirm),
    Toggle(1220, 1, &Settings::singleInstance),
    Toggle(1221, 1, &Settings::saveLayout),
    Toggle(1222, 1, &Settings::svgAutoBg),
    Toggle(1218, 1, &Settings::gpuAccel),
    Edit(1223, 1, &Settings::jpegQuality),
    Toggle(1240, 2, &Settings::toolbarVisible),
    Toggle(1241, 2, &Settings::toolbarAutoHide),
    Combo(1242, 2, 2, &Settings::toolbarDock),
    Combo(1243, 2, 3, &Settings::toolbarAlign),
    Toggle(1251, 4, &Settings::saveRecent),
    Toggle(1252, 4, &Settings::reopenLast),
    Toggle(1253, 4, &Settings::permanentDelete),
    Combo(1234, 5, 2, &Settings::pageButtonStyle),
    Toggle(1235, 5, &Settings::escExit),
    Toggle(1236, 5, &Settings::escExitBorderless),
    Toggle(1237, 5, &Settings::disableRoundedCorners),
    Toggle(1238, 5, &Settings::inheritCaptionColor),
};

// A record whose every edited field differs from the defaults somewhere, all within range.
Settings StartingRecord()
{
    // The last fields set here (recentFiles, colorTheme, gpsProvider, winX) have no row in the
    // table above. They are given values of their own so that a record comparison shows if reading
    // the controls or pressing OK disturbs them.
    Settings s;
    s.wheelAction = 1;
    s.dblAction = 2;
    s.zoomSpeed = 1;
    s.maxZoom = 16;
    s.longImageMode = 1;
    s.filmstripPos = 0;
    s.thumbSize = 2;
    s.jpegQuality = 80;
    s.toolbarDock = 1;
    s.toolbarAlign = 0;
    s.pageButtonStyle = 1;
    s.loopFolder = true;
    s.gpuAccel = false;
    // A short list leaves buttons over in the available list, so that the Add button has something
    // to add.
    s.toolbarButtons = {7, 8, 14};
    s.recentFiles = {L"C:\\pictures\\one.png"};
    s.colorTheme = 2;
    s.gpsProvider = 1;
    s.winX = 40;
    return s;
}

// Members are built before SetUp runs, so guard_ already exists when the dark flag is changed. It
// is declared first and therefore destroyed last, after the owner window.
class SettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }

    UiStateGuard guard_;
    OwnerWindow owner_;
};

HWND FocusedControl()
{
    // GetFocus sees only windows attached to the calling thread's message queue, so this must run
    // on the thread that owns the dialog.
    return GetFocus();
}

// A step that presses Tab (down and up) until the focus is on the control with the id.
void TabTo(UiScript& script, int id)
{
    // The condition does the work as well as the test: a check that finds the focus elsewhere
    // posts one Tab and reports false, and the next check looks again. The id is captured by value
    // because the condition runs after TabTo has returned.
    script.WaitFor(
        [id] {
            HWND focus = FocusedControl();
            if (GetDlgCtrlID(focus) == id)
                return true;
            PostKeyDown(focus, VK_TAB);
            PostKeyUp(focus, VK_TAB);
            return false;
        },
        "the focus on the control");
}

std::vector<int> ListIds(const SettingsDialog& dialog)
{
    return dialog.ToolbarList();
}

int Selection(const SettingsDialog& dialog, int listId)
{
    const ModernListData* data = ModernList::Data(SettingsControl(dialog, listId));
    // -1 means a list with no selection, which some tests expect. -99 stands for a control without
    // list data, so a missing list can't pass as an unselected one.
    return data ? data->selected : -99;
}

std::vector<std::wstring> Labels(const SettingsDialog& dialog, int listId)
{
    // A control without list data gives an empty vector, so callers that index the result rely on
    // the list being there and filled.
    std::vector<std::wstring> labels;
    if (const ModernListData* data = ModernList::Data(SettingsControl(dialog, listId)))
        for (const ToolbarListItem& item : data->items)
            labels.push_back(item.label);
    return labels;
}

} // namespace

TEST_F(SettingsDialogTest, EachRowEditsExactlyItsOwnField)
{
    Settings target = StartingRecord();
    const Settings before = target;
    SettingsDialog dialog(owner_.Handle(), &target, 0);
    // The steps are only collected here and run inside RunSettings at the end of the test. What
    // they capture by reference (dialog, before) must therefore live until that call returns.
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass);
    // Untouched controls read back the record they were filled from.
    script.Then([&] {
        Settings read = before;
        dialog.ReadControls(read);
        EXPECT_EQ(read, before);
    });
    for (const ExpectedRow& row : kExpectedRows) {
        // One snapshot per row, shared by the two steps that follow. They capture the pointer and
        // the row by value, since the loop has moved on by the time they run.
        auto snapshot = std::make_shared<Settings>();
        script.Then([&, row, snapshot] {
            *snapshot = before;
            // Edits of earlier rows stay in the controls, so the state is read afresh before this
            // row's edit. Comparing with the snapshot instead of the starting record isolates the
            // change made by this one control.
            dialog.ReadControls(*snapshot);
            HWND control = GetDlgItem(dialog.PageWindow(row.page), row.id);
            // A failed ASSERT leaves only this lambda. The next step and the remaining rows still
            // run.
            ASSERT_NE(control, nullptr) << row.id;
            switch (row.kind) {
            case Kind::Toggle:
                EXPECT_EQ(WindowClass(control), kModernToggleClass) << row.id;
                // A toggle is clicked with the mouse, so its page is brought to the front first.
                // Combos and edits are changed by messages sent straight to the control, whichever
                // page is showing.
                dialog.SelectPage(dialog.Viewport(), row.page);
                PostClick(control, 5, 5);
                break;
            case Kind::Combo: {
                EXPECT_EQ(WindowClass(control), kModernComboClass) << row.id;
                EXPECT_EQ(SendMessageW(control, CB_GETCOUNT, 0, 0), row.items) << row.id;
                const LRESULT selection = SendMessageW(control, CB_GETCURSEL, 0, 0);
                EXPECT_EQ(selection, snapshot.get()->*row.number) << row.id;
                // Steps to the next item and wraps at the end, so the choice always differs from
                // the current one: thumbSize 2 of 3 items becomes (2 + 1) % 3 = 0.
                SendMessageW(control, CB_SETCURSEL, static_cast<WPARAM>((selection + 1) % row.items), 0);
                break;
            }
            case Kind::Edit:
                EXPECT_EQ(WindowClass(control), L"Edit") << row.id;
                EXPECT_EQ(WindowTitle(control), std::to_wstring(snapshot.get()->*row.number)) << row.id;
                // 33 lies in the accepted range of both numeric fields and differs from their
                // starting values, 16 and 80. A refused number would leave the field as it was and
                // fail the next step.
                SetWindowTextW(control, L"33");
                break;
            }
        });
        // The check is a separate step because the toggle's click is posted and has not been
        // handled when the step above ends.
        script.Then([&, row, snapshot] {
            Settings read = before;
            dialog.ReadControls(read);
            Settings back = read;
            // First the row's own field must have changed. Then that field alone is put back, and
            // the record must equal the snapshot. Any difference left over comes from a second
            // field that the control also writes.
            if (row.flag) {
                EXPECT_NE(read.*row.flag, snapshot.get()->*row.flag) << row.id;
                back.*row.flag = snapshot.get()->*row.flag;
            } else {
                EXPECT_NE(read.*row.number, snapshot.get()->*row.number) << row.id;
                back.*row.number = snapshot.get()->*row.number;
            }
            EXPECT_EQ(back, *snapshot) << "control " << row.id << " changed another field too";
        });
    }
    // The toolbar lists' row edits the button list only; the association table's row edits nothing.
    auto snapshot = std::make_shared<Settings>();
    script.Then([&, snapshot] {
        *snapshot = before;
        dialog.ReadControls(*snapshot);
        dialog.SelectPage(dialog.Viewport(), kToolbarPage);
        ClickCentre(SettingsControl(dialog, kAddButtonId));
    });
    script.Then([&, snapshot] {
        Settings read = before;
        dialog.ReadControls(read);
        // The same method as for the rows: the button list must differ, and with it put back
        // nothing else may.
        EXPECT_NE(read.toolbarButtons, snapshot->toolbarButtons);
        Settings back = read;
        back.toolbarButtons = snapshot->toolbarButtons;
        EXPECT_EQ(back, *snapshot);
        *snapshot = read;
        dialog.SelectPage(dialog.Viewport(), kAssociationPage);
        SetFocus(dialog.AssociationTable());
        PostKeyDown(dialog.AssociationTable(), VK_DOWN);
    });
    script.Then([&, snapshot] {
        // Shows that the Down key reached the table and moved its selection. Without this, the
        // unchanged record below would prove nothing.
        EXPECT_EQ(AssocTableDataOf(dialog.AssociationTable())->selected, 1);
        Settings read = before;
        dialog.ReadControls(read);
        EXPECT_EQ(read, *snapshot);
        PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(RunSettings(dialog, script));
    // Every row was edited by now, so this also shows that Cancel drops all of it.
    EXPECT_EQ(target, before);
}

TEST_F(SettingsDialogTest, OkWritesTheEditedFieldsAndLeavesWhatTheProgramChangedMeanwhile)
{
    Settings target = StartingRecord();
    SettingsDialog dialog(owner_.Handle(), &target, 0);
    Settings expected;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            ClickCentre(SettingsControl(dialog, 1207));  // loop folder off
            SendMessageW(SettingsControl(dialog, 1201), CB_SETCURSEL, 0, 0);
            // This entry sits on page 1 while page 0 is showing. OK has to collect the edits of
            // hidden pages too.
            SetWindowTextW(SettingsControl(dialog, 1223), L"95");
        })
        .Then([&] {
            // Meanwhile a second start hands a file over and the theme changes.
            target.recentFiles.insert(target.recentFiles.begin(), L"C:\\pictures\\handed-over.png");
            target.lastFile = L"C:\\pictures\\handed-over.png";
            target.colorTheme = 1;
            // Taken after the outside changes and before OK, so the expected record holds both:
            // the new file and theme from the program, and the three fields edited in the window.
            // A dialog that wrote back its whole opening copy would lose the first group.
            expected = target;
            expected.loopFolder = false;
            expected.dblAction = 0;
            expected.jpegQuality = 95;
            PostMessageW(dialog.hwnd, WM_COMMAND, IDOK, 0);
        });
    EXPECT_TRUE(RunSettings(dialog, script));
    EXPECT_EQ(target, expected);
    EXPECT_EQ(target.recentFiles.size(), 2u);
}

TEST_F(SettingsDialogTest, NumericEntriesOutsideTheirRangesOrWithoutDigitsKeepTheField)
{
    // The same text goes into both entries, and the two numbers are what each field should then
    // hold. The cases sit on the edges of 2 to 64 for the zoom and 1 to 100 for the quality: 65 is
    // refused by the first, which stays 16, and taken by the second.
    struct Case {
        const wchar_t* text;
        int maxZoom;      // from 16
        int jpegQuality;  // from 80
    };
    const Case cases[] = {
        {L"1", 16, 1},   {L"2", 2, 2},     {L"64", 64, 64}, {L"65", 16, 65},
        {L"", 16, 80},   {L"0", 16, 80},   {L"100", 16, 100}, {L"101", 16, 80},
        // 2^32 + 40: wrapped into 32 bits it would read 40, which both ranges accept.
        {L"4294967336", 16, 80},
    };
    Settings target;
    SettingsDialog dialog(owner_.Handle(), &target, 0);
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass).Then([&] {
        for (const Case& c : cases) {
            SetWindowTextW(SettingsControl(dialog, 1204), c.text);
            SetWindowTextW(SettingsControl(dialog, 1223), c.text);
            // A fresh default record for each case, so a refused entry shows as 16 or 80 and not
            // as the value accepted in the case before.
            Settings read;
            dialog.ReadControls(read);
            EXPECT_EQ(read.maxZoom, c.maxZoom) << std::wstring(c.text).size() << " characters";
            EXPECT_EQ(read.jpegQuality, c.jpegQuality) << std::wstring(c.text).size() << " characters";
        }
        // One valid and one refused entry together: OK still closes the window and returns true,
        // the valid number is stored and the other field keeps its value.
        SetWindowTextW(SettingsControl(dialog, 1204), L"64");
        SetWindowTextW(SettingsControl(dialog, 1223), L"101");
        PostMessageW(dialog.hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(RunSettings(dialog, script));
    EXPECT_EQ(target.maxZoom, 64);
    EXPECT_EQ(target.jpegQuality, 80);
}

TEST_F(SettingsDialogTest, ACombosFieldWithoutAnItemIsKeptNotStored)
{
    // zoomSpeed and longImageMode have no load range: a stored 5 or 7 selects no item.
    Settings target;
    target.zoomSpeed = 5;
    target.longImageMode = 7;
    SettingsDialog dialog(owner_.Handle(), &target, 0);
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass).Then([&] {
        // -1 is CB_ERR, the combo's answer when no item is selected. On OK it must not be written
        // as a number, so the fields below are still 5 and 7.
        EXPECT_EQ(SendMessageW(SettingsControl(dialog, 1202), CB_GETCURSEL, 0, 0), -1);
        EXPECT_EQ(SendMessageW(SettingsControl(dialog, 1216), CB_GETCURSEL, 0, 0), -1);
        PostMessageW(dialog.hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(RunSettings(dialog, script));
    EXPECT_EQ(target.zoomSpeed, 5);
    EXPECT_EQ(target.longImageMode, 7);
}

TEST_F(SettingsDialogTest, TheStartPageIsLimitedToThePages)
{
    struct Case {
        int start;
        int shown;
        std::wstring title;
    };
    // 9 is limited to the last page, 5, and -3 to the first, 0. The other two are within range and
    // must be left alone.
    for (const Case& c : {Case{9, 5, L"Miscellaneous"}, Case{-3, 0, L"View"}, Case{2, 2, L"Toolbar"},
                          Case{4, 4, L"Privacy"}}) {
        Settings target;
        SettingsDialog dialog(owner_.Handle(), &target, c.start);
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass).Then([&] {
            EXPECT_EQ(dialog.Pages().currentPage, c.shown) << c.start;
            // The page index, the rail's selection and the visible page windows are three separate
            // states and must agree.
            EXPECT_EQ(controls::Data<NavRailData>(dialog.NavRail())->selected, c.shown) << c.start;
            for (int page = 0; page < kSettingsPageCount; ++page)
                EXPECT_EQ(IsWindowVisible(dialog.PageWindow(page)) != FALSE, page == c.shown) << c.start;
            PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
        });
        RunSettings(dialog, script);
        // Read after the window has closed: the limited number replaces the one passed in, so a
        // start of 9 reads back as 5.
        EXPECT_EQ(dialog.StartPage(), c.shown);
    }
}

TEST_F(SettingsDialogTest, ToolbarListOperationsAtTheirEnds)
{
    Settings target;
    target.toolbarButtons = {7, 8, 3};
    const Settings before = target;
    SettingsDialog dialog(owner_.Handle(), &target, kToolbarPage);
    // What a press does is checked in a later step, not in the one that makes it.
    auto press = [&](int id) { ClickCentre(SettingsControl(dialog, id)); };
    // Puts the index straight into the list's data without a click or a key. The buttons are then
    // expected to act on that row.
    auto selectCurrent = [&](int row) { ModernList::Data(SettingsControl(dialog, kCurrentButtonsId))->selected = row; };
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            // The lists as the window opens: the working list, and every other offered button in order.
            ToolbarButtonItem previous;
            ASSERT_TRUE(LookupToolbarButton(7, &previous));
            EXPECT_EQ(Labels(dialog, kCurrentButtonsId)[0], previous.tooltip);
            const std::vector<int> offered(dialog.AvailableToolbarIds().begin(), dialog.AvailableToolbarIds().end());
            // The offered ids come in ascending order without the three in use, 3, 7 and 8. Ids 2,
            // 18 and 19 are not offered at all.
            EXPECT_EQ(offered, (std::vector<int>{1, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20}));
            EXPECT_EQ(Labels(dialog, kAvailableButtonsId).size(), offered.size());
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 0);
            press(kMoveButtonUpId);  // the first entry: nothing
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{7, 8, 3}));
            selectCurrent(2);
            press(kMoveButtonDownId);  // the last entry: nothing
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{7, 8, 3}));
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 2);
            // Moves 3 from row 2 to row 1, and the selection follows the moved entry.
            press(kMoveButtonUpId);
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{7, 3, 8}));
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 1);
            selectCurrent(2);
            press(kRemoveButtonId);  // the last entry: the new last one is selected
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{7, 3}));
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 1);
            // Removes 3 and leaves 7. The next step removes that too, which empties the list and
            // sets its selection to -1.
            press(kRemoveButtonId);
        })
        .Then([&] { press(kRemoveButtonId); })
        .Then([&] {
            EXPECT_TRUE(ListIds(dialog).empty());
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), -1);
            press(kRemoveButtonId);  // nothing left to remove
            ModernList::Data(SettingsControl(dialog, kAvailableButtonsId))->selected = 1;
        })
        .Then([&] {
            // Nothing selected in the current list: Add appends and selects the new last entry.
            EXPECT_EQ(dialog.AvailableToolbarIds().size(), 17u);
            // With nothing in use all 17 buttons are offered, starting 1, 3, 4, so index 1 is
            // button 3.
            EXPECT_EQ(dialog.AvailableToolbarIds()[1], 3);
            press(kAddButtonId);
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{3}));
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 0);
            // The index stays while the entry under it changes: button 3 has left the list and row
            // 1 is now button 4.
            EXPECT_EQ(Selection(dialog, kAvailableButtonsId), 1);
            const int last = static_cast<int>(dialog.AvailableToolbarIds().size()) - 1;
            ModernList::Data(SettingsControl(dialog, kAvailableButtonsId))->selected = last;
            // Cleared again so that Add has to append: 20 goes after 3 although row 0 was selected
            // a moment ago.
            ModernList::Data(SettingsControl(dialog, kCurrentButtonsId))->selected = -1;
            press(kAddButtonId);  // the last available button: the new last one stays selected
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{3, 20}));
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 1);
            EXPECT_EQ(Selection(dialog, kAvailableButtonsId),
                      static_cast<int>(dialog.AvailableToolbarIds().size()) - 1);
            // With row 0 selected, the new button goes in behind it and not at the end: 1 lands
            // between 3 and 20.
            selectCurrent(0);
            ModernList::Data(SettingsControl(dialog, kAvailableButtonsId))->selected = 0;
            // The list may still be scrolled to its end from the step before. Row 0 must be in
            // view for the point (5, 5) to hit it.
            ModernList::EnsureVisible(SettingsControl(dialog, kAvailableButtonsId), 0);
            // A double click in the available list adds, one in the current list removes.
            PostMessageW(SettingsControl(dialog, kAvailableButtonsId), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{3, 1, 20}));
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 1);
            // Row 1 is selected but the point lies on row 0, and button 3 is the one removed. A
            // double click acts on the row under the pointer, not on the earlier selection.
            PostMessageW(SettingsControl(dialog, kCurrentButtonsId), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), (std::vector<int>{1, 20}));
            press(kResetButtonsId);
        })
        .Then([&] {
            EXPECT_EQ(ListIds(dialog), kDefaultButtons);
            EXPECT_EQ(Selection(dialog, kCurrentButtonsId), 0);
            EXPECT_EQ(Selection(dialog, kAvailableButtonsId), 0);
            const std::vector<int> offered(dialog.AvailableToolbarIds().begin(), dialog.AvailableToolbarIds().end());
            // The 17 offered buttons less the 14 of the default list.
            EXPECT_EQ(offered, (std::vector<int>{15, 16, 20}));
            PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);  // Reset, then Cancel
        });
    EXPECT_FALSE(RunSettings(dialog, script));
    EXPECT_EQ(target, before);
}

TEST_F(SettingsDialogTest, AnEmptyButtonListOpensAsTheDefaultAndOkWritesIt)
{
    Settings target;
    // The test depends on a new record having no buttons. If the defaults were ever filled in
    // here, it would no longer cover the empty list.
    ASSERT_TRUE(target.toolbarButtons.empty());
    SettingsDialog dialog(owner_.Handle(), &target, kToolbarPage);
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass).Then([&] {
        EXPECT_EQ(ListIds(dialog), kDefaultButtons);
        EXPECT_EQ(Labels(dialog, kCurrentButtonsId).size(), kDefaultButtons.size());
        PostMessageW(dialog.hwnd, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(RunSettings(dialog, script));
    // Nothing was edited, yet OK stores the 14 default ids: the list that was shown replaces the
    // empty one.
    EXPECT_EQ(target.toolbarButtons, kDefaultButtons);
}

TEST(FormatToolbarButtonItem, KnownButtonsShowTheirGlyphAndTooltipOthersABulletAndTheirNumber)
{
    ToolbarButtonItem settings;
    ASSERT_TRUE(LookupToolbarButton(14, &settings));
    const ToolbarListItem known = FormatToolbarButtonItem(14);
    EXPECT_EQ(known.glyph, settings.glyph);
    EXPECT_EQ(known.glyphText, settings.glyphText);
    EXPECT_EQ(known.label, settings.tooltip);
    // Numbers on both sides of the known ids, and a negative one, whose label keeps its sign:
    // "Button -4".
    for (int id : {0, 21, -4}) {
        const ToolbarListItem unknown = FormatToolbarButtonItem(id);
        EXPECT_EQ(unknown.glyph, 0);
        EXPECT_EQ(unknown.glyphText, L"\u2022");
        EXPECT_EQ(unknown.label, L"Button " + std::to_wstring(id));
    }
}

TEST_F(SettingsDialogTest, EnterTogglesAFocusedTogglePressesAButtonAndIsOkElsewhere)
{
    struct Outcome {
        bool returned = false;
        Settings target;
    };
    // Each case gets its own record, dialog and script. The dialog holds a pointer to the record
    // in outcome, which is returned only after RunSettings has finished with it.
    auto run = [&](int startPage, const std::function<void(UiScript&, SettingsDialog&)>& keys) {
        Outcome outcome;
        outcome.target = StartingRecord();
        SettingsDialog dialog(owner_.Handle(), &outcome.target, startPage);
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass);
        // This call only adds steps to the script. They run in RunSettings below, while the dialog
        // they refer to still exists.
        keys(script, dialog);
        outcome.returned = RunSettings(dialog, script);
        return outcome;
    };
    const Settings start = StartingRecord();

    // On a toggle: it toggles and the window stays; then OK by its button.
    Outcome toggled = run(0, [](UiScript& script, SettingsDialog& dialog) {
        TabTo(script, 1205);
        script.Type(VK_RETURN).Then([&dialog] {
            EXPECT_NE(dialog.hwnd, nullptr);
            // The toggle starts checked, since StartingRecord leaves this field at its default, so
            // one Enter must leave it unchecked.
            EXPECT_EQ(SendMessageW(SettingsControl(dialog, 1205), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        });
        TabTo(script, IDOK);
        script.Type(VK_RETURN);
    });
    EXPECT_TRUE(toggled.returned);
    EXPECT_EQ(toggled.target.altWheelZoom, !start.altWheelZoom);

    // On Cancel: cancelled, nothing written.
    Outcome cancelled = run(0, [](UiScript& script, SettingsDialog&) {
        TabTo(script, 1205);
        // Makes a change first, so that Cancel has something to throw away.
        script.Type(VK_SPACE);
        TabTo(script, IDCANCEL);
        script.Type(VK_RETURN);
    });
    EXPECT_FALSE(cancelled.returned);
    EXPECT_EQ(cancelled.target, start);

    // On the Reset button of the toolbar page: the list is reset and the window stays.
    Outcome reset = run(kToolbarPage, [](UiScript& script, SettingsDialog& dialog) {
        TabTo(script, kResetButtonsId);
        script.Type(VK_RETURN).Then([&dialog] {
            EXPECT_NE(dialog.hwnd, nullptr);
            EXPECT_EQ(dialog.ToolbarList(), kDefaultButtons);
        });
        TabTo(script, IDOK);
        script.Type(VK_RETURN);
    });
    EXPECT_TRUE(reset.returned);
    EXPECT_EQ(reset.target.toolbarButtons, kDefaultButtons);

    // On the rail, in an edit and in a combo: OK, with what the controls hold.
    for (int id : {kSettingsNavRailId, 1204, 1200}) {
        Outcome ok = run(0, [id](UiScript& script, SettingsDialog&) {
            TabTo(script, id);
            script.Type(VK_RETURN);
        });
        EXPECT_TRUE(ok.returned) << id;
        // No control was changed, so the record must come back equal. It also shows that Enter in
        // the edit or the combo did not alter the value there.
        EXPECT_EQ(ok.target, start) << id;
    }
}

TEST_F(SettingsDialogTest, EscAfterChangesWritesNothing)
{
    Settings target = StartingRecord();
    const Settings before = target;
    SettingsDialog dialog(owner_.Handle(), &target, 0);
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass);
    TabTo(script, 1207);
    script.Type(VK_SPACE)
        .Then([&] {
            // 40 is a number OK would accept, so an unchanged maxZoom afterwards is due to Esc and
            // not to the range check.
            SetWindowTextW(SettingsControl(dialog, 1204), L"40");
            // Confirms that the space bar did switch the toggle off before Esc is typed. Otherwise
            // the comparison at the end could pass with nothing to discard.
            EXPECT_EQ(SendMessageW(SettingsControl(dialog, 1207), BM_GETCHECK, 0, 0), BST_UNCHECKED);
        })
        .Type(VK_ESCAPE);
    EXPECT_FALSE(RunSettings(dialog, script));
    EXPECT_EQ(target, before);
}
