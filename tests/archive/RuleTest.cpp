// The plug-in's text and byte rules, tested directly: normalised extensions, aliases, tar suffixes,
// item paths, the PE machine check, spill-folder names and the bound on a spilled nested tar.
#include "archive/Backend.h"
#include "archive/Names.h"
#include "archive/Streams.h"
#include "archive/TempDirs.h"

#include <gtest/gtest.h>

#include <string>

using namespace lorva::arch;

// A suffix after "tar." is kept together, so "ALBUM.TAR.GZ" gives "tar.gz" and not "gz". Dots in
// folder names do not count. A name without a dot, or with nothing after its last one, comes back
// whole and in lower case: "README" gives "readme", "file." stays "file.".
TEST(ArchiveNames, NormalizedExtension)
{
    const struct {
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\pics.v2\\ALBUM.TAR.GZ", L"tar.gz"}, {L"a/b/c.cbz", L"cbz"},      {L"README", L"readme"},
        {L"zip", L"zip"},                        {L"x.tar.bz2", L"tar.bz2"},   {L"x.tgz", L"tgz"},
        {L"dir.d/file.", L"file."},              {L"a\\b/c.TAR.Rar", L"tar.rar"}, {L"", L""},
        {L"x.7z", L"7z"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetNormalizedExtension(c.name), c.expected) << c.name;
    }
    EXPECT_STREQ(GetNormalizedExtension(nullptr), L"");
}

// For a compound suffix the alias names the outer layer, so "tar.gz" maps to "gz"; whether a tar
// lies inside is answered separately by HasTarSuffix. An extension without an alias passes through
// unchanged.
TEST(ArchiveNames, AliasesAndTarSuffixes)
{
    EXPECT_STREQ(MapExtensionAlias(L"cbz"), L"zip");
    EXPECT_STREQ(MapExtensionAlias(L"cbr"), L"rar");
    EXPECT_STREQ(MapExtensionAlias(L"tar.gz"), L"gz");
    EXPECT_STREQ(MapExtensionAlias(L"tbz"), L"bz2");
    EXPECT_STREQ(MapExtensionAlias(L"tar.7z"), L"7z");
    EXPECT_STREQ(MapExtensionAlias(L"png"), L"png");
    EXPECT_TRUE(HasTarSuffix(L"C:\\a\\B.TGZ"));
    EXPECT_TRUE(HasTarSuffix(L"x.tar"));
    EXPECT_FALSE(HasTarSuffix(L"x.gz"));
    EXPECT_FALSE(HasTarSuffix(L""));
    EXPECT_FALSE(HasTarSuffix(nullptr));
}

TEST(ArchiveNames, EntryPaths)
{
    EXPECT_STREQ(NormalizeEntryPath(L".\\a\\pic1.png"), L"a/pic1.png");
    EXPECT_STREQ(NormalizeEntryPath(L"///x/y"), L"x/y");
    // Leading "./" and "/" are removed until neither is left, in whatever order they come. A lone
    // "." and a leading ".." are kept, and so is a trailing separator.
    EXPECT_STREQ(NormalizeEntryPath(L"././/./z"), L"z");
    EXPECT_STREQ(NormalizeEntryPath(L"dir\\"), L"dir/");
    EXPECT_STREQ(NormalizeEntryPath(L"."), L".");
    EXPECT_STREQ(NormalizeEntryPath(L"..\\up"), L"../up");
}

TEST(ArchiveNames, ExtensionListsAreSplitLowerCasedAndUnique)
{
    Vesk::CGrowArray<CRefString> list;
    // Spaces and tabs both separate, and repeats are found after lower-casing: "ZIP" and the last
    // "zip" are one item, at the place of the first.
    SplitExtensionList(L"  ZIP zipx\tJar zip ", list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list[0], L"zip");
    EXPECT_STREQ(list[1], L"zipx");
    EXPECT_STREQ(list[2], L"jar");
}

TEST(ArchiveBindingRules, PeMachineCheck)
{
    uint8_t dos[64] = {'M', 'Z'};
    // Byte 60 is the low byte of the offset of the PE header, here 0x80. The header's first six
    // bytes are passed separately, with the machine in the last two, low byte first: 64 86 is
    // 0x8664.
    dos[60] = 0x80;
    const uint8_t amd64[6] = {'P', 'E', 0, 0, 0x64, 0x86};
    const uint8_t x86[6] = {'P', 'E', 0, 0, 0x4C, 0x01};
    // ARM64 is a 64-bit machine too but is refused: only x64 passes.
    const uint8_t arm64[6] = {'P', 'E', 0, 0, 0x64, 0xAA};
    EXPECT_TRUE(IsPe64Header(dos, 64, amd64, 6));
    EXPECT_FALSE(IsPe64Header(dos, 64, x86, 6));
    EXPECT_FALSE(IsPe64Header(dos, 64, arm64, 6));
    EXPECT_FALSE(IsPe64Header(dos, 63, amd64, 6));
    EXPECT_FALSE(IsPe64Header(dos, 64, amd64, 5));
    uint8_t negative[64] = {'M', 'Z'};
    // Byte 63 is the top byte of the offset, which makes it 0x80000000, negative as a signed
    // 32-bit number.
    negative[63] = 0x80;
    EXPECT_FALSE(IsPe64Header(negative, 64, amd64, 6));
    uint8_t notMz[64] = {'Z', 'M'};
    notMz[60] = 0x80;
    EXPECT_FALSE(IsPe64Header(notMz, 64, amd64, 6));
}

TEST(ArchiveBindingRules, CandidatesGetOneSeparatorAndNoRepeats)
{
    Vesk::CGrowArray<CRefString> list;
    // With true the text is a folder and "7z.dll" is appended; with false it is already a full
    // path. The second call differs only in case and the final separator, so it counts as a
    // repeat, and the empty folder adds nothing: five calls leave three candidates.
    AddDllCandidate(list, L"C:\\7-Zip\\", true);
    AddDllCandidate(list, L"C:\\7-zip", true);
    AddDllCandidate(list, L"D:/tools/", true);
    AddDllCandidate(list, L"", true);
    AddDllCandidate(list, L"E:\\x\\7z.dll", false);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list[0], L"C:\\7-Zip\\7z.dll");
    EXPECT_STREQ(list[1], L"D:/tools/7z.dll");
    EXPECT_STREQ(list[2], L"E:\\x\\7z.dll");
}

TEST(ArchiveTempFolders, SpillFolderNames)
{
    // 0 stands for "not a spill folder", so a folder named with process id 0 is treated the same
    // way. 99999999999 does not fit in 32 bits and must give 0 rather than a wrapped id of some
    // other process.
    EXPECT_EQ(ParseSpillFolderPid(L"arch_1234_5"), 1234u);
    EXPECT_EQ(ParseSpillFolderPid(L"arch_0123_5"), 123u);
    EXPECT_EQ(ParseSpillFolderPid(L"arch_0_5"), 0u);
    EXPECT_EQ(ParseSpillFolderPid(L"arch_x_5"), 0u);
    EXPECT_EQ(ParseSpillFolderPid(L"arch_"), 0u);
    EXPECT_EQ(ParseSpillFolderPid(L"view_12_1"), 0u);
    EXPECT_EQ(ParseSpillFolderPid(L"arch_99999999999_1"), 0u);
}

// The figures are written here, not taken from the code: a changed bound must fail this test.
TEST(ArchiveTempFolders, SpilledTarIsBoundedBySizeAndFreeSpace)
{
    constexpr uint64_t kMiB = 1ull << 20;
    constexpr uint64_t kGiB = 1ull << 30;
    constexpr uint64_t kLimit = 8 * kGiB;     // the largest spilled tar
    constexpr uint64_t kFloor = 1 * kGiB;     // free space left on the temporary volume
    const uint64_t plenty = 1ull << 50;
    // Growth needs both written + size within 8 GiB and 1 GiB still free afterwards. With 7 GiB
    // written and 1 GiB to add, 2 GiB free is just enough; one byte less is refused. Free space
    // below the floor has its own row, because an unsigned free - floor would wrap to a huge
    // number there.
    const struct {
        uint64_t written;
        uint64_t size;
        uint64_t freeBytes;
        bool allowed;
    } cases[] = {
        {0, 1, plenty, true},
        {kLimit - 10, 10, plenty, true},
        {kLimit - 10, 11, plenty, false},
        {kLimit, 0, plenty, true},
        {kLimit + 1, 0, plenty, false},
        {0, kLimit, plenty, true},
        {0, kLimit + 1, plenty, false},
        {0, 100, kFloor + 100, true},
        {0, 101, kFloor + 100, false},
        {0, 1, kFloor - 1, false},
        {0, 0, kFloor, true},
        {kLimit - kGiB, kGiB, 2 * kGiB, true},
        {kLimit - kGiB, kGiB, 2 * kGiB - 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpillMayGrow(c.written, c.size, c.freeBytes), c.allowed)
            << c.written << " + " << c.size << " with " << c.freeBytes << " free";
    }
    // A nested tar stays in memory up to 128 MiB, and the free space is measured again every 64 MiB
    // written.
    EXPECT_EQ(kNestedTarMemoryLimit, 128 * kMiB);
    EXPECT_EQ(kFreeSpaceCheckInterval, 64 * kMiB);
}

TEST(ArchiveTempFolders, DeletingATreeRemovesFilesAndSubfolders)
{
    CRefString folder = CreateSpillTempDir();
    ASSERT_FALSE(folder.IsEmpty());
    std::wstring path = folder.GetString();
    CreateDirectoryW((path + L"\\a").c_str(), nullptr);
    // DeleteFileW refuses read-only files, so this one passes only if the tree deletion clears the
    // attribute first.
    HANDLE file = CreateFileW((path + L"\\a\\f.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_READONLY, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    DeleteDirectoryTree((path + L"\\").c_str());
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    CRefString next = CreateSpillTempDir();
    // The first folder is gone by now, yet its name must not be handed out again.
    EXPECT_STRNE(next, folder);
    DeleteDirectoryTree(next);
}
