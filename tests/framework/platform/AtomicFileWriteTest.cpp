/*
 * Checks that writing a file atomically either replaces the whole target or changes nothing, using
 * real files in a temporary folder. The writer callback receives the name of a temporary file
 * beside the target, fills it and reports success. Afterwards the target is read back and the
 * folder listed, so a temporary file left behind shows up as an extra name.
 */
#include "framework/platform/AtomicFileWrite.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "support/TempFolder.h"

using namespace lorva;

namespace {

// A file that cannot be opened reads as an empty string, without an error.
std::string Read(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}


} // namespace

TEST(AtomicFileWrite, TheTemporaryNameSitsBesideTheTarget)
{
    test::TempFolder folder;
    const std::wstring target = folder.PathOf(L"picture.jpg");
    const std::wstring a = TemporaryNameBeside(target);
    const std::wstring b = TemporaryNameBeside(target);
    wchar_t pid[32] = {};
    // The process id is written in hex without padding: id 4660 gives "picture.jpg.~1234" as the
    // prefix. The zeroed last element ends the string even if it is cut off.
    _snwprintf(pid, 31, L"%lx", static_cast<unsigned long>(GetCurrentProcessId()));
    const std::wstring prefix = target + L".~" + pid;
    EXPECT_EQ(a.compare(0, prefix.size(), prefix), 0) << std::string(a.begin(), a.end());
    EXPECT_EQ(a.substr(a.size() - 4), L".tmp");
    EXPECT_NE(a, b);
    EXPECT_TRUE(TemporaryNameBeside(L"").empty());
}

TEST(AtomicFileWrite, OnlyACompleteFileReplacesTheTarget)
{
    test::TempFolder folder;
    const std::wstring target = folder.MakeFile(L"kept.bin", "old bytes");
    std::wstring seen;

    // The writer fails after writing part of the file: the part goes, the target stays.
    EXPECT_FALSE(WriteFileAtomically(target, [&](const std::wstring& temporary) {
        seen = temporary;
        // The bytes do reach the temporary file, but the writer still reports failure.
        return WriteBytes(temporary, "half") && false;
    }));
    EXPECT_EQ(Read(target), "old bytes");
    EXPECT_EQ(test::FolderListing(folder.Path()), std::vector<std::wstring>{L"kept.bin"});
    EXPECT_EQ(seen.substr(0, target.size()), target);

    // A writer that throws counts as a failure too.
    EXPECT_FALSE(WriteFileAtomically(target, [&](const std::wstring& temporary) -> bool {
        WriteBytes(temporary, "x");
        // The exception must not reach the caller; it is turned into a false result, and the
        // temporary file is removed as before.
        throw std::bad_alloc();
    }));
    EXPECT_EQ(test::FolderListing(folder.Path()), std::vector<std::wstring>{L"kept.bin"});

    EXPECT_TRUE(WriteFileAtomically(target, [](const std::wstring& temporary) { return WriteBytes(temporary, "new"); }));
    EXPECT_EQ(Read(target), "new");
    EXPECT_EQ(test::FolderListing(folder.Path()), std::vector<std::wstring>{L"kept.bin"});

    // A new file is made the same way.
    const std::wstring fresh = folder.PathOf(L"fresh.bin");
    EXPECT_TRUE(WriteFileAtomically(fresh, [](const std::wstring& temporary) { return WriteBytes(temporary, "1"); }));
    EXPECT_EQ(Read(fresh), "1");
}

TEST(AtomicFileWrite, AHeldOrUnreachableTargetFailsCleanly)
{
    test::TempFolder folder;
    const std::wstring target = folder.MakeFile(L"held.bin", "old bytes");
    // The handle shares reading and writing but not deletion, so Windows refuses to replace the
    // file while it is open.
    HANDLE held = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFileAtomically(target, [](const std::wstring& temporary) { return WriteBytes(temporary, "new"); }));
    CloseHandle(held);
    EXPECT_EQ(Read(target), "old bytes");
    EXPECT_EQ(test::FolderListing(folder.Path()), std::vector<std::wstring>{L"held.bin"});

    // The parent folders do not exist, so the writer cannot create its temporary file.
    EXPECT_FALSE(WriteFileAtomically(folder.PathOf(L"no\\such\\folder.bin"),
                                     [](const std::wstring& temporary) { return WriteBytes(temporary, "new"); }));
    // A null writer is refused before anything in the folder changes.
    EXPECT_FALSE(WriteFileAtomically(target, nullptr));
    EXPECT_EQ(test::FolderListing(folder.Path()), std::vector<std::wstring>{L"held.bin"});
}
