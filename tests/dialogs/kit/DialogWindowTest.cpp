/*
 * Runs a small dialog class through DialogWindow's modal loop and checks closing, keys, commands,
 * quitting, scaling, colours and failed creation. DoModal blocks, so the script is started first
 * and drives the dialog from inside, while ProbeDialog counts the calls its handlers receive. A
 * test sets the probe's switches before DoModal and reads its counters afterwards, which works
 * because the probe outlives its window. The last test needs no window and checks only how
 * messages are classified.
 */
#include "dialogs/kit/DialogWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/DialogPlacement.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/dpi/WindowDpi.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// A dialog with an edit, OK (1, primary), Cancel (2) and two more buttons: 300 plain, 301 primary.
class ProbeDialog : public DialogWindow {
public:
    // What OnOK and OnCancel answer: true lets the dialog close, false asks it to stay open.
    bool okResult = true;
    bool cancelResult = true;
    int okCalls = 0;
    int cancelCalls = 0;
    // Pairs of control id and notification code, in the order in which they arrived.
    std::vector<std::pair<int, int>> commands;
    std::vector<UINT_PTR> timers;
    // Makes the window refuse its own creation, so DoModal's failure path can be tested.
    bool failCreation = false;
    bool withControls = true;

    // Positions are in unscaled units. The order of creation is also the Tab order, and the key
    // tests count on it: edit, OK, Cancel, Other, Primary.
    void BuildControls(HWND window) override
    {
        if (!withControls)
            return;
        // For a child window the menu argument carries the control id, here 100.
        CreateWindowExW(0, L"Edit", L"text", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 100, 24, window,
                        reinterpret_cast<HMENU>(100), nullptr, nullptr);
        CreateModernButton(window, 1, L"OK", 10, 50, 80, 30, true, 0);
        CreateModernButton(window, 2, L"Cancel", 100, 50, 80, 30, false, 0);
        CreateModernButton(window, 300, L"Other", 190, 50, 80, 30, false, 0);
        CreateModernButton(window, 301, L"Primary", 280, 50, 80, 30, true, 0);
    }
    bool OnOK(HWND, int) override
    {
        ++okCalls;
        return okResult;
    }
    bool OnCancel(HWND) override
    {
        ++cancelCalls;
        return cancelResult;
    }
    bool OnCommand(HWND, int id, int code) override
    {
        commands.emplace_back(id, code);
        return true;
    }
    void OnTimer(HWND, UINT_PTR id) override { timers.push_back(id); }
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // Answering WM_NCCREATE with FALSE makes CreateWindowEx fail and return null. Everything
        // else has to reach the base class, or the dialog would not work.
        if (message == WM_NCCREATE && failCreation) {
            result = FALSE;
            return true;
        }
        return DialogWindow::ProcessMessage(message, wParam, lParam, result);
    }
    // Counts only entries with code 0, which is BN_CLICKED, so focus or other notifications from
    // the same button do not add to it.
    int Clicks(int id) const
    {
        int n = 0;
        for (const auto& c : commands)
            n += c.first == id && c.second == 0;
        return n;
    }
};

HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

class DialogWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

} // namespace

TEST_F(DialogWindowTest, AModalDialogDisablesItsOwnerUntilItCloses)
{
    ProbeDialog dialog;
    // Without scaling the client size must come out as exactly 430 by 236, whatever the dpi and
    // text scale are.
    dialog.scaleChildren = false;
    bool disabledMeanwhile = false;
    DWORD style = 0, exStyle = 0;
    RECT client{};
    HWND ownerOfDialog = nullptr;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            // Has to be read while the dialog is open, because the owner is enabled again by the
            // time DoModal returns.
            disabledMeanwhile = !IsWindowEnabled(owner_.Handle());
            style = static_cast<DWORD>(GetWindowLongPtrW(Dialog(), GWL_STYLE));
            exStyle = static_cast<DWORD>(GetWindowLongPtrW(Dialog(), GWL_EXSTYLE));
            client = ClientRectOf(Dialog());
            ownerOfDialog = GetWindow(Dialog(), GW_OWNER);
        })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); });
    script.Start();
    EXPECT_TRUE(DialogWindow::DoModal(owner_.Handle(), L"Probe", 430, 236, dialog));
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(disabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner_.Handle()));
    // Only the required bits are compared, since Windows sets others itself, such as WS_VISIBLE
    // once the window is shown.
    EXPECT_EQ(style & kModalStyle, kModalStyle);
    EXPECT_EQ(exStyle & kModalExStyle, kModalExStyle);
    EXPECT_EQ(client.right, 430);
    EXPECT_EQ(client.bottom, 236);
    EXPECT_EQ(ownerOfDialog, owner_.Handle());
    // The result is the id of the closing command, 1 for OK, and the probe no longer points to a
    // window after the close.
    EXPECT_EQ(dialog.result, 1);
    EXPECT_EQ(dialog.hwnd, nullptr);
    EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(DialogWindowTest, KeysCloseTheDialogThroughTheirHandlers)
{
    // Keys typed into the dialog's loop: which handler runs, and what DoModal returns.
    struct Case {
        const char* what;
        std::vector<WPARAM> keys;
        bool focusEdit;
        bool returned;
        int okCalls, cancelCalls;
    };
    // The focus starts on the dialog itself, so the first Tab reaches the edit, the second OK and
    // the third Cancel. Escape takes two routes, WM_CLOSE from the dialog and command 2 from a
    // child, but both must end in OnCancel exactly once.
    const Case cases[] = {
        {"Esc on the dialog itself (WM_CLOSE)", {VK_ESCAPE}, false, false, 0, 1},
        {"Esc in the edit (command 2)", {VK_ESCAPE}, true, false, 0, 1},
        {"Enter on the dialog itself", {VK_RETURN}, false, true, 1, 0},
        {"Enter in the edit", {VK_RETURN}, true, true, 1, 0},
        {"Tab to the edit, Tab to OK, Enter", {VK_TAB, VK_TAB, VK_RETURN}, false, true, 1, 0},
        {"Tab ×3 to Cancel, Enter", {VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, false, false, 0, 1},
        {"Tab ×3 to Cancel, Space", {VK_TAB, VK_TAB, VK_TAB, VK_SPACE}, false, false, 0, 1},
    };
    for (const Case& c : cases) {
        ProbeDialog dialog;
        dialog.scaleChildren = false;
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass);
        // Set inside the script, because the edit does not exist before DoModal has created it.
        if (c.focusEdit)
            script.Then([] { SetFocus(ChildWithId(Dialog(), 100, L"Edit")); });
        for (WPARAM key : c.keys)
            script.Type(key);
        script.Start();
        EXPECT_EQ(DialogWindow::DoModal(owner_.Handle(), L"Keys", 400, 120, dialog), c.returned) << c.what;
        EXPECT_EQ(dialog.okCalls, c.okCalls) << c.what;
        EXPECT_EQ(dialog.cancelCalls, c.cancelCalls) << c.what;
        // The last key-up comes after the dialog closed; it must do nothing there either.
        EXPECT_TRUE(PumpUntil([&] { return script.Finished(); })) << c.what;
    }
}

TEST_F(DialogWindowTest, EnterPressesTheFocusedButtonOnceOnRelease)
{
    // A plain button that is not OK, and a primary one (like "Copy All"): Enter clicks it once, OK stays
    // untouched; a key-up without its key-down does nothing.
    for (int id : {300, 301}) {
        ProbeDialog dialog;
        dialog.scaleChildren = false;
        // Starts at −1, so the later check for 0 also proves that the step ran.
        int clicksAfterDown = -1;
        UiScript script;
        // The unmatched key-up comes first, while no press is pending. The clicks are counted
        // between Enter's key-down and key-up, and the final cancel command closes the dialog
        // without involving OnOK.
        script.WaitForFocusIn(kDialogHostClass)
            .Then([id] { SetFocus(ChildWithId(Dialog(), id)); })
            .Then([] { PostKeyUp(FocusedWindow(), VK_RETURN); })
            .Then([] { PostKeyDown(FocusedWindow(), VK_RETURN); })
            .Then([&, id] { clicksAfterDown = dialog.Clicks(id); })
            .Then([] { PostKeyUp(FocusedWindow(), VK_RETURN); })
            .Then([] { PostKeyDown(FocusedWindow(), VK_SPACE); })
            .Then([] { PostKeyUp(FocusedWindow(), VK_SPACE); })
            .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDCANCEL, 0); });
        script.Start();
        EXPECT_FALSE(DialogWindow::DoModal(owner_.Handle(), L"Enter", 400, 120, dialog));
        // Neither the unmatched key-up nor the key-down has clicked the button; the click waits
        // for the release.
        EXPECT_EQ(clicksAfterDown, 0) << id;
        EXPECT_EQ(dialog.Clicks(id), 2) << id;  // once for Enter, once for Space
        EXPECT_EQ(dialog.okCalls, 0) << id;
    }
}

TEST_F(DialogWindowTest, ADialogWhoseOkRefusesStaysOpen)
{
    ProbeDialog dialog;
    dialog.scaleChildren = false;
    dialog.okResult = false;
    bool openAfterEnter = false;
    UiScript script;
    // Tries both ways to OK, the Enter key and the posted command, so OnOK runs twice. Escape then
    // ends the dialog, as OnCancel still agrees.
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_RETURN)
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); })
        .Then([&] { openAfterEnter = Dialog() != nullptr; })
        .Type(VK_ESCAPE);
    script.Start();
    EXPECT_FALSE(DialogWindow::DoModal(owner_.Handle(), L"Refusing", 300, 100, dialog));
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(dialog.okCalls, 2);
    EXPECT_EQ(dialog.cancelCalls, 1);
}

TEST_F(DialogWindowTest, NotificationsAndOtherCommandsNeverClose)
{
    ProbeDialog dialog;
    dialog.scaleChildren = false;
    UiScript script;
    // The ids 1 and 2 close a dialog only with code 0. With another code they are notifications
    // from a control and go to OnCommand, like the unknown id 77.
    script.WaitForFocusIn(kDialogHostClass)
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(1, EN_CHANGE), 0); })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(2, 5), 0); })
        .Then([] { PostMessageW(Dialog(), WM_COMMAND, 77, 0); })
        .Then([] { SetTimer(Dialog(), 42, 1, nullptr); })
        .WaitFor([&] { return !dialog.timers.empty(); }, "the timer")
        .Then([] { KillTimer(Dialog(), 42); PostMessageW(Dialog(), WM_CLOSE, 0, 0); });
    script.Start();
    EXPECT_FALSE(DialogWindow::DoModal(owner_.Handle(), L"Commands", 300, 100, dialog));
    // A lower bound, as further notifications may follow; the three posted ones must come first
    // and in order. The ASSERT protects the indexing below.
    ASSERT_GE(dialog.commands.size(), 3u);
    EXPECT_EQ(dialog.commands[0], std::make_pair(1, static_cast<int>(EN_CHANGE)));
    EXPECT_EQ(dialog.commands[1], std::make_pair(2, 5));
    EXPECT_EQ(dialog.commands[2], std::make_pair(77, 0));
    EXPECT_EQ(dialog.okCalls, 0);
    // The one cancel comes from the final WM_CLOSE, not from the notification with id 2.
    EXPECT_EQ(dialog.cancelCalls, 1);
    // The timer repeats until it is killed, so several entries may have been recorded.
    EXPECT_EQ(dialog.timers.front(), 42u);
}

TEST_F(DialogWindowTest, AQuitMessageCancelsTheDialogAndReachesTheOuterLoop)
{
    ProbeDialog dialog;
    dialog.scaleChildren = false;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass).Then([] { PostQuitMessage(7); });
    script.Start();
    EXPECT_FALSE(DialogWindow::DoModal(owner_.Handle(), L"Quit", 300, 100, dialog));
    // Quitting counts as a cancel: the result is 2 and OnCancel runs, although no key or button
    // asked for it.
    EXPECT_EQ(dialog.result, 2);
    EXPECT_EQ(dialog.cancelCalls, 1);
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_.Handle()));
    MSG message{};
    // The modal loop took WM_QUIT out of the queue and has to post it again with its exit code, or
    // the outer loop would never end. Removing it here keeps it from stopping the message loops
    // that run later in this process.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);

    // A dialog that refuses to cancel is closed all the same.
    ProbeDialog stubborn;
    stubborn.scaleChildren = false;
    // This would normally keep the dialog open, but a quit must not be held up by it.
    stubborn.cancelResult = false;
    UiScript again;
    again.WaitForFocusIn(kDialogHostClass).Then([] { PostQuitMessage(3); });
    again.Start();
    EXPECT_FALSE(DialogWindow::DoModal(owner_.Handle(), L"Quit", 300, 100, stubborn));
    EXPECT_EQ(Dialog(), nullptr);
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(DialogWindowTest, DialogsLaidOutInUnscaledUnitsAreScaledAtScreenDpi)
{
    // The factor is the larger of dpi / 96 and the text scale: at 96 dpi the text scale decides (1.25
    // multiplies client and children, 1.0005 leaves them), at 144 dpi the screen does (1.5).
    const UINT dpi = GetWindowDpi(owner_.Handle());
    // One scale that applies, one too close to 1 to count, and exactly 1, each with scaling of
    // children on and off.
    for (const double textScale : {1.25, 1.0005, 1.0}) {
        for (const bool scaleChildren : {true, false}) {
            SetUiTextScale(textScale);
            ProbeDialog dialog;
            dialog.scaleChildren = scaleChildren;
            RECT client{}, edit{};
            UiScript script;
            script.WaitForFocusIn(kDialogHostClass)
                .Then([&] {
                    client = ClientRectOf(Dialog());
                    edit = ChildRect(ChildWithId(Dialog(), 100));
                })
                .Then([] { PostMessageW(Dialog(), WM_CLOSE, 0, 0); });
            script.Start();
            DialogWindow::DoModal(owner_.Handle(), L"Scaled", 400, 120, dialog);
            double d = 1.0;
            if (scaleChildren) {
                // Works out the expected factor on its own. At 96 dpi a text scale of 1.0005 is
                // below the 1.001 limit and becomes exactly 1.
                d = std::max(dpi / 96.0, textScale);
                if (d < 1.001)
                    d = 1.0;
            }
            EXPECT_DOUBLE_EQ(dialog.scale, d) << dpi << " " << textScale;
            // The client size is rounded to nearest, while the children below are truncated. With
            // a factor of 1.25 the client is 500 by 150 and the edit starts at 12, from 12.5, with
            // a size of 125 by 30.
            EXPECT_EQ(client.right, static_cast<LONG>(400 * d + 0.5)) << dpi << " " << textScale;
            EXPECT_EQ(client.bottom, static_cast<LONG>(120 * d + 0.5)) << dpi << " " << textScale;
            EXPECT_EQ(edit.left, static_cast<LONG>(10 * d)) << dpi << " " << textScale;
            EXPECT_EQ(edit.right - edit.left, static_cast<LONG>(100 * d)) << dpi << " " << textScale;
            EXPECT_EQ(edit.bottom - edit.top, static_cast<LONG>(24 * d)) << dpi << " " << textScale;
        }
    }
    // Only at 96 dpi does the text scale alone decide the factor; on a denser screen the dpi could
    // be the larger one.
    if (dpi == 96) {
        SetUiTextScale(1.25);
        EXPECT_DOUBLE_EQ(ModalScaleFactor(true, dpi, GetUiTextScale()), 1.25);
    }
}

TEST_F(DialogWindowTest, AFailedCreationLeavesTheOwnerEnabled)
{
    ProbeDialog dialog;
    dialog.failCreation = true;
    // No script is needed, since no window appears and DoModal returns at once. An owner left
    // disabled here would stay locked, with no dialog to release it.
    EXPECT_FALSE(DialogWindow::DoModal(owner_.Handle(), L"Never", 300, 100, dialog));
    EXPECT_TRUE(IsWindowEnabled(owner_.Handle()));
    EXPECT_EQ(dialog.okCalls + dialog.cancelCalls, 0);
}

TEST_F(DialogWindowTest, ColoursFollowTheDarkFlagAtCreation)
{
    for (bool darkUi : {false, true}) {
        // Set before the dialog is created, because that is when it takes over the flag.
        SetDarkUi(darkUi);
        ProbeDialog dialog;
        dialog.scaleChildren = false;
        LRESULT editBrush = 0, staticBrush = 0;
        bool darkSeen = false;
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass)
            .Then([&] {
                HWND edit = ChildWithId(Dialog(), 100);
                HDC dc = GetDC(edit);
                // Asks for the brush the way a control does when it paints: the device context
                // goes in wParam, the control in lParam, and the answer is the brush handle.
                editBrush = SendMessageW(Dialog(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
                staticBrush =
                    SendMessageW(Dialog(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
                ReleaseDC(edit, dc);
                darkSeen = dialog.dark;
            })
            .Then([] { PostMessageW(Dialog(), WM_CLOSE, 0, 0); });
        script.Start();
        DialogWindow::DoModal(owner_.Handle(), L"Colours", 300, 100, dialog);
        EXPECT_EQ(darkSeen, darkUi);
        // Compared by handle, so the dialog has to return its own brush and not merely one of the
        // same colour. In light mode the edit may get any brush except the field brush.
        EXPECT_EQ(staticBrush, reinterpret_cast<LRESULT>(dialog.backBrush.handle));
        if (darkUi)
            EXPECT_EQ(editBrush, reinterpret_cast<LRESULT>(dialog.fieldBrush.handle));
        else
            EXPECT_NE(editBrush, reinterpret_cast<LRESULT>(dialog.fieldBrush.handle));
    }
}

TEST(ModalMessages, WhatTheLoopDoesBeforeTheDialogManager)
{
    // Made-up handles are enough, since the test only needs two values that differ: one for the
    // dialog itself and one for a control in it.
    const HWND dialog = reinterpret_cast<HWND>(0x1234), child = reinterpret_cast<HWND>(0x5678);
    struct Case {
        UINT message;
        WPARAM wParam;
        HWND target;
        ModalKeyAction action;
    };
    // The same key can lead to different actions. Escape closes only as a key-down aimed at the
    // dialog itself; in a child it is left to the dialog manager, as its key-up is. Tab, End and
    // Down show the focus cues, Page Up does not, and a mouse press hides them wherever it lands.
    const Case cases[] = {
        {WM_LBUTTONDOWN, 0, child, ModalKeyAction::HideCues},   {WM_RBUTTONDOWN, 0, dialog, ModalKeyAction::HideCues},
        {WM_NCLBUTTONDOWN, 0, dialog, ModalKeyAction::HideCues}, {WM_KEYDOWN, VK_TAB, child, ModalKeyAction::ShowCues},
        {WM_KEYDOWN, VK_END, child, ModalKeyAction::ShowCues},   {WM_KEYDOWN, VK_DOWN, child, ModalKeyAction::ShowCues},
        {WM_KEYDOWN, VK_PRIOR, child, ModalKeyAction::None},     {WM_KEYDOWN, VK_ESCAPE, dialog, ModalKeyAction::CloseDialog},
        {WM_KEYDOWN, VK_ESCAPE, child, ModalKeyAction::None},    {WM_KEYUP, VK_ESCAPE, dialog, ModalKeyAction::None},
        {WM_KEYDOWN, VK_RETURN, dialog, ModalKeyAction::None},   {WM_MOUSEMOVE, 0, child, ModalKeyAction::None},
    };
    for (const Case& c : cases) {
        MSG message{};
        message.hwnd = c.target;
        message.message = c.message;
        message.wParam = c.wParam;
        EXPECT_EQ(ClassifyModalMessage(message, dialog), c.action) << std::hex << c.message << " " << c.wParam;
    }
}
