// How the program finds and binds its archive plug-in, against a scripted stand-in DLL copied into a
// program folder of the test's own: the candidates' order, the tables refused, a failing Initialize,
// the filter list, the single attempt, and which paths count as archives with and without the plug-in.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/ArchiveSession.h"
#include "support/LorvaProcess.h"
#include "imaging/arch/TempFolders.h"
#include "support/TempFolder.h"

namespace t = lorva::test;

namespace {

// TestsFolder() ends in a separator, so the rest is appended directly. This file is only copied
// from; tests load the copies.
std::wstring StandIn()
{
    return t::TestsFolder() + L"arch-double\\scripted_archive_plugin.dll";
}

// Replaces any earlier content and writes the bytes as they are, so a "\n" in a script stays a
// single character.
void WriteText(const std::wstring& path, const std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Gives "(none)" for a file that cannot be opened, which tells a log that was not written from one
// that is empty. Reads at most 65536 bytes.
std::string ReadText(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return "(none)";
    }
    std::string text(65536, '\0');
    DWORD read = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
    CloseHandle(file);
    // Cuts the text to what was read; otherwise the padding zeros would make every comparison with
    // an expected log fail.
    text.resize(read);
    return text;
}

class ArchivePluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The binding and the memory of a failed attempt belong to the whole process, so anything
        // left by an earlier test is cleared first.
        lorva::UnloadArchivePlugin();
        // Ends in a backslash because relative names are appended to it directly.
        program_ = folder_.Path() + L"\\";
        CreateDirectoryW((program_ + L"plugins").c_str(), nullptr);
        ASSERT_NE(GetFileAttributesW(StandIn().c_str()), INVALID_FILE_ATTRIBUTES) << "the stand-in was not built";
    }
    // Runs before folder_ is destroyed. Windows does not delete the file of a DLL that is still
    // loaded.
    void TearDown() override { lorva::UnloadArchivePlugin(); }

    // Places the stand-in at `relative` (in the program folder) with its script.
    void Place(const std::wstring& relative, const std::string& script)
    {
        // Overwrites an existing copy, which lets a test place a new candidate in each round. The
        // old copy must be unloaded by then.
        ASSERT_TRUE(CopyFileW(StandIn().c_str(), (program_ + relative).c_str(), FALSE));
        // The script's name is the DLL's full name with a suffix, as in "archive.dll.script"; the
        // log follows the same pattern.
        WriteText(program_ + relative + L".script", script);
    }
    std::string LogOf(const std::wstring& relative) { return ReadText(program_ + relative + L".log"); }

    t::TempFolder folder_;
    std::wstring program_;
};

// The two copies offer different filters, so the list shows which one was bound. The one beside
// the program has no log, so it was not initialized.
TEST_F(ArchivePluginTest, ThePluginsFolderComesFirst)
{
    Place(L"plugins\\archive.dll", "filter=*.first\n");
    Place(L"archive.dll", "filter=*.second\n");
    EXPECT_TRUE(lorva::LoadArchivePluginFrom(program_));
    EXPECT_TRUE(lorva::IsArchivePluginAvailable());
    EXPECT_EQ(lorva::GetArchiveFilterList(), L"*.first");
    EXPECT_EQ(LogOf(L"plugins\\archive.dll"), "Initialize\n");
    EXPECT_EQ(LogOf(L"archive.dll"), "(none)");
    lorva::UnloadArchivePlugin();
    // Unbinding shuts the plug-in down once, and the line is added after the earlier one.
    EXPECT_EQ(LogOf(L"plugins\\archive.dll"), "Initialize\nShutdown\n");
    EXPECT_FALSE(lorva::IsArchivePluginAvailable());
    EXPECT_EQ(lorva::GetArchiveFilterList(), L"");
}

// A candidate that fails does not end the search. The log shows how far each got: a failed
// Initialize is followed by Shutdown, while a refused table or query means that Initialize is not
// called at all.
TEST_F(ArchivePluginTest, ARefusedCandidateGivesWayToTheOneBesideTheProgram)
{
    struct Case {
        const char* what;
        std::string script;
        std::string log;
    } cases[] = {
        {"Initialize fails: shut down again", "init=5\nfilter=*.first\n", "Initialize\nShutdown\n"},
        {"table too small", "size=95\nfilter=*.first\n", "(none)"},
        {"the query refuses", "query=0\nfilter=*.first\n", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lorva::UnloadArchivePlugin();
        // The first round leaves a log behind, and the later rounds expect none.
        DeleteFileW((program_ + L"plugins\\archive.dll.log").c_str());
        Place(L"plugins\\archive.dll", c.script);
        Place(L"archive.dll", "filter=*.second\n");
        EXPECT_TRUE(lorva::LoadArchivePluginFrom(program_));
        EXPECT_EQ(lorva::GetArchiveFilterList(), L"*.second");
        EXPECT_EQ(LogOf(L"plugins\\archive.dll"), c.log);
        // Releases the bound DLL so that the next round can copy over it.
        lorva::UnloadArchivePlugin();
    }
}

// Uses a real, loadable DLL that lacks the expected function, as opposed to one that answers and
// refuses.
TEST_F(ArchivePluginTest, AModuleWithoutTheExportIsSkipped)
{
    ASSERT_TRUE(CopyFileW((t::TestsFolder() + L"imaging_double.dll").c_str(),
                          (program_ + L"plugins\\archive.dll").c_str(), FALSE));
    Place(L"archive.dll", "filter=*.second\n");
    EXPECT_TRUE(lorva::LoadArchivePluginFrom(program_));
    EXPECT_EQ(lorva::GetArchiveFilterList(), L"*.second");
}

// The outcome of the first attempt is remembered, even a failure. A DLL that appears later is not
// looked at until the plug-in is unloaded.
TEST_F(ArchivePluginTest, OnlyTheFirstAttemptLooks)
{
    EXPECT_FALSE(lorva::LoadArchivePluginFrom(program_));  // nothing there
    Place(L"archive.dll", "filter=*.zip\n");
    EXPECT_FALSE(lorva::LoadArchivePluginFrom(program_));
    // The second call failed without initializing the DLL that was by then in place.
    EXPECT_EQ(LogOf(L"archive.dll"), "(none)");
    lorva::UnloadArchivePlugin();  // unbinding allows another attempt
    EXPECT_TRUE(lorva::LoadArchivePluginFrom(program_));
}

// A plug-in with no file types to offer counts as unavailable: loading returns false, opening an
// archive gives 5 and no path is claimed.
TEST_F(ArchivePluginTest, AnEmptyFilterListBindsButOffersNothing)
{
    Place(L"archive.dll", "filter=\n");
    EXPECT_FALSE(lorva::LoadArchivePluginFrom(program_));
    EXPECT_FALSE(lorva::IsArchivePluginAvailable());
    std::shared_ptr<lorva::arch::ArchiveSession> session;
    EXPECT_EQ(lorva::arch::OpenArchiveSession(L"C:\\a.zip", nullptr, nullptr, session), 5);
    EXPECT_FALSE(lorva::PluginCanOpenArchive(L"C:\\a.txt"));
}

// Without the plug-in a fixed set of extensions decides, ignoring letter case and looking at the
// last extension as a whole, so "a.zipx" and a bare "zip" do not count. With it, the plug-in's own
// answer can add paths.
TEST_F(ArchivePluginTest, ArchivePathsWithAndWithoutThePlugin)
{
    struct Case {
        const wchar_t* path;
        bool without;
        bool with;  // the stand-in also opens ".txt"
    } cases[] = {
        {L"C:\\comics\\issue.CBZ", true, true},   {L"a.zip", true, true},        {L"a.7Z", true, true},
        {L"a.tar.GZ", true, true},                {L"a.tgz", true, true},        {L"a.tar.rar", true, true},
        {L"a.tar.zst", true, true},               {L"a.tlz", true, true},        {L"a.cab", true, true},
        {L"a.tar.gz.txt", false, true},           {L"a.zipx", false, false},     {L"zip", false, false},
        {L"a.png", false, false},                 {L"", false, false},
    };
    for (const Case& c : cases) {
        // Narrows the path character by character for the message, which is enough for the plain
        // ASCII paths in this table.
        EXPECT_EQ(lorva::IsArchivePath(c.path), c.without) << "without: " << std::string(c.path, c.path + wcslen(c.path));
    }
    // The filter names only "*.zip", yet the other archive types stay accepted and ".txt" is
    // added. So the filter list does not decide what IsArchivePath returns.
    Place(L"archive.dll", "filter=*.zip\n");
    ASSERT_TRUE(lorva::LoadArchivePluginFrom(program_));
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::IsArchivePath(c.path), c.with) << "with: " << std::string(c.path, c.path + wcslen(c.path));
    }
}

TEST_F(ArchivePluginTest, BindingSweepsFoldersOfEndedProcesses)
{
    const std::wstring base = lorva::arch::LorvaTempFolder();
    ASSERT_FALSE(base.empty());
    // Process id 0xFFFFFFF0 never exists (ids are multiples of 4 and far smaller).
    const std::wstring stale = base + L"\\view_4294967280_1";
    // Belongs to this running process, so the sweep has to leave it alone.
    const std::wstring mine = base + L"\\view_" + std::to_wstring(GetCurrentProcessId()) + L"_999";
    CreateDirectoryW(stale.c_str(), nullptr);
    CreateDirectoryW(mine.c_str(), nullptr);
    // Makes the stale folder non-empty, so removing it requires deleting its contents too.
    WriteText(stale + L"\\entry_0.gif", "x");
    // The result is ignored: this program folder holds no plug-in, and the sweep is expected even
    // so.
    lorva::LoadArchivePluginFrom(program_);
    EXPECT_EQ(GetFileAttributesW(stale.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesW(mine.c_str()), INVALID_FILE_ATTRIBUTES);
    // The test clears up its own folder. It is empty, as RemoveDirectoryW requires.
    RemoveDirectoryW(mine.c_str());
}

// Takes what follows the last separator, or the whole text when there is none.
TEST_F(ArchivePluginTest, FileNameParts)
{
    EXPECT_EQ(lorva::GetFileNamePart(L"C:\\a\\set.zip"), L"set.zip");
    EXPECT_EQ(lorva::GetFileNamePart(L"set.zip"), L"set.zip");
    EXPECT_EQ(lorva::GetFileNamePart(L""), L"");
}

}  // namespace
