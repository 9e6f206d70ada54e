/*
 * Exercises the two file searches against real folders on disk. FindFile starts a search without
 * making any entry current; each FindNextFile then makes one entry current and returns whether
 * another follows, so the last match arrives together with false. The tests build a scratch
 * folder, run that loop and check names, paths, attributes, times and error codes. The final test
 * contrasts the search that keeps its root folder with the one that keeps none.
 */
#include "framework/vesk/FileFind.h"
#include "framework/vesk/FileNameFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A folder of its own under the temporary folder, removed with everything in it.
class TempFolder {
public:
    // The process id separates test processes, and the counter separates the folders made within
    // one process.
    TempFolder()
    {
        wchar_t base[MAX_PATH];
        GetTempPathW(MAX_PATH, base);
        path_ = std::wstring(base) + L"lorva_filefind_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                std::to_wstring(counter_++);
        CreateDirectoryW(path_.c_str(), nullptr);
    }
    ~TempFolder() { RemoveTree(path_); }

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

    // CREATE_NEW makes a repeated name fail instead of reusing the file. The handle is closed at
    // once because it was opened without sharing and would block later access and deletion.
    void AddFile(const std::wstring& name) const
    {
        HANDLE file = CreateFileW((*this / name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        CloseHandle(file);
    }
    void AddFolder(const std::wstring& name) const { CreateDirectoryW((*this / name).c_str(), nullptr); }

private:
    // Works depth first, since RemoveDirectoryW removes only empty folders.
    static void RemoveTree(const std::wstring& folder)
    {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = data.cFileName;
                // Without this skip the recursion would enter the same folder again through "."
                // and climb into the parent through "..", deleting files outside the scratch
                // folder.
                if (name == L"." || name == L"..") continue;
                const std::wstring full = folder + L"\\" + name;
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(full);
                else DeleteFileW(full.c_str());
            } while (FindNextFileW(find, &data));
            // The search handle must be closed before the folder is removed, because an open one
            // keeps the folder in use.
            FindClose(find);
        }
        RemoveDirectoryW(folder.c_str());
    }

    static inline int counter_ = 0;
    std::wstring path_;
};

// Runs the documented loop and returns every name it saw, and how many calls returned true.
std::vector<std::wstring> ListAll(VeskEx::CFileFind& find, const std::wstring& pattern, int* trueCalls = nullptr)
{
    std::vector<std::wstring> names;
    int trues = 0;
    bool more = find.FindFile(pattern.c_str());
    while (more) {
        // The name is read after the call even when it returned false, because that call still
        // delivered the last entry. Testing the result first would lose one match.
        more = find.FindNextFile();
        if (more) ++trues;
        names.push_back(find.GetFileName());
    }
    if (trueCalls) *trueCalls = trues;
    // The file system promises no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileFind, OneMatchGivesOneCallThatReturnsFalse)
{
    TempFolder folder;
    folder.AddFile(L"only.jpg");
    folder.AddFile(L"other.png");
    VeskEx::CFileFind find;
    ASSERT_TRUE(find.FindFile((folder / L"*.jpg").c_str()));
    EXPECT_EQ(find.GetFileName(), nullptr);  // nothing current before the first FindNextFile
    // False here means that nothing follows, not that the call failed: only.jpg is now current.
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_STREQ(find.GetFileName(), L"only.jpg");
    // Calling on after the end keeps the last entry and stays false.
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_STREQ(find.GetFileName(), L"only.jpg");
}

TEST(FileFind, EveryMatchIsSeenOnce)
{
    TempFolder folder;
    for (const wchar_t* name : {L"a.jpg", L"b.jpg", L"c.jpg", L"d.txt"}) folder.AddFile(name);
    VeskEx::CFileFind find;
    int trueCalls = 0;
    EXPECT_EQ(ListAll(find, folder / L"*.jpg", &trueCalls), (std::vector<std::wstring>{L"a.jpg", L"b.jpg", L"c.jpg"}));
    EXPECT_EQ(trueCalls, 2);  // n matches: n calls, the last false
    // The same object serves a new search.
    EXPECT_EQ(ListAll(find, folder / L"*.txt"), std::vector<std::wstring>{L"d.txt"});
}

TEST(FileFind, NoMatchFailsWithTheSystemErrorAndLeavesNothingSetUp)
{
    TempFolder folder;
    VeskEx::CFileFind find;
    // Clearing the error first ensures that the code checked below was set by this search and is
    // not a leftover.
    SetLastError(0);
    EXPECT_FALSE(find.FindFile((folder / L"*.jpg").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(find.GetRoot(), nullptr);
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), nullptr);

    // A missing folder is told apart from an existing folder without matches by its error code.
    EXPECT_FALSE(find.FindFile((folder / L"missing\\*.jpg").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FileFind, RootAndFilePath)
{
    TempFolder folder;
    folder.AddFile(L"name.jpg");
    VeskEx::CFileFind find;
    ASSERT_TRUE(find.FindFile((folder / L"*.jpg").c_str()));
    EXPECT_EQ(std::wstring(find.GetRoot()), folder.Path());
    find.FindNextFile();

    const std::wstring expected = folder / L"name.jpg";
    // The length goes in as the buffer's capacity in characters and comes out as the size needed,
    // so the first, failing call supplies the size for the second.
    size_t length = 4;
    wchar_t small[4] = {L'x', L'x', L'x', L'x'};
    EXPECT_FALSE(find.GetFilePath(small, &length));
    EXPECT_EQ(length, expected.size() + 1);  // the terminator counts
    EXPECT_EQ(small[0], L'x');               // nothing written

    std::vector<wchar_t> buffer(length);
    EXPECT_TRUE(find.GetFilePath(buffer.data(), &length));
    EXPECT_EQ(std::wstring(buffer.data()), expected);
    EXPECT_EQ(length, expected.size() + 1);

    // A forward slash before the name is a separator too.
    ASSERT_TRUE(find.FindFile((folder.Path() + L"/*.jpg").c_str()));
    EXPECT_EQ(std::wstring(find.GetRoot()), folder.Path());
}

TEST(FileFind, DotsMasksAndTimes)
{
    TempFolder folder;
    // A name that merely begins with two dots must not count as a dots entry, and neither must the
    // folder .git.
    folder.AddFile(L"..a");
    folder.AddFolder(L".git");
    folder.AddFolder(L"sub");
    VeskEx::CFileFind find;
    ASSERT_TRUE(find.FindFile((folder / L"*").c_str()));
    std::vector<std::wstring> dots, directories;
    bool more = true;
    while (more) {
        more = find.FindNextFile();
        if (find.IsDots()) dots.push_back(find.GetFileName());
        if (find.MatchesMask(FILE_ATTRIBUTE_DIRECTORY)) directories.push_back(find.GetFileName());
        FILETIME written{}, accessed{}, created{};
        EXPECT_TRUE(find.GetLastWriteTime(&written));
        EXPECT_TRUE(find.GetLastAccessTime(&accessed));
        EXPECT_TRUE(find.GetCreationTime(&created));
        EXPECT_FALSE(find.GetLastWriteTime(nullptr));
    }
    std::sort(dots.begin(), dots.end());
    std::sort(directories.begin(), directories.end());
    EXPECT_EQ(dots, (std::vector<std::wstring>{L".", L".."}));
    EXPECT_EQ(directories, (std::vector<std::wstring>{L".", L"..", L".git", L"sub"}));

    VeskEx::CFileFind idle;
    FILETIME time{};
    EXPECT_FALSE(idle.GetLastWriteTime(&time));
    // Even a mask with all bits set matches nothing while no entry is current.
    EXPECT_FALSE(idle.MatchesMask(0xFFFFFFFF));
    EXPECT_FALSE(idle.IsDots());
}

TEST(FileNameFind, KeepsNoRootSoPathsAreBareNamesAndLongFoldersWork)
{
    TempFolder folder;
    // A folder path longer than MAX_PATH, reached with the \\?\ prefix.
    std::wstring deep = L"\\\\?\\" + folder.Path();
    // Each level adds 51 characters, so six add 306 and pass MAX_PATH (260) however short the
    // temporary path is, while each single name stays within the file system's limit.
    for (int i = 0; i < 6; ++i) {
        deep += L"\\" + std::wstring(50, static_cast<wchar_t>(L'a' + i));
        ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    }
    ASSERT_GT(deep.size(), static_cast<size_t>(MAX_PATH));
    const std::wstring file = deep + L"\\deep.jpg";
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    CloseHandle(handle);

    lorva::FileNameFind find;
    ASSERT_TRUE(find.FindFile((deep + L"\\*.jpg").c_str()));
    EXPECT_EQ(find.GetRoot(), nullptr);
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_STREQ(find.GetFileName(), L"deep.jpg");
    wchar_t path[32];
    size_t length = 32;
    // With no root kept, the path is just the name: eight characters plus the terminator give 9.
    ASSERT_TRUE(find.GetFilePath(path, &length));
    EXPECT_STREQ(path, L"deep.jpg");
    EXPECT_EQ(length, 9u);

    // The full-path search cannot keep a root that long and says so.
    VeskEx::CFileFind rooted;
    EXPECT_FALSE(rooted.FindFile((deep + L"\\*.jpg").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_EQ(rooted.GetRoot(), nullptr);
    // The search is reset before the removals below, as an open search handle could keep the
    // deepest folder from going away.
    find.Reset();

    // Clean the deep folders up from the inside out (RemoveTree uses short paths).
    DeleteFileW(file.c_str());
    // Each pass removes the innermost folder and cuts its name off the path. After six passes only
    // the scratch folder is left, for its destructor to remove.
    for (int i = 0; i < 6; ++i) {
        RemoveDirectoryW(deep.c_str());
        deep.resize(deep.rfind(L'\\'));
    }
}

} // namespace
