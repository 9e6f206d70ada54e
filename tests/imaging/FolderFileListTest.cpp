/*
 * Tests the list behind stepping through the pictures of a folder: which extensions count, how
 * paths are ordered, how the opened file is found in the sorted result, and when a step wraps.
 * Most list tests hand LoadFolder a fake enumerator, which records the search pattern and reports
 * entries chosen by the test; the RealFolder fixture leaves that argument out and lists a
 * temporary directory. LoadFolder runs first, and the checks then read paths and current together,
 * because current is an index into the sorted paths.
 */
#include "imaging/FolderFileList.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using lorva::FolderFileList;

// The flag defaults to false, so {L"a.png"} is a file and {L"pictures.jpg", true} is a folder that
// merely has a picture's extension.
struct FakeEntry {
    std::wstring name;
    bool directory = false;
};

// A folder source that reports the given entries and remembers the pattern it was asked for.
struct FakeFolder {
    std::vector<FakeEntry> entries;
    std::wstring pattern;
    int calls = 0;

    // The returned callable captures this, so the FakeFolder must outlive each load that uses it.
    // Entries are reported in the order they were added, so any sorting seen in a test was done by
    // the list.
    lorva::FolderEnumerator Enumerator() {
        return [this](const std::wstring& p, const lorva::FolderEntryVisitor& visit) {
            ++calls;
            pattern = p;
            for (const FakeEntry& e : entries) {
                visit(e.name.c_str(), e.directory);
            }
        };
    }
};

TEST(SupportedExtension, AcceptsEveryListedTypeInAnyCaseWithOrWithoutDot) {
    const wchar_t* listed[] = {L".jpg", L".jpeg", L".png", L".apng", L".gif", L".bmp", L".tif", L".tiff",
                               L".jfif", L".jpe", L".ico", L".emf", L".wmf", L".qoi", L".webp", L".tga",
                               L".psd", L".hdr", L".ppm", L".pgm", L".pnm", L".exr", L".j2k", L".jp2",
                               L".dds", L".heic", L".heif", L".avif", L".jxl", L".jxr", L".wdp", L".hdp",
                               L".svg"};
    for (const wchar_t* ext : listed) {
        std::wstring upper(ext);
        for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
        EXPECT_TRUE(lorva::IsSupportedExtension(ext)) << ext;
        EXPECT_TRUE(lorva::IsSupportedExtension(upper)) << upper;
        // ext + 1 skips the dot, so L".jpg" is also tried as L"jpg".
        EXPECT_TRUE(lorva::IsSupportedExtension(std::wstring(ext + 1))) << ext + 1;
    }
}

TEST(SupportedExtension, RejectsOtherTexts) {
    // Near misses: the whole text has to match, so ".jpgx" and ".jp" fail, one leading dot at most
    // is skipped, so "..jpg" fails, and spaces are not trimmed.
    const wchar_t* rejected[] = {L"",      L".",     L".cr2",  L".txt", L".jpgx", L"..jpg", L".jp",
                                 L".zip",  L"jpg.",  L". jpg", L".jpg ", L".pn g", L".svgz"};
    for (const wchar_t* ext : rejected) {
        EXPECT_FALSE(lorva::IsSupportedExtension(ext)) << '"' << ext << '"';
    }
}

TEST(FolderOrder, FoldsAsciiCaseThenComparesCodeUnits) {
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        // Expected sign for a against b: -1 when a sorts first, 0 when they are equal after
        // folding.
        int sign;
    };
    const Case cases[] = {
        {L"IMG_1.JPG", L"img_10.jpg", -1},  // '.' before '0'
        {L"_a.png", L"a.png", -1},          // '_' before 'a' once letters are lower case
        {L"10.jpg", L"9.jpg", -1},          // no numeric order
        {L"2.jpg", L"10.jpg", 1},
        {L"a.png", L"B.png", -1},
        {L"ABC.png", L"abc.png", 0},
        {L"abc", L"abcd", -1},
        {L"", L"a", -1},
        {L"Zebra.jpg", L"[x].jpg", 1},      // 'z' (0x7A) after '[' (0x5B); upper-case 'Z' would not be
        {L"\u00C4.jpg", L"\u00E4.jpg", -1}, // only ASCII letters fold: U+00C4 stays before U+00E4
        {L"\u00E9.jpg", L"f.jpg", 1},       // code units beyond ASCII come after ASCII letters
        {L"\u65E5.png", L"\u00E9.png", 1},
        {L"C:\\Pics\\a.png", L"c:\\pics\\A.PNG", 0},
    };
    for (const Case& c : cases) {
        const int r = lorva::CompareFolderPaths(c.a, c.b);
        // Reduced to -1, 0 or 1, since a comparison may return any magnitude.
        const int sign = (r > 0) - (r < 0);
        EXPECT_EQ(sign, c.sign) << c.a << L" vs " << c.b;
        // Swapping the arguments must flip the sign; a sort relies on that symmetry.
        const int reverse = lorva::CompareFolderPaths(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << L" vs " << c.a;
        // The program runs in the C locale, where the runtime's case-blind compare agrees.
        const int crt = _wcsicmp(c.a, c.b);
        EXPECT_EQ((crt > 0) - (crt < 0), c.sign) << c.a << L" vs " << c.b << L" (_wcsicmp)";
    }
}

TEST(FolderFileList, ListsSupportedFilesSortedAndSelectsTheOpenedOne) {
    FakeFolder folder;
    folder.entries = {{L"."}, {L".."}, {L"img_10.jpg"}, {L"notes.txt"}, {L"9.jpg"}, {L"IMG_1.JPG"},
                      {L"_a.png"}, {L"a.png"}, {L"pictures.jpg", true}, {L"raw.cr2"}, {L"noext"},
                      {L"photo.HEIC"}, {L"10.jpg"}};
    // A real search reports "." and ".." as directories, so the fake does the same.
    folder.entries[0].directory = folder.entries[1].directory = true;

    FolderFileList list;
    list.LoadFolder(L"C:\\pics\\img_10.jpg", folder.Enumerator());

    EXPECT_EQ(folder.pattern, L"C:\\pics\\*");
    // The folder part is the same throughout, so the names decide: digits, then '_' (0x5F), then
    // letters in lower case. "10" precedes "9" because '1' is less than '9'. The text file, the
    // raw file, the name without extension and the folder pictures.jpg drop out, which leaves
    // seven of the thirteen entries.
    const std::vector<std::wstring> expected = {L"C:\\pics\\10.jpg", L"C:\\pics\\9.jpg", L"C:\\pics\\_a.png",
                                                L"C:\\pics\\a.png", L"C:\\pics\\IMG_1.JPG",
                                                L"C:\\pics\\img_10.jpg", L"C:\\pics\\photo.HEIC"};
    EXPECT_EQ(list.paths, expected);
    // An index into the sorted list, not the position at which the folder reported the file, which
    // was 2.
    EXPECT_EQ(list.current, 5u);
    EXPECT_EQ(list.CurrentPath(), L"C:\\pics\\img_10.jpg");
    EXPECT_EQ(list.DisplayName(6), L"photo.HEIC");
    // 7 is one past the last index; the answer is an empty name, not a read out of range.
    EXPECT_EQ(list.DisplayName(7), L"");
    EXPECT_EQ(list.ContainerPath(), L"");
    EXPECT_EQ(list.archive, nullptr);
}

TEST(FolderFileList, SelectsTheOpenedFileWhateverItsLetterCaseAndPathForm) {
    FakeFolder folder;
    folder.entries = {{L"a.png"}, {L"B.png"}, {L"c.png"}};
    FolderFileList list;
    // The ".." is resolved before the folder is split off, so the search runs in C:\pics and not
    // in sub. The match ignores case, and the listed path keeps the spelling the folder reported,
    // B.png.
    list.LoadFolder(L"C:\\pics\\sub\\..\\b.PNG", folder.Enumerator());
    EXPECT_EQ(folder.pattern, L"C:\\pics\\*");
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.current, 1u);
    EXPECT_EQ(list.CurrentPath(), L"C:\\pics\\B.png");
}

TEST(FolderFileList, AnUnsupportedOpenedFileIsNotListedAndCurrentIsZero) {
    FakeFolder folder;
    folder.entries = {{L"a.png"}, {L"readme.txt"}, {L"c.png"}};
    FolderFileList list;
    // A stale index: the load has to reset it even though the opened file is not found in the
    // list.
    list.current = 7;
    list.LoadFolder(L"C:\\pics\\readme.txt", folder.Enumerator());
    EXPECT_EQ(list.paths, (std::vector<std::wstring>{L"C:\\pics\\a.png", L"C:\\pics\\c.png"}));
    EXPECT_EQ(list.current, 0u);
}

TEST(FolderFileList, ReloadingReplacesTheOldList) {
    FakeFolder first;
    first.entries = {{L"a.png"}, {L"b.png"}, {L"c.png"}};
    FakeFolder second;
    second.entries = {{L"x.gif"}};
    FolderFileList list;
    list.LoadFolder(L"C:\\one\\c.png", first.Enumerator());
    EXPECT_EQ(list.current, 2u);
    // The same list is loaded again. The old index 2 would lie outside the new one-entry list, so
    // paths and current must be replaced together.
    list.LoadFolder(L"D:\\two\\x.gif", second.Enumerator());
    EXPECT_EQ(list.paths, (std::vector<std::wstring>{L"D:\\two\\x.gif"}));
    EXPECT_EQ(list.current, 0u);
}

TEST(FolderFileList, APathWhoseFullFormIsTooLongIsUsedUnchanged) {
    // A relative path whose full form needs 520 characters or more stays relative.
    const std::wstring longFolder = std::wstring(600, L'd') + L"\\";
    FakeFolder folder;
    folder.entries = {{L"a.png"}, {L"b.png"}};
    FolderFileList list;
    list.LoadFolder(longFolder + L"b.png", folder.Enumerator());
    // The folder part is cut from the text as given, so the pattern and the listed paths keep the
    // relative prefix.
    EXPECT_EQ(folder.pattern, longFolder + L"*");
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.paths[0], longFolder + L"a.png");
    EXPECT_EQ(list.current, 1u);

    // A long spelling whose full form is short is resolved.
    const std::wstring roundabout = L"C:\\" + std::wstring(600, L'e') + L"\\..\\";
    list.LoadFolder(roundabout + L"b.png", folder.Enumerator());
    EXPECT_EQ(folder.pattern, L"C:\\*");
    EXPECT_EQ(list.CurrentPath(), L"C:\\b.png");
}

TEST(FolderFileList, AnEmptyPathGivesAnEmptyListWithoutSearching) {
    FakeFolder folder;
    folder.entries = {{L"a.png"}};
    FolderFileList list;
    // Old content, to show that an empty path clears the list instead of leaving it alone.
    list.paths = {L"old"};
    list.LoadFolder(L"", folder.Enumerator());
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.current, 0u);
    EXPECT_EQ(list.CurrentPath(), L"");
    EXPECT_EQ(list.DisplayName(0), L"");
}

TEST(FolderFileList, CurrentPathIsEmptyWhenTheIndexIsOutOfRange) {
    FolderFileList list;
    list.paths = {L"C:\\a.png"};
    // Both fields are public and can disagree. With one path, index 1 is just past the end.
    list.current = 1;
    EXPECT_EQ(list.CurrentPath(), L"");
    list.current = 0;
    EXPECT_EQ(list.CurrentPath(), L"C:\\a.png");
    EXPECT_EQ(list.DisplayName(0), L"a.png");
}

// The real folder search over a folder this test makes.
class RealFolder : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        root_ = std::wstring(temp) + L"lorva_folderlist_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        // The process id in the name keeps test programs that run side by side apart. A folder
        // left over under the same name is accepted.
        ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    }

    // RemoveDirectoryW removes only empty directories, so files go first, then subfolders newest
    // first, so that a nested one goes before its parent, and the root last.
    void TearDown() override {
        for (const std::wstring& f : files_) DeleteFileW(f.c_str());
        for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it) RemoveDirectoryW(it->c_str());
        RemoveDirectoryW(root_.c_str());
    }

    // The file stays empty, which is enough because the tests expect a listing by name and
    // attributes. The path is recorded only once the file exists. A failed ASSERT leaves this
    // helper but not the test that called it.
    void MakeFile(const std::wstring& name, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        const std::wstring path = root_ + name;
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
        CloseHandle(h);
        files_.push_back(path);
    }

    void MakeDir(const std::wstring& name) {
        const std::wstring path = root_ + name;
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << path;
        dirs_.push_back(path);
    }

    // Ends with a backslash, so names are appended to it directly.
    std::wstring root_;
    std::vector<std::wstring> files_;
    std::vector<std::wstring> dirs_;
};

TEST_F(RealFolder, ListsPicturesOnlyIncludingHiddenOnesAndSkipsFolders) {
    MakeFile(L"b.jpg");
    MakeFile(L"A.png");
    MakeFile(L"hidden.gif", FILE_ATTRIBUTE_HIDDEN);
    MakeFile(L"notes.txt");
    MakeFile(L"\u00E9t\u00E9.webp");
    MakeDir(L"pictures.jpg");

    FolderFileList list;
    list.LoadFolder(root_ + L"b.jpg");
    // The hidden file is expected too, while the folder pictures.jpg is left out despite its
    // extension. U+00E9 sorts after the ASCII letters, so that name comes last.
    const std::vector<std::wstring> expected = {root_ + L"A.png", root_ + L"b.jpg", root_ + L"hidden.gif",
                                                root_ + L"\u00E9t\u00E9.webp"};
    EXPECT_EQ(list.paths, expected);
    EXPECT_EQ(list.current, 1u);
}

TEST_F(RealFolder, AMissingFolderGivesAnEmptyList) {
    FolderFileList list;
    list.LoadFolder(root_ + L"no such folder\\a.png");
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.current, 0u);
}

// With three items, going forward from 2 gives 0 when looping and nothing otherwise, and going
// back from 0 gives 2 or nothing.
TEST(FolderSteps, NextAndPreviousFollowTheWrapRule) {
    struct Case {
        std::size_t count;
        std::size_t current;
        bool loop;
        std::optional<std::size_t> next;
        std::optional<std::size_t> previous;
    };
    // An empty optional means no step is possible, which keeps it distinct from index 0, a valid
    // target.
    const std::optional<std::size_t> none;
    const Case cases[] = {
        {0, 0, false, none, none}, {0, 0, true, none, none},
        {1, 0, false, none, none}, {1, 0, true, none, none},  // a single picture never moves
        {3, 0, false, 1, none},    {3, 0, true, 1, 2},
        {3, 1, false, 2, 0},       {3, 1, true, 2, 0},
        {3, 2, false, none, 1},    {3, 2, true, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::NextIndex(c.count, c.current, c.loop), c.next)
            << c.count << " items, at " << c.current << ", loop " << c.loop;
        EXPECT_EQ(lorva::PreviousIndex(c.count, c.current, c.loop), c.previous)
            << c.count << " items, at " << c.current << ", loop " << c.loop;
        // The commands are enabled exactly when they would move.
        EXPECT_EQ(lorva::CanGoNext(c.count, c.current, c.loop), c.next.has_value());
        EXPECT_EQ(lorva::CanGoPrevious(c.count, c.current, c.loop), c.previous.has_value());
    }
}

}  // namespace
