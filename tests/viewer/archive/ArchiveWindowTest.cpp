// The viewer window of this process browsing archives through the real plug-in and 7z.dll: entries in
// natural order, preloaded neighbours that keep entries apart whose names differ only in letter case,
// the texts of archives that cannot be browsed, and what happens to requests that arrive while a
// password prompt runs inside an extraction (a stand-in prompt that pumps messages as a modal dialog's
// loop would).
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "imaging/CurrentImage.h"
#include "imaging/arch/ArchivePlugin.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/ClientPixels.h"
#include "viewer/support/ProgramCopy.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

// What the stand-in prompt does while it "shows": the test's own step, then a pump of the messages
// that reached the window meanwhile. It answers with the next of `answers` (empty: cancel).
struct PromptScript {
    std::function<void(HWND owner)> meanwhile;
    std::vector<std::wstring> answers;
    std::vector<std::wstring> lines;
};
PromptScript g_prompt;

void PumpPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        DispatchMessageW(&message);
    }
}

bool StandInPrompt(HWND owner, const std::wstring&, const std::wstring& line, std::wstring& password)
{
    password.clear();
    g_prompt.lines.push_back(line);
    if (g_prompt.meanwhile) {
        g_prompt.meanwhile(owner);
    }
    PumpPending();
    const size_t turn = g_prompt.lines.size() - 1;
    if (turn >= g_prompt.answers.size() || g_prompt.answers[turn].empty()) {
        return false;
    }
    password = g_prompt.answers[turn];
    return true;
}

lorva::UpperLayerCalls WithPrompt()
{
    lorva::UpperLayerCalls calls;
    calls.showPasswordDialog = StandInPrompt;
    return calls;
}

std::wstring Title(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::wstring EntryTitle(const std::wstring& archive, const std::wstring& entry, int side)
{
    return archive + L" \x203A " + entry + L"  |  " + std::to_wstring(side) + L" x " + std::to_wstring(side) +
           L"  |  100%  -  Lorva";
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 15000)
{
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() > until) {
            return false;
        }
        PumpPending();
        Sleep(5);
    }
    return true;
}

class ArchiveWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        lorva::CurrentImage::StartGdiplus();
        program_ = new t::ProgramCopy(true);
        // The codec library streams long animations, as in the program.
        t::BindBuiltImageLibrary();
    }
    static void TearDownTestSuite()
    {
        lorva::UnloadArchivePlugin();
        delete program_;
    }

    void SetUp() override
    {
        ASSERT_TRUE(program_->Complete());
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        g_prompt = PromptScript{};
        lorva::UnloadArchivePlugin();
        ASSERT_TRUE(lorva::LoadArchivePluginFrom(program_->Folder())) << "no plug-in or no 7z.dll in the copy";
    }
    void TearDown() override
    {
        if (window_.hwnd != nullptr && IsWindow(window_.hwnd)) {
            DestroyWindow(window_.hwnd);
        }
        PumpQuit();
        UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
        lorva::GetSettings() = lorva::Settings{};
        t::ClearLorvaKey();
    }

    static void PumpQuit()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) {
                DispatchMessageW(&message);
            }
        }
    }

    bool Create()
    {
        if (!window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr)) {
            return false;
        }
        lorva::GetSettings().gpuAccel = false;
        return true;
    }

    std::wstring KeyOf(size_t index) const { return window_.Folder().paths.at(index); }

    static t::ProgramCopy* program_;
    lorva::ViewerWindow window_{WithPrompt()};
};

t::ProgramCopy* ArchiveWindowTest::program_ = nullptr;

TEST_F(ArchiveWindowTest, EntriesInNaturalOrder)
{
    ASSERT_TRUE(Create());
    const std::wstring set = t::ArchiveFixture(L"set.zip");
    ASSERT_TRUE(window_.OpenPath(set));
    EXPECT_EQ(Title(window_.hwnd), EntryTitle(L"set.zip", L"IMG1.png", 10));
    ASSERT_EQ(window_.Folder().Count(), 3u);
    EXPECT_EQ(window_.Folder().ContainerPath(), set);
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    EXPECT_EQ(Title(window_.hwnd), EntryTitle(L"set.zip", L"img2.png", 20));
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    EXPECT_EQ(Title(window_.hwnd), EntryTitle(L"set.zip", L"img10.png", 30));
    EXPECT_FALSE(window_.FilmstripShown());
    EXPECT_EQ(window_.RecentFiles(), std::vector<std::wstring>{set});
}

TEST_F(ArchiveWindowTest, PreloadHitsKeepNamesThatDifferOnlyInCaseApart)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(t::ArchiveFixture(L"cases.zip")));
    ASSERT_EQ(window_.Folder().Count(), 2u);
    // Which of the two comes first is the archive's order; each must show its own picture.
    const std::wstring first = window_.Folder().DisplayName(0);
    const std::wstring second = window_.Folder().DisplayName(1);
    const auto side = [](const std::wstring& name) { return name == L"a.png" ? 11 : 13; };
    ASSERT_NE(first, second);
    EXPECT_EQ(Title(window_.hwnd), EntryTitle(L"cases.zip", first, side(first)));

    ASSERT_TRUE(WaitFor([&] { return window_.Preload().Contains(KeyOf(1)); }));
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    EXPECT_EQ(Title(window_.hwnd), EntryTitle(L"cases.zip", second, side(second)));
    EXPECT_EQ(window_.Image().DibWidth(), side(second));

    ASSERT_TRUE(WaitFor([&] { return window_.Preload().Contains(KeyOf(0)); }));
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Previous, 0);
    EXPECT_EQ(Title(window_.hwnd), EntryTitle(L"cases.zip", first, side(first)));
    EXPECT_EQ(window_.Image().DibWidth(), side(first));
}

TEST_F(ArchiveWindowTest, ArchivesThatCannotBeBrowsedSayWhy)
{
    struct Case {
        const wchar_t* name;
        bool plugin;
        std::wstring error;
    } cases[] = {
        {L"pictureless.zip", true, L"pictureless.zip\nNo supported images found in this archive."},
        {L"damaged.zip", true, L"damaged.zip\nFailed to open archive (file may be damaged or unsupported format)."},
        {L"hidden.7z", true, L"hidden.7z\nArchive password is required or incorrect."},
        {L"set.zip", false, L"set.zip\nArchive plugin (archive.dll / x64 7z.dll) is required to open this file."},
    };
    ASSERT_TRUE(Create());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        if (!c.plugin) {
            lorva::UnloadArchivePlugin();
        }
        ASSERT_TRUE(window_.OpenPath(t::ArchiveFixture(L"set.zip")) || !c.plugin);  // something shown before
        g_prompt = PromptScript{};
        EXPECT_FALSE(window_.OpenPath(t::ArchiveFixture(c.name)));
        EXPECT_EQ(window_.LoadError(), c.error);
        EXPECT_EQ(Title(window_.hwnd), L"Lorva");
        EXPECT_EQ(window_.Image().Dib(), nullptr);
        EXPECT_TRUE(window_.Folder().Empty());
        EXPECT_EQ(window_.Preload().Count(), 0u);
    }
    EXPECT_TRUE(window_.RecentFiles().size() <= 1);  // only set.zip, opened while the plug-in was there
    for (const auto& recent : window_.RecentFiles()) {
        EXPECT_EQ(recent, t::ArchiveFixture(L"set.zip"));
    }
    EXPECT_EQ(g_prompt.lines.size(), 0u);  // the plug-in-less case asks nothing
}

TEST_F(ArchiveWindowTest, AWrongEntryPasswordShowsItsReasonAndTheRightOneThePicture)
{
    ASSERT_TRUE(Create());
    g_prompt.answers = {L"no", L"nope", L"never"};
    EXPECT_FALSE(window_.OpenPath(t::ArchiveFixture(L"aes.zip")));
    EXPECT_EQ(g_prompt.lines.size(), 3u);
    EXPECT_EQ(window_.LoadError(), L"a.png\nPassword is required or incorrect.\nPress Left / Right to switch images");
    EXPECT_EQ(Title(window_.hwnd), L"Lorva");
    EXPECT_TRUE(window_.RecentFiles().empty());
    EXPECT_EQ(window_.Folder().Count(), 2u);  // the list stays: the next entry can be tried

    g_prompt = PromptScript{};
    g_prompt.answers = {L"secret"};
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    EXPECT_EQ(Title(window_.hwnd), EntryTitle(L"aes.zip", L"b.png", 14));
    EXPECT_EQ(g_prompt.lines, std::vector<std::wstring>{L"Enter password for aes.zip:"});
}

TEST_F(ArchiveWindowTest, NavigationDuringAPromptIsDroppedAndACloseWaits)
{
    ASSERT_TRUE(Create());
    // While each prompt "shows", a Next arrives and the window is asked to close.
    g_prompt.meanwhile = [](HWND owner) {
        PostMessageW(owner, WM_COMMAND, lorva::cmd::Next, 0);
        PostMessageW(owner, WM_KEYDOWN, VK_RIGHT, 0);
        PostMessageW(owner, WM_CLOSE, 0, 0);
    };
    t::SendHandOver(window_.hwnd, t::ArchiveFixture(L"aes.zip"));
    // One extraction, three prompts: the posted Nexts opened no prompt of their own.
    EXPECT_EQ(g_prompt.lines.size(), 3u);
    EXPECT_EQ(window_.Folder().current, 0u);
    EXPECT_TRUE(IsWindow(window_.hwnd));
    // The close runs once the hand-over has been handled.
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(window_.hwnd); }));
}

TEST_F(ArchiveWindowTest, AHandOverDuringAPromptOpensAfterwards)
{
    ASSERT_TRUE(Create());
    const std::wstring set = t::ArchiveFixture(L"set.zip");
    g_prompt.meanwhile = [&](HWND owner) {
        if (g_prompt.lines.size() == 1) {
            t::SendHandOver(owner, set);  // a second start hands its path over
        }
    };
    t::SendHandOver(window_.hwnd, t::ArchiveFixture(L"aes.zip"));
    EXPECT_EQ(g_prompt.lines.size(), 3u);
    EXPECT_EQ(Title(window_.hwnd), L"Lorva");  // the hand-over waits for the message loop
    EXPECT_TRUE(WaitFor([&] { return Title(window_.hwnd) == EntryTitle(L"set.zip", L"IMG1.png", 10); }));
    EXPECT_TRUE(IsWindow(window_.hwnd));
}

TEST_F(ArchiveWindowTest, LeavingAnArchiveDeletesTheStreamedEntrysFolder)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(t::ArchiveFixture(L"big.zip")));
    ASSERT_TRUE(window_.Image().Stream()) << "the large GIF is streamed";
    const std::wstring folder = t::LorvaTempPath() + L"\\view_" + std::to_wstring(GetCurrentProcessId()) + L"_";
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    const std::wstring mine = t::LorvaTempPath() + L"\\" + found.cFileName;
    EXPECT_NE(GetFileAttributesW((mine + L"\\entry_0.gif").c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(window_.OpenPath(t::ArchiveFixture(L"set.zip")));
    EXPECT_TRUE(WaitFor([&] { return GetFileAttributesW(mine.c_str()) == INVALID_FILE_ATTRIBUTES; }));
}

// Inside an archive the filmstrip starts hidden and 40013 leaves the setting alone; the shown entry is
// in the strip at once, the others come from the workers through the plug-in.
TEST_F(ArchiveWindowTest, FilmstripOverAnArchiveFillsThroughTheWorkers)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(t::ArchiveFixture(L"set.zip")));
    EXPECT_FALSE(window_.FilmstripShown());
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Filmstrip, 0);
    EXPECT_TRUE(window_.FilmstripShown());
    EXPECT_FALSE(lorva::GetSettings().filmstripVisible);
    EXPECT_TRUE(window_.ToastText().empty());
    EXPECT_EQ(window_.Thumbnails().Count(), 1u);  // the entry on display, without a second extraction
    t::PrintClient(window_.hwnd);  // the filmstrip asks the cache for the thumbnails it lacks
    EXPECT_TRUE(WaitFor([&] { return window_.Thumbnails().Count() == 3; }));
    EXPECT_FALSE(window_.Thumbnails().HasFailed(KeyOf(1)));
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Filmstrip, 0);
    EXPECT_FALSE(window_.FilmstripShown());
    EXPECT_FALSE(lorva::GetSettings().filmstripVisible);
}

// A solid archive is never read in the background: showing the strip says so (text 389), and only the
// entries shown fill in.
TEST_F(ArchiveWindowTest, SolidArchiveFillsTheStripOnlyAsYouBrowse)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(t::ArchiveFixture(L"solid.7z")));
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Filmstrip, 0);
    EXPECT_EQ(window_.ToastText(), lorva::GetLocalizedString(389));
    EXPECT_TRUE(window_.Thumbnails().ArchiveState().blocked);
    t::PrintClient(window_.hwnd);  // the filmstrip asks the cache for the thumbnails it lacks
    Sleep(300);
    PumpQuit();
    EXPECT_EQ(window_.Thumbnails().Count(), 1u);
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    EXPECT_EQ(window_.Thumbnails().Count(), 2u);
}

// Entries that cannot be decoded switch background thumbnails off after five in a row, with the toast
// of text 390; the failed entries are not asked for again.
TEST_F(ArchiveWindowTest, DamagedEntriesStopBackgroundThumbnailsWithAToast)
{
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(t::ArchiveFixture(L"broken.zip")));
    ASSERT_EQ(window_.Folder().Count(), 7u);
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Filmstrip, 0);
    EXPECT_TRUE(window_.ToastText().empty());
    t::PrintClient(window_.hwnd);  // the filmstrip asks the cache for the thumbnails it lacks
    EXPECT_TRUE(WaitFor([&] { return window_.ToastText() == lorva::GetLocalizedString(390); }));
    EXPECT_TRUE(window_.Thumbnails().ArchiveState().off);
    EXPECT_TRUE(window_.Thumbnails().HasFailed(KeyOf(1)));
    EXPECT_EQ(window_.Thumbnails().Count(), 1u);
    // Once the toast has gone, hiding and showing the strip again says it at once.
    SendMessageW(window_.hwnd, WM_TIMER, lorva::kTimerToast, 0);
    EXPECT_TRUE(window_.ToastText().empty());
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Filmstrip, 0);
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Filmstrip, 0);
    EXPECT_EQ(window_.ToastText(), lorva::GetLocalizedString(390));
}

}  // namespace
