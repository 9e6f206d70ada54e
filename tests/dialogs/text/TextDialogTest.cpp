/*
 * Plays scripted keyboard input into the text dialog and checks the clipboard, the Copy All label,
 * the focus and whether the dialog is still open. Each test starts a UiScript before calling
 * ShowTextDialog, because that call returns only once a script step has closed the dialog. The
 * steps write what they see into locals captured by reference, so the tests pump until the script
 * has finished before those locals go out of scope.
 */
#include "dialogs/text/TextDialog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/theme/ThemeDecision.h"
#include "support/ClipboardText.h"

using namespace lorva;
using namespace lorva::test;

namespace {

HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

class TextDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }
    UiStateGuard guard_;
    OwnerWindow owner_;
};

} // namespace

TEST_F(TextDialogTest, CopyAllCopiesEveryTimeAndSaysSo)
{
    const std::wstring text = L"Recognised text\r\nsecond line";
    std::wstring first, second, buttonAfterFirst, buttonAfterSecond, editText;
    bool readOnly = false, open = false;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] {
            // The edit carries the id IDOK, so the lookup names its class as well.
            HWND edit = ChildWithId(Dialog(), IDOK, L"Edit");
            editText = WindowTitle(edit);
            readOnly = (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY) != 0;
            CopyTextToClipboard(owner_.Handle(), L"something else");
        })
        .Type(VK_TAB)   // the text
        .Type(VK_TAB)   // Copy All
        .Type(VK_RETURN)
        .Then([&] {
            first = ClipboardText();
            buttonAfterFirst = WindowTitle(ChildWithId(Dialog(), kCopyAllId));
            // Overwriting the clipboard again means the second read can match only if Space really
            // copied once more, not because the first copy was still there.
            CopyTextToClipboard(owner_.Handle(), L"changed meanwhile");
        })
        .Type(VK_SPACE)
        .Then([&] {
            second = ClipboardText();
            buttonAfterSecond = WindowTitle(ChildWithId(Dialog(), kCopyAllId));
            // Sampled after both presses on Copy All but before the Tab to Close, so it shows that
            // neither press ended the dialog.
            open = Dialog() != nullptr;
        })
        .Type(VK_TAB)   // Close
        .Type(VK_RETURN);
    script.Start();
    ShowTextDialog(owner_.Handle(), L"Text", text);
    EXPECT_EQ(editText, text);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(first, text);
    EXPECT_EQ(buttonAfterFirst, L"Copied!");
    EXPECT_EQ(second, text);
    EXPECT_EQ(buttonAfterSecond, L"Copied!");
    EXPECT_TRUE(open);  // Enter on Copy All copies; it does not close
    EXPECT_EQ(Dialog(), nullptr);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(TextDialogTest, TheKeyboardLeavesTheTextAndEnterCloses)
{
    // Tab into the text, Tab on to Copy All; from the text Enter closes through OK, Esc cancels.
    for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
        std::wstring focusClass;
        int focusId = 0;
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass)
            .Type(VK_TAB)
            .Type(VK_TAB)
            .Then([&] {
                // A multi-line edit can keep Tab for itself; finding the focus on Copy All after
                // the second Tab shows that this one passes it on.
                focusClass = WindowClass(FocusedWindow());
                focusId = GetDlgCtrlID(FocusedWindow());
            })
            .Then([] { SetFocus(ChildWithId(Dialog(), IDOK, L"Edit")); })
            .Type(key);
        script.Start();
        ShowTextDialog(owner_.Handle(), L"Text", L"line one\r\nline two");
        EXPECT_EQ(Dialog(), nullptr);
        EXPECT_EQ(focusClass, kModernButtonClass);
        EXPECT_EQ(focusId, kCopyAllId);
        PumpUntil([&] { return script.Finished(); });
    }
}

TEST_F(TextDialogTest, AClipboardHeldElsewhereChangesNothing)
{
    ASSERT_TRUE(CopyTextToClipboard(owner_.Handle(), L"held text"));
    // Shared by the two threads: the holder sets the first once it owns the clipboard, the test
    // sets the second to let it go.
    std::atomic<bool> holding{false}, release{false};
    std::thread holder([&] {
        if (OpenClipboard(nullptr)) {
            holding = true;
            while (!release)
                Sleep(5);
            CloseClipboard();
        }
    });
    // The dialog must not start before the clipboard is taken, or its copy could succeed and the
    // test would prove nothing.
    while (!holding)
        Sleep(5);
    std::wstring button;
    UiScript script;
    script.WaitForFocusIn(kDialogHostClass)
        .Then([] { SetFocus(ChildWithId(Dialog(), kCopyAllId)); })
        .Type(VK_RETURN)
        .Then([&] { button = WindowTitle(ChildWithId(Dialog(), kCopyAllId)); })
        .Type(VK_ESCAPE);
    script.Start();
    ShowTextDialog(owner_.Handle(), L"Text", L"new text");
    // Has to come before the join, which would otherwise wait forever, and before ClipboardText,
    // which needs the clipboard free.
    release = true;
    holder.join();
    // The label stays as it was: "Copied!" appears only after a copy that worked.
    EXPECT_EQ(button, L"Copy All");
    EXPECT_EQ(ClipboardText(), L"held text");
    PumpUntil([&] { return script.Finished(); });
}
