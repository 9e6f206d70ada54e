// Lorva.exe browsing archives made by 7zz at test time, from a copy of the program with the real
// plug-in and 7z.dll beside it (or without the plug-in): the titles in natural order, names that differ
// only in letter case, archives that cannot be browsed, a GIF over 64 MiB streamed from the program's
// temporary folder (gone after leaving the archive and after exit), and the start-up sweep of folders
// left by ended processes.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/support/ProgramCopy.h"

namespace t = lorva::test;

namespace {

std::wstring EntryTitle(const std::wstring& archive, const std::wstring& entry, int side)
{
    return archive + L" \x203A " + entry + L"  |  " + std::to_wstring(side) + L" x " + std::to_wstring(side) +
           L"  |  100%  -  Lorva";
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ArchiveBrowsingTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    HWND Open(const t::ProgramCopy& program, const std::wstring& path)
    {
        EXPECT_TRUE(program.Complete());
        viewer_.UseProgram(program.Exe());
        if (!viewer_.Start(L"\"" + path + L"\"")) {
            return nullptr;
        }
        return viewer_.WaitForWindow();
    }

    void CloseAndExpectZero()
    {
        ASSERT_TRUE(viewer_.Close());
        EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
    }

    std::wstring ViewFolder(int serial) const
    {
        return t::LorvaTempPath() + L"\\view_" + std::to_wstring(viewer_.Pid()) + L"_" + std::to_wstring(serial);
    }

    t::LorvaProcess viewer_;
};

TEST_F(ArchiveBrowsingTest, TitlesInNaturalOrder)
{
    t::ProgramCopy program(true);
    const std::wstring set = t::ArchiveFixture(L"set.zip");
    HWND window = Open(program, set);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(viewer_.WaitForTitle(window, EntryTitle(L"set.zip", L"IMG1.png", 10)));
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Next);
    EXPECT_EQ(t::WindowTitle(window), EntryTitle(L"set.zip", L"img2.png", 20));
    viewer_.Send(window, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(t::WindowTitle(window), EntryTitle(L"set.zip", L"img10.png", 30));
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Next);  // the last entry, no looping
    EXPECT_EQ(t::WindowTitle(window), EntryTitle(L"set.zip", L"img10.png", 30));
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Previous);
    EXPECT_EQ(t::WindowTitle(window), EntryTitle(L"set.zip", L"img2.png", 20));
    CloseAndExpectZero();
    EXPECT_EQ(t::ReadMultiStringValue(L"recentFiles"), std::optional<std::vector<std::wstring>>({set}));
}

TEST_F(ArchiveBrowsingTest, NamesThatDifferOnlyInCaseKeepTheirOwnPictures)
{
    t::ProgramCopy program(true);
    HWND window = Open(program, t::ArchiveFixture(L"cases.zip"));
    ASSERT_NE(window, nullptr);
    const std::wstring a = EntryTitle(L"cases.zip", L"a.png", 11), upperA = EntryTitle(L"cases.zip", L"A.png", 13);
    ASSERT_TRUE(t::PollUntil([&] {
        const std::wstring title = t::WindowTitle(window);
        return title == a || title == upperA;
    }));
    // The neighbour is preloaded meanwhile; every step shows the entry's own size under its own name.
    for (int step = 0; step < 4; ++step) {
        Sleep(300);
        const std::wstring before = t::WindowTitle(window);
        viewer_.Send(window, WM_COMMAND, step % 2 == 0 ? lorva::cmd::Next : lorva::cmd::Previous);
        const std::wstring after = t::WindowTitle(window);
        EXPECT_TRUE(after == a || after == upperA) << std::string(after.begin(), after.end());
        EXPECT_NE(after, before);
    }
    CloseAndExpectZero();
}

TEST_F(ArchiveBrowsingTest, ArchivesThatCannotBeBrowsed)
{
    struct Case {
        const wchar_t* name;
        bool plugin;
    } cases[] = {{L"pictureless.zip", true}, {L"damaged.zip", true}, {L"set.zip", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        t::ClearLorvaKey();
        t::ProgramCopy program(c.plugin);
        HWND window = Open(program, t::ArchiveFixture(c.name));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(viewer_.WaitForTitle(window, L"Lorva"));
        Sleep(200);
        EXPECT_EQ(t::WindowTitle(window), L"Lorva");
        viewer_.Send(window, WM_COMMAND, lorva::cmd::Next);  // nothing to step to
        EXPECT_EQ(t::WindowTitle(window), L"Lorva");
        CloseAndExpectZero();
        const auto recent = t::ReadMultiStringValue(L"recentFiles");
        EXPECT_FALSE(recent && !recent->empty());
    }
}

TEST_F(ArchiveBrowsingTest, ALargeGifStreamsFromATemporaryFileThatGoesAfterLeavingAndAfterExit)
{
    t::ProgramCopy program(true);
    t::TempFolder pictures;
    const std::wstring still = pictures.PathOf(L"still.png");
    ASSERT_TRUE(t::WritePng(still, t::SolidPicture(6, 4, 0xFF336699u)));
    const std::wstring big = t::ArchiveFixture(L"big.zip");
    HWND window = Open(program, big);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(t::PollUntil([&] { return t::WindowTitle(window).rfind(L"big.zip \x203A big.gif  |  [", 0) == 0; }))
        << std::string(t::WindowTitle(window).begin(), t::WindowTitle(window).end());
    const std::wstring first = ViewFolder(1);
    EXPECT_TRUE(Exists(first + L"\\entry_0.gif"));

    // Leaving the archive closes its session: the folder goes although the picture streamed from it.
    t::SendHandOver(window, still);
    EXPECT_TRUE(viewer_.WaitForTitle(window, L"still.png  |  6 x 4  |  100%  -  Lorva"));
    EXPECT_TRUE(t::PollUntil([&] { return !Exists(first); }));

    // Back in the archive: a new folder, gone after exit.
    t::SendHandOver(window, big);
    ASSERT_TRUE(t::PollUntil([&] { return t::WindowTitle(window).rfind(L"big.zip \x203A big.gif", 0) == 0; }));
    const std::wstring second = ViewFolder(2);
    EXPECT_TRUE(Exists(second + L"\\entry_0.gif"));
    CloseAndExpectZero();
    EXPECT_FALSE(Exists(second));
}

TEST_F(ArchiveBrowsingTest, StartUpSweepsFoldersOfEndedProcesses)
{
    const std::wstring base = t::LorvaTempPath();
    CreateDirectoryW(base.c_str(), nullptr);
    const DWORD ended = t::EndedProcessId();
    ASSERT_NE(ended, 0u);
    const std::wstring stale = base + L"\\view_" + std::to_wstring(ended) + L"_3";
    const std::wstring live = base + L"\\view_" + std::to_wstring(GetCurrentProcessId()) + L"_3";
    for (const auto& folder : {stale, live}) {
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
        HANDLE file = CreateFileW((folder + L"\\entry_0.gif").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                  nullptr);
        CloseHandle(file);
    }
    t::ProgramCopy program(false);  // the sweep runs with or without the plug-in
    viewer_.UseProgram(program.Exe());
    ASSERT_TRUE(viewer_.Start());
    ASSERT_NE(viewer_.WaitForWindow(), nullptr);
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(live));  // this test process still runs
    CloseAndExpectZero();
    DeleteFileW((live + L"\\entry_0.gif").c_str());
    RemoveDirectoryW(live.c_str());
}

}  // namespace
