/*
 * Runs the delete confirmation as a real modal dialog, with a script typing keys into it, and
 * checks its result. The dialog call blocks until it is closed, so each script is started first
 * and does its work while the dialog is open. The dialog itself just answers; the fixture deletes
 * the file when the answer is yes, which shows that a cancelled question leaves it in place. The
 * last test writes a temporary language file and checks how the question is put together from it.
 */
#include "dialogs/delete/DeleteDialog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ThemeDecision.h"
#include "support/TempFolder.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// Finds the open dialog by its window class; the result is null when there is none.
HWND Dialog()
{
    return ThreadWindow(kDialogHostClass);
}

// What one run left behind: the answer, the state of the toggle as the dialog reported it, and
// whether the file is still there.
struct Outcome {
    bool returned = false;
    bool dontAskAgain = false;
    bool fileExists = true;
};

// Each test gets its own owner window and folder, and Run makes the file anew, so a deletion in
// one case doesn't affect the next.
class DeleteDialogTest : public ::testing::Test {
protected:
    void SetUp() override { SetDarkUi(false); }

    // Runs the dialog over a real file with the keys typed, and deletes the file only on true, as the
    // delete command does.
    Outcome Run(const std::vector<WPARAM>& keys, bool permanent = false, bool strayKeyUpFirst = false)
    {
        const std::wstring file = folder_.MakeFile(L"picture.jpg", "bytes");
        Outcome outcome;
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass);
        // These key-ups go to whichever window has the focus when the dialog appears, before any
        // key has been pressed in it.
        if (strayKeyUpFirst)
            script.Then([] { PostKeyUp(FocusedWindow(), VK_RETURN); }).Then([] { PostKeyUp(FocusedWindow(), VK_SPACE); });
        for (WPARAM key : keys)
            script.Type(key);
        script.Start();
        outcome.returned = ShowDeleteDialog(owner_.Handle(), file, permanent, outcome.dontAskAgain);
        if (outcome.returned)
            DeleteFileW(file.c_str());
        // The file system is asked after the possible deletion, so the result shows what really
        // happened to the file.
        outcome.fileExists = GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
        // The script is a local variable and may still have steps to complete after the dialog
        // closes, so it has to finish before Run returns.
        PumpUntil([&] { return script.Finished(); });
        return outcome;
    }

    UiStateGuard guard_;
    OwnerWindow owner_;
    TempFolder folder_;
};

} // namespace

TEST_F(DeleteDialogTest, KeysAsTyped)
{
    struct Case {
        const char* what;
        std::vector<WPARAM> keys;
        bool returned;
        bool dontAskAgain;
    };
    // Tab order from the dialog itself: the toggle, OK, Cancel.
    const Case cases[] = {
        {"Esc", {VK_ESCAPE}, false, false},
        {"Enter at once", {VK_RETURN}, true, false},
        {"Tab ×3 to Cancel, Enter", {VK_TAB, VK_TAB, VK_TAB, VK_RETURN}, false, false},
        {"Tab ×3 to Cancel, Space", {VK_TAB, VK_TAB, VK_TAB, VK_SPACE}, false, false},
        {"Tab ×2 to OK, Enter", {VK_TAB, VK_TAB, VK_RETURN}, true, false},
        {"Tab ×2 to OK, Space", {VK_TAB, VK_TAB, VK_SPACE}, true, false},
        {"Space on the toggle, then OK", {VK_TAB, VK_SPACE, VK_TAB, VK_RETURN}, true, true},
        {"Enter on the toggle sets it", {VK_TAB, VK_RETURN, VK_TAB, VK_RETURN}, true, true},
        {"the toggle set, then Cancel", {VK_TAB, VK_SPACE, VK_TAB, VK_TAB, VK_RETURN}, false, false},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(c.keys);
        EXPECT_EQ(outcome.returned, c.returned) << c.what;
        EXPECT_EQ(outcome.dontAskAgain, c.dontAskAgain) << c.what;
        // The file must be gone exactly when the dialog returned true.
        EXPECT_EQ(outcome.fileExists, !c.returned) << c.what;
    }
}

TEST_F(DeleteDialogTest, AStrayKeyUpDoesNothing)
{
    // Key-ups whose key went down elsewhere (the key that opened the dialog, say) press nothing.
    const Outcome onDialog = Run({VK_ESCAPE}, false, true);
    EXPECT_FALSE(onDialog.returned);
    EXPECT_TRUE(onDialog.fileExists);
    const Outcome onOk = Run({VK_TAB, VK_TAB, VK_ESCAPE}, false, false);
    EXPECT_FALSE(onOk.returned);
    bool open = false;
    const std::wstring file = folder_.MakeFile(L"kept.jpg", "bytes");
    UiScript script;
    // Two Tabs put the focus on OK, where a stray key-up would do the most harm. The open flag is
    // read after both key-ups and before Escape, so it shows that the dialog survived them.
    script.WaitForFocusIn(kDialogHostClass)
        .Type(VK_TAB)
        .Type(VK_TAB)
        .Then([] { PostKeyUp(FocusedWindow(), VK_RETURN); })
        .Then([] { PostKeyUp(FocusedWindow(), VK_SPACE); })
        .Then([&] { open = Dialog() != nullptr; })
        .Type(VK_ESCAPE);
    script.Start();
    bool flag = false;
    EXPECT_FALSE(ShowDeleteDialog(owner_.Handle(), file, false, flag));
    EXPECT_TRUE(open);
    PumpUntil([&] { return script.Finished(); });
}

TEST_F(DeleteDialogTest, ThePermanentQuestionKeepsItsEnglishPrefixInEveryLanguage)
{
    // The language file is looked up by its bare name further down, so it is written to the
    // languages folder beside the program.
    const std::wstring folder = GetProgramFolder() + L"languages";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring file = folder + L"\\qz-QZ.ini";
    {
        const std::wstring text =
            L"\uFEFF[language]\r\nschema_version=2\r\nlocale=qz-QZ\r\ndisplay_name=Test\r\n\r\n[delete_dialog]\r\n"
            L"confirmation=Soll diese Datei gel\u00F6scht werden?\r\n";
        // Written as UTF-16 with a byte order mark: wchar_t has 2 bytes on Windows, hence size ×
        // 2, and binary mode keeps the line ends as they are. The enclosing scope closes the file
        // before it is loaded.
        std::ofstream out(file.c_str(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size() * 2));
    }
    ASSERT_TRUE(LoadLanguageFile(L"qz-QZ.ini"));
    // The plain question is the translated text alone; the permanent one puts the English sentence
    // in front of it.
    EXPECT_EQ(DeleteQuestion(false), L"Soll diese Datei gel\u00F6scht werden?");
    EXPECT_EQ(DeleteQuestion(true), L"Permanently delete this file? Soll diese Datei gel\u00F6scht werden?");
    std::wstring shown;
    UiScript script;
    // Reads the text of the dialog's first child window while the dialog is open, because the
    // window is gone once the call returns.
    script.WaitForFocusIn(kDialogHostClass)
        .Then([&] { shown = WindowTitle(ChildWindows(Dialog()).front()); })
        .Type(VK_ESCAPE);
    script.Start();
    bool flag = false;
    // The path is just passed to the dialog. Escape cancels it, and this test deletes nothing by
    // that name.
    ShowDeleteDialog(owner_.Handle(), L"C:\\a.jpg", true, flag);
    EXPECT_EQ(shown, L"Permanently delete this file? Soll diese Datei gel\u00F6scht werden?");
    PumpUntil([&] { return script.Finished(); });
    // Loading a file that doesn't exist brings back the built-in English text, as the last check
    // confirms. The loaded language is shared by the whole program, so it must not stay in place
    // for later tests.
    LoadLanguageFile(L"no-such.ini");
    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
    EXPECT_EQ(DeleteQuestion(true), L"Permanently delete this file? Do you want to delete this file?");
}
