// The temporary folders of archive entries: the folder names' process ids, the recursive delete (which
// never follows a link out of the tree), and the start-up sweep of folders whose process has ended.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "imaging/arch/TempFolders.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"

namespace t = lorva::test;
using namespace lorva::arch;

namespace {

// True for files and folders alike. For a symbolic link it looks at the link itself, so a link
// counts as existing whatever became of its target.
bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Puts one file at each of three depths. The parent of root must exist already, because
// CreateDirectoryW makes one level at a time, which is also why the folders are created from the
// top down.
void MakeTree(const std::wstring& root)
{
    CreateDirectoryW(root.c_str(), nullptr);
    CreateDirectoryW((root + L"\\sub").c_str(), nullptr);
    CreateDirectoryW((root + L"\\sub\\deeper").c_str(), nullptr);
    for (const wchar_t* name : {L"\\entry_0.gif", L"\\sub\\a.png", L"\\sub\\deeper\\b.png"}) {
        HANDLE file = CreateFileW((root + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(file, "data", 4, &written, nullptr);
        CloseHandle(file);
    }
    // Set after the file is written and closed. DeleteFileW refuses a read-only file, so a delete
    // that ignores attributes would leave this file and its parent folders behind.
    SetFileAttributesW((root + L"\\sub\\a.png").c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
}

// An id of 0 stands for "not one of our folders". The prefix is matched in any case but only at
// the start, and leading zeros are accepted. 4294967295 is the largest 32-bit value; one more must
// give 0 and not wrap around to some other number.
TEST(TempFoldersTest, ProcessIdsOfFolderNames)
{
    struct Case {
        const wchar_t* name;
        uint32_t pid;
    } cases[] = {
        {L"view_1234_1", 1234},   {L"VIEW_77_3", 77},       {L"view_0123_1", 123}, {L"view_4294967295_1", 4294967295u},
        {L"view_4294967296_1", 0}, {L"view__1", 0},          {L"view_", 0},         {L"view", 0},
        {L"arch_1234_1", 0},      {L"xview_1234_1", 0},     {L"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseViewFolderPid(c.name), c.pid) << c.name;
    }
    EXPECT_EQ(ParseViewFolderPid(nullptr), 0u);
}

TEST(TempFoldersTest, DeletesAWholeTreeWithReadOnlyFiles)
{
    t::TempFolder scratch;
    const std::wstring root = scratch.PathOf(L"view_1_1");
    MakeTree(root);
    DeleteFolderTree(root);
    EXPECT_FALSE(Exists(root));
    DeleteFolderTree(root);  // nothing there: no harm
    DeleteFolderTree(L"");
}

TEST(TempFoldersTest, ALinkInTheTreeIsUnlinkedAndItsTargetKept)
{
    t::TempFolder scratch;
    const std::wstring outside = scratch.PathOf(L"precious");
    MakeTree(outside);
    const std::wstring root = scratch.PathOf(L"view_1_1");
    MakeTree(root);
    const std::wstring link = root + L"\\link";
    // Creating a symbolic link needs a privilege that an ordinary account may lack, so the error
    // code is printed when it fails. The directory flag is required because the target is a
    // folder.
    ASSERT_TRUE(CreateSymbolicLinkW(link.c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY))
        << "error " << GetLastError();
    // Makes sure the tree really contains a link, as the checks below would prove nothing about
    // links if it held an ordinary folder.
    ASSERT_NE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);

    DeleteFolderTree(root);
    EXPECT_FALSE(Exists(root));
    // The top file and the deepest one are both checked, since a delete that went through the link
    // would have emptied this folder while root still disappeared as expected.
    EXPECT_TRUE(Exists(outside + L"\\entry_0.gif"));
    EXPECT_TRUE(Exists(outside + L"\\sub\\deeper\\b.png"));

    // A link standing in for the folder itself is only unlinked.
    ASSERT_TRUE(CreateSymbolicLinkW(root.c_str(), outside.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY));
    // The path of root was free for the link because the delete above had removed the real folder.
    DeleteFolderTree(root);
    EXPECT_FALSE(Exists(root));
    EXPECT_TRUE(Exists(outside + L"\\entry_0.gif"));
}

TEST(TempFoldersTest, SweepDeletesOnlyFoldersOfEndedProcesses)
{
    t::TempFolder base;
    const uint32_t self = GetCurrentProcessId();
    // The id of a process that has ended. With id 5000, say, the folders are view_5000_4, which
    // must go, and arch_5000_1, which has the wrong prefix and must stay.
    const uint32_t ended = t::EndedProcessId();
    ASSERT_NE(ended, 0u);
    const std::wstring stale = base.PathOf(L"view_" + std::to_wstring(ended) + L"_4");
    const std::wstring mine = base.PathOf(L"view_" + std::to_wstring(self) + L"_1");
    const std::wstring spill = base.PathOf(L"arch_" + std::to_wstring(ended) + L"_1");
    const std::wstring other = base.PathOf(L"keep");
    for (const auto& folder : {stale, mine, spill, other}) {
        MakeTree(folder);
    }
    // Its name matches a stale folder in every respect, so it survives only if the sweep checks
    // that it is a folder.
    const std::wstring file = base.MakeFile(L"view_" + std::to_wstring(ended) + L"_9");  // a file, not a folder

    // With no second argument the sweep decides by the real state of the processes.
    SweepStaleViewFolders(base.Path());
    EXPECT_FALSE(Exists(stale));
    EXPECT_TRUE(Exists(mine));
    EXPECT_TRUE(Exists(spill));
    EXPECT_TRUE(Exists(other));
    EXPECT_TRUE(Exists(file));

    // A running process keeps its folder, whatever its id.
    const std::wstring running = base.PathOf(L"view_4242_1");
    MakeTree(running);
    // The function passed in replaces the real check, so the result does not depend on whether a
    // process 4242 exists on this machine.
    SweepStaleViewFolders(base.Path(), [](uint32_t pid) { return pid == 4242; });
    EXPECT_TRUE(Exists(running));
    SweepStaleViewFolders(base.Path(), [](uint32_t) { return false; });
    EXPECT_FALSE(Exists(running));
    // Both functions above answered that this process is not running, yet its folder is still
    // there: the sweep spares the caller's own folders without relying on that answer.
    EXPECT_TRUE(Exists(mine));
}

TEST(TempFoldersTest, ThisProcessRunsAnEndedOneDoesNot)
{
    EXPECT_TRUE(IsProcessRunning(GetCurrentProcessId()));
    const uint32_t ended = t::EndedProcessId();
    // An id of 0 would mean that no ended process was obtained, and the check below would then say
    // nothing.
    ASSERT_NE(ended, 0u);
    EXPECT_FALSE(IsProcessRunning(ended));
}

TEST(TempFoldersTest, ViewFoldersAreNamedByProcessAndCountedUp)
{
    t::TempFolder base;
    const std::wstring first = MakeViewFolder(base.Path());
    const std::wstring second = MakeViewFolder(base.Path());
    const std::wstring prefix = base.Path() + L"\\view_" + std::to_wstring(GetCurrentProcessId()) + L"_";
    // rfind with position 0 can match only at the very start, so this tests for the prefix.
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    ASSERT_EQ(second.rfind(prefix, 0), 0u) << second;
    // Only the step of 1 is checked, not the numbers themselves, because earlier calls in the same
    // process may have advanced the count.
    EXPECT_EQ(std::stoull(second.substr(prefix.size())), std::stoull(first.substr(prefix.size())) + 1);
    EXPECT_TRUE(Exists(first));
    EXPECT_TRUE(Exists(second));
    const std::wstring lorva = LorvaTempFolder();
    ASSERT_FALSE(lorva.empty());
    // The last six characters are the backslash and the five letters. The check for an empty
    // string has to come first, because size() - 6 would wrap around and substr would throw.
    EXPECT_EQ(lorva.substr(lorva.size() - 6), L"\\Lorva");
    EXPECT_TRUE(Exists(lorva));
}

}  // namespace
