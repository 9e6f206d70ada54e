/*
 * Types, pastes and clicks into the input and password dialogs and checks which text comes back
 * and when the dialog refuses to close. Each script is started before the blocking Show call and
 * runs while the dialog is open. The output string is given a known value beforehand, so a test
 * can tell a dialog that wrote it from one that left it alone.
 */
#include "dialogs/input/InputDialog.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/kit/DialogWindow.h"
#include "dialogs/text/TextDialog.h"
#include "framework/theme/ThemeDecision.h"

using namespace lorva;
using namespace lorva::test;

namespace {

HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

// The edit shares its id with the OK button, so the class name has to pick between them.
HWND Edit()
{
    return ChildWithId(Dialog(), IDOK, L"Edit");
}

class InputDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

} // namespace

TEST_F(InputDialogTest, TypedTextComesBackOnOkOnly)
{
    std::wstring out = L"untouched";
    UiScript script;
    // Tabbing into an edit selects its whole text. End drops that selection and moves the caret
    // behind "file", so the digits are appended instead of replacing it.
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_TAB)
        .Type(VK_END)
        .Type('4')
        .Type('2')
        .Type(VK_RETURN);
    script.Start();
    EXPECT_TRUE(ShowInputDialog(owner_.Handle(), L"Rename", L"New name:", L"file", out));
    EXPECT_EQ(out, L"file42");
    PumpUntil([&] { return script.Finished(); });

    UiScript cancel;
    // The typed digit changes the edit but not `out`, which still holds the result of the first
    // dialog.
    cancel.WaitForFocusIn(kDialogHostClass).Type(VK_TAB).Type('9').Type(VK_ESCAPE);
    cancel.Start();
    EXPECT_FALSE(ShowInputDialog(owner_.Handle(), L"Rename", L"New name:", L"file", out));
    EXPECT_EQ(out, L"file42");
    PumpUntil([&] { return cancel.Finished(); });
}

TEST_F(InputDialogTest, AnEmptyEntryKeepsTheDialogOpen)
{
    // Both dialogs share one script, since the rule for an empty entry is the same for them.
    for (const bool password : {false, true}) {
        std::wstring out = L"before";
        bool openAfterEnter = false, openAfterOk = false;
        UiScript script;
        // The edit is emptied while it has the focus. Enter and a posted OK command are then tried
        // in turn, and Escape is needed to end the dialog, because neither of them may close it.
        script.WaitForFocusIn(kDialogHostClass)
            .Type(VK_TAB)
            .Then([] { SetWindowTextW(Edit(), L""); })
            .Type(VK_RETURN)
            .Then([&] { openAfterEnter = Dialog() != nullptr; })
            .Then([] { PostMessageW(Dialog(), WM_COMMAND, IDOK, 0); })
            .Then([&] { openAfterOk = Dialog() != nullptr; })
            .Type(VK_ESCAPE);
        script.Start();
        const bool returned = password ? ShowPasswordDialog(owner_.Handle(), L"Archive", L"Password:", out)
                                       : ShowInputDialog(owner_.Handle(), L"Rename", L"New name:", L"x", out);
        EXPECT_FALSE(returned);
        EXPECT_TRUE(openAfterEnter) << password;
        EXPECT_TRUE(openAfterOk) << password;
        // The password dialog empties its out string first; the input dialog leaves it alone.
        EXPECT_EQ(out, password ? L"" : L"before");
        PumpUntil([&] { return script.Finished(); });
    }
}

TEST_F(InputDialogTest, APastedPasswordIsCutTo511Characters)
{
    // Longer than both limits, 511 and 259, so one string serves for the paste and for the initial
    // text.
    const std::wstring pasted(600, L'p');
    ASSERT_TRUE(CopyTextToClipboard(owner_.Handle(), pasted));
    std::wstring out = L"old secret";
    DWORD style = 0;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_TAB)
        .Then([&] {
            // Read while the dialog is open, because the edit is gone once the call returns.
            style = static_cast<DWORD>(GetWindowLongPtrW(Edit(), GWL_STYLE));
            PostMessageW(Edit(), WM_PASTE, 0, 0);
        })
        .Type(VK_RETURN);
    script.Start();
    EXPECT_TRUE(ShowPasswordDialog(owner_.Handle(), L"Archive", L"Password:", out));
    EXPECT_EQ(out, std::wstring(511, L'p'));
    EXPECT_NE(style & ES_PASSWORD, 0u);
    PumpUntil([&] { return script.Finished(); });

    // Without password mode the entry is read up to 259 characters, and so is the initial text.
    UiScript plain;
    plain.WaitForFocusIn(kDialogHostClass).Type(VK_RETURN);
    plain.Start();
    EXPECT_TRUE(ShowInputDialog(owner_.Handle(), L"Rename", L"New name:", pasted, out));
    // The 600 initial characters were never edited, so the cut to 259 applies even when the user
    // only presses Enter.
    EXPECT_EQ(out, std::wstring(259, L'p'));
    PumpUntil([&] { return plain.Finished(); });
}

TEST_F(InputDialogTest, TheEditHasIdOneAndOkIsAButton)
{
    HWND edit = nullptr, firstWithId = nullptr;
    int oks = 0;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            edit = Edit();
            // GetDlgItem returns the first child with a matching id, so the edit has to come
            // before the OK button.
            firstWithId = GetDlgItem(Dialog(), IDOK);
            for (HWND child : ChildWindows(Dialog()))
                oks += GetDlgCtrlID(child) == IDOK;
        })
        .Then([] { PostClick(ChildWithId(Dialog(), IDOK, L"LorvaModernButton"), 5, 5); });
    script.Start();
    std::wstring out;
    EXPECT_TRUE(ShowInputDialog(owner_.Handle(), L"Rename", L"New name:", L"name", out));
    EXPECT_EQ(out, L"name");
    EXPECT_EQ(firstWithId, edit);
    // Exactly the edit and the button carry the OK id; a third control would make lookups by class
    // and id less certain.
    EXPECT_EQ(oks, 2);
}
