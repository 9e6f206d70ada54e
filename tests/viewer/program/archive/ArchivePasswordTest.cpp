// Lorva.exe asking for archive passwords through its password dialog, answered from this process: an
// archive with encrypted headers (asked while it opens) and an AES zip (asked when an entry is
// extracted), each with a wrong and then the right password, and with three cancels; a Next posted
// while the dialog shows opens no second prompt.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/support/ProgramCopy.h"

namespace t = lorva::test;

namespace {

constexpr const wchar_t* kDialogClass = L"LorvaDlgHost";

std::wstring EntryTitle(const std::wstring& archive, const std::wstring& entry, int side)
{
    return archive + L" \x203A " + entry + L"  |  " + std::to_wstring(side) + L" x " + std::to_wstring(side) +
           L"  |  100%  -  Lorva";
}

// One password dialog of the viewer: its title and prompt line as shown.
struct Prompt {
    HWND window = nullptr;
    std::wstring title;
    std::wstring line;
};

class ArchivePasswordTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    bool Start(const std::wstring& path)
    {
        EXPECT_TRUE(program_.Complete());
        viewer_.UseProgram(program_.Exe());
        return viewer_.Start(L"\"" + path + L"\"");
    }

    // The next visible password dialog of the viewer (not one answered before), or an empty record.
    Prompt NextPrompt(DWORD timeoutMs = t::kDefaultWaitMs)
    {
        Prompt prompt;
        t::PollUntil(
            [&] {
                for (HWND window : t::FindTopLevelWindows(kDialogClass, viewer_.Pid())) {
                    if (IsWindowVisible(window) && window != answered_) {
                        prompt.window = window;
                        return true;
                    }
                }
                return false;
            },
            timeoutMs);
        if (prompt.window != nullptr) {
            prompt.title = t::WindowTitle(prompt.window);
            for (HWND child : t::ChildWindows(prompt.window)) {
                if (t::WindowClass(child) == L"Static" && !t::WindowTitle(child).empty()) {
                    prompt.line = t::WindowTitle(child);
                    break;
                }
            }
        }
        return prompt;
    }

    // Types the password into the dialog's field and confirms; an empty text cancels. Waits until the
    // dialog is gone.
    void Answer(const Prompt& prompt, const std::wstring& password)
    {
        ASSERT_NE(prompt.window, nullptr);
        answered_ = prompt.window;
        if (password.empty()) {
            viewer_.Post(prompt.window, WM_COMMAND, IDCANCEL);
        } else {
            HWND edit = nullptr;
            for (HWND child : t::ChildWindows(prompt.window)) {
                if (t::WindowClass(child) == L"Edit") {
                    edit = child;
                }
            }
            ASSERT_NE(edit, nullptr);
            for (wchar_t c : password) {
                viewer_.Post(edit, WM_CHAR, c);
            }
            viewer_.Post(prompt.window, WM_COMMAND, IDOK);
        }
        EXPECT_TRUE(t::PollUntil([&] { return !IsWindow(prompt.window) || !IsWindowVisible(prompt.window); }));
    }

    // Opens the archive and answers its first prompt with a wrong password, the second with the right
    // one, checking their texts; returns the viewer's window once it shows, with `shown` as its title.
    HWND WrongThenRight(const std::wstring& archive, const std::wstring& shown)
    {
        if (!Start(t::ArchiveFixture(archive))) {
            return nullptr;
        }
        const Prompt first = NextPrompt();
        EXPECT_EQ(first.title, L"Archive Password");
        EXPECT_EQ(first.line, L"Enter password for " + archive + L":");
        if (first.window == nullptr) {
            return nullptr;
        }
        Answer(first, L"wrong");
        const Prompt second = NextPrompt();
        EXPECT_EQ(second.line, L"Incorrect password. Enter password for " + archive + L":");
        if (second.window == nullptr) {
            return nullptr;
        }
        Answer(second, L"secret");
        HWND window = viewer_.WaitForWindow();
        EXPECT_TRUE(window != nullptr && viewer_.WaitForTitle(window, shown));
        return window;
    }

    void CloseAndExpectZero()
    {
        ASSERT_TRUE(viewer_.Close());
        EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
    }

    static bool RecentFilesEmpty()
    {
        const auto recent = t::ReadMultiStringValue(L"recentFiles");
        return !recent || recent->empty();
    }

    t::ProgramCopy program_{true};
    t::LorvaProcess viewer_;
    HWND answered_ = nullptr;
};

TEST_F(ArchivePasswordTest, EncryptedHeadersWrongThenRight)
{
    ASSERT_NE(WrongThenRight(L"hidden.7z", EntryTitle(L"hidden.7z", L"a.png", 12)), nullptr);
    EXPECT_EQ(NextPrompt(500).window, nullptr);  // the entry extracts without another prompt
    CloseAndExpectZero();
    EXPECT_FALSE(RecentFilesEmpty());
}

TEST_F(ArchivePasswordTest, ThreeCancelsGiveUp)
{
    for (const wchar_t* archive : {L"hidden.7z", L"aes.zip"}) {
        SCOPED_TRACE(std::string(archive, archive + wcslen(archive)));
        t::ClearLorvaKey();
        answered_ = nullptr;
        ASSERT_TRUE(Start(t::ArchiveFixture(archive)));
        for (int i = 0; i < 3; ++i) {
            const Prompt prompt = NextPrompt();
            ASSERT_NE(prompt.window, nullptr) << "prompt " << i + 1;
            EXPECT_EQ(prompt.line, (i == 0 ? L"Enter password for " : L"Incorrect password. Enter password for ") +
                                       std::wstring(archive) + L":");
            Answer(prompt, L"");
        }
        HWND window = viewer_.WaitForWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(viewer_.WaitForTitle(window, L"Lorva"));
        EXPECT_EQ(NextPrompt(500).window, nullptr);
        CloseAndExpectZero();
        EXPECT_TRUE(RecentFilesEmpty());
    }
}

TEST_F(ArchivePasswordTest, AnEncryptedEntryWrongThenRightAndTheNextWithoutAsking)
{
    HWND window = WrongThenRight(L"aes.zip", EntryTitle(L"aes.zip", L"a.png", 12));
    ASSERT_NE(window, nullptr);
    viewer_.Post(window, WM_COMMAND, lorva::cmd::Next);
    EXPECT_TRUE(viewer_.WaitForTitle(window, EntryTitle(L"aes.zip", L"b.png", 14)));
    EXPECT_EQ(NextPrompt(500).window, nullptr);  // the plug-in kept the password for the archive
    CloseAndExpectZero();
}

TEST_F(ArchivePasswordTest, ANextPostedDuringThePromptOpensNoSecondPrompt)
{
    t::TempFolder pictures;
    ASSERT_TRUE(Start(t::ArchiveFixture(L"set.zip")));
    HWND window = viewer_.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, EntryTitle(L"set.zip", L"IMG1.png", 10)));
    // Open the AES zip by hand-over (posted through a second thread: the dialog's loop runs inside it).
    const std::wstring aes = t::ArchiveFixture(L"aes.zip");
    std::atomic<bool> handedOver{false};
    std::thread handOver([&] {
        t::SendHandOver(window, aes);
        handedOver = true;
    });
    for (int i = 0; i < 3; ++i) {
        const Prompt prompt = NextPrompt();
        ASSERT_NE(prompt.window, nullptr) << "prompt " << i + 1;
        // While the dialog shows: Next and Right arrive at the viewer, and it is asked to close.
        viewer_.Post(window, WM_COMMAND, lorva::cmd::Next);
        viewer_.Post(window, WM_KEYDOWN, VK_RIGHT);
        Sleep(100);
        Answer(prompt, L"");
    }
    // The hand-over returns once its three prompts were answered: nothing else was asked meanwhile.
    const bool returned = t::PollUntil([&] { return handedOver.load(); }, 10000);
    if (!returned) {
        viewer_.Terminate();  // a prompt nobody answers holds the hand-over
    }
    handOver.join();
    ASSERT_TRUE(returned) << "another prompt was opened inside the first";
    EXPECT_EQ(NextPrompt(1500).window, nullptr);  // b.png was never extracted: no fourth prompt
    EXPECT_TRUE(viewer_.WaitForTitle(window, L"Lorva"));
    // The viewer goes on as before: the next entry can be asked for by hand.
    viewer_.Post(window, WM_COMMAND, lorva::cmd::Next);
    const Prompt again = NextPrompt();
    ASSERT_NE(again.window, nullptr);
    EXPECT_EQ(again.line, L"Enter password for aes.zip:");
    Answer(again, L"secret");
    EXPECT_TRUE(viewer_.WaitForTitle(window, EntryTitle(L"aes.zip", L"b.png", 14)));
    CloseAndExpectZero();
}

TEST_F(ArchivePasswordTest, AClosePostedDuringThePromptWaitsForIt)
{
    ASSERT_TRUE(Start(t::ArchiveFixture(L"hidden.7z")));
    const Prompt first = NextPrompt();
    ASSERT_NE(first.window, nullptr);
    for (HWND window : t::FindTopLevelWindows(t::kViewerClass, viewer_.Pid())) {
        viewer_.Post(window, WM_CLOSE);
    }
    Sleep(300);
    EXPECT_TRUE(viewer_.Running());
    EXPECT_TRUE(IsWindow(first.window));
    Answer(first, L"secret");
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
