// Which files a rotation is written back to, and the write itself: JPEG names get JPEG bytes, png, bmp,
// tif and tiff their own formats, every other name keeps its bytes, a read-only or missing file is
// left alone, and nothing but the file remains in its folder.
#include "viewer/edit/RotationSave.h"

#include <gtest/gtest.h>

#include <wincodec.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/CurrentImage.h"
#include "support/TempFolder.h"
#include "viewer/support/EditPictures.h"
#include "viewer/support/PictureFiles.h"

namespace t = lorva::test;
namespace e = lorva::edittest;

namespace {

// Checks the rotation write-back at two levels: SavesRotationInPlace as a plain rule over names,
// and SaveImageReplacing on real files. The file tests write a picture, turn it in memory, save it
// over a path and then judge the result from disk, through the raw bytes given by ReadBytes or by
// loading the file again. Each ends by listing the folder, which catches leftovers and files that
// should not have been created.
std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Two folders keep the listings exact: the source picture lives in source_, so folder_ holds
// nothing but what a test puts there.
class RotationSaveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lorva::CurrentImage::StartGdiplus(); }

    // The quarters picture loaded from a PNG of its own folder, turned clockwise.
    bool LoadTurned(lorva::CurrentImage& image)
    {
        const std::wstring source = source_.PathOf(L"source.png");
        // The order matters, and the first failing step ends the chain. The turned image differs
        // from its source, so a save that wrongly went through would change the target's bytes.
        return t::WritePng(source, e::Quarters(48, 32)) && image.LoadFile(source) && image.Rotate90(true);
    }

    t::TempFolder source_;
    t::TempFolder folder_;
};

// Only the last extension of the last path part counts, whatever its case, and it must match as a
// whole: "a.jpg.webp", "C:\x.jpg\a" and "a.jpgx" are refused, as is "jpg", which has no dot.
TEST(RotationSaveRule, OnlyNamesTheProgramWritesBackFaithfully)
{
    struct Case {
        const wchar_t* path;
        bool saved;
    };
    const Case cases[] = {
        {L"C:\\p\\a.jpg", true},   {L"a.JPEG", true},        {L"a.jpe", true},        {L"a.JfIf", true},
        {L"a.png", true},          {L"a.bmp", true},         {L"a.tif", true},        {L"a.TIFF", true},
        {L"a.webp", false},        {L"a.gif", false},        {L"a.svg", false},       {L"a.heic", false},
        {L"a.ico", false},         {L"a.jpg.webp", false},   {L"C:\\x.jpg\\a", false}, {L"jpg", false},
        {L"", false},              {L"a.jpgx", false},       {L"a.tga", false},       {L"a.apng", false},
    };
    for (const Case& c : cases) {
        // A failure prints the length of the path, not its text, so "a.webp" shows up as 6.
        EXPECT_EQ(lorva::SavesRotationInPlace(c.path), c.saved) << std::wstring(c.path).size();
    }
}

TEST_F(RotationSaveTest, EachWrittenNameGetsItsOwnFormatTurned)
{
    struct Case {
        const wchar_t* name;
        GUID original;      // what the file held before
        // Compared over its own length only. For TIFF the text stops at "II*", because the
        // header's next byte is zero and would end the literal.
        std::string magic;  // what it starts with after
        // The largest colour difference accepted: JPEG is lossy and gets 48, while the lossless
        // formats must return the exact colours.
        int tolerance;
    };
    const Case cases[] = {
        {L"a.jpg", GUID_ContainerFormatJpeg, "\xFF\xD8", 48},
        {L"b.jpeg", GUID_ContainerFormatJpeg, "\xFF\xD8", 48},
        {L"c.jpe", GUID_ContainerFormatJpeg, "\xFF\xD8", 48},
        {L"d.jfif", GUID_ContainerFormatJpeg, "\xFF\xD8", 48},
        {L"e.png", GUID_ContainerFormatPng, "\x89PNG", 0},
        {L"f.bmp", GUID_ContainerFormatBmp, "BM", 0},
        {L"g.tif", GUID_ContainerFormatTiff, "II*", 0},
        {L"h.tiff", GUID_ContainerFormatTiff, "II*", 0},
    };
    for (const Case& c : cases) {
        // Narrows the name character by character, which works because these names are plain
        // ASCII.
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        const std::wstring path = folder_.PathOf(c.name);
        ASSERT_TRUE(t::WritePicture(path, e::Quarters(48, 32), c.original));
        lorva::CurrentImage image;
        ASSERT_TRUE(image.LoadFile(path));
        ASSERT_TRUE(image.Rotate90(true));
        // The target already exists in its own format, so this replaces a file and does not create
        // one.
        EXPECT_TRUE(lorva::SaveImageReplacing(image, path, 95));
        EXPECT_EQ(ReadBytes(path).substr(0, c.magic.size()), c.magic);

        lorva::CurrentImage back;
        ASSERT_TRUE(back.LoadFile(path));
        EXPECT_EQ(back.DibWidth(), 32);
        EXPECT_EQ(back.DibHeight(), 48);
        // Turned clockwise: the left column came from the bottom row.
        const e::QuarterColours seen = e::ShownQuarters(back);
        EXPECT_TRUE(e::Near(seen.topLeft, e::kBlue, c.tolerance)) << std::hex << seen.topLeft;
        EXPECT_TRUE(e::Near(seen.topRight, e::kRed, c.tolerance)) << std::hex << seen.topRight;
        EXPECT_TRUE(e::Near(seen.bottomLeft, e::kWhite, c.tolerance)) << std::hex << seen.bottomLeft;
        EXPECT_TRUE(e::Near(seen.bottomRight, e::kGreen, c.tolerance)) << std::hex << seen.bottomRight;
    }
    // Only the files themselves: no temporary file was left beside any of them.
    EXPECT_EQ(t::FolderListing(folder_.Path()).size(), std::size(cases));
}

TEST_F(RotationSaveTest, OtherNamesReadOnlyAndMissingFilesAreLeftAlone)
{
    lorva::CurrentImage image;
    ASSERT_TRUE(LoadTurned(image));
    // The length 29 covers the whole text without its terminating zero.
    const std::string bytes("original bytes, not a picture", 29);
    for (const wchar_t* name : {L"a.webp", L"b.gif", L"c.svg", L"d.heic"}) {
        const std::wstring path = folder_.MakeFile(name, bytes);
        EXPECT_FALSE(lorva::SaveImageReplacing(image, path, 90));
        EXPECT_TRUE(ReadBytes(path) == bytes);
    }

    const std::wstring locked = folder_.PathOf(L"locked.png");
    ASSERT_TRUE(t::WritePng(locked, e::Quarters(48, 32)));
    const std::string before = ReadBytes(locked);
    // The content is a valid PNG and the name is one that gets written, so the attribute is the
    // only reason left to refuse.
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(lorva::SaveImageReplacing(image, locked, 90));
    // Windows will not delete a read-only file, so the attribute has to go before the folder can
    // be emptied.
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(ReadBytes(locked) == before);

    // Saving replaces and never creates: the listing below has no "gone.png".
    EXPECT_FALSE(lorva::SaveImageReplacing(image, folder_.PathOf(L"gone.png"), 90));
    // A folder with a picture's name exists at the path but is no file to replace, and it has to
    // survive the attempt.
    CreateDirectoryW(folder_.PathOf(L"folder.png").c_str(), nullptr);
    EXPECT_FALSE(lorva::SaveImageReplacing(image, folder_.PathOf(L"folder.png"), 90));

    std::vector<std::wstring> listing = t::FolderListing(folder_.Path());
    // Sorted so that the comparison does not depend on the order in which the file system returns
    // names.
    std::sort(listing.begin(), listing.end());
    EXPECT_EQ(listing, (std::vector<std::wstring>{L"a.webp", L"b.gif", L"c.svg", L"d.heic", L"folder.png",
                                                  L"locked.png"}));
}

}  // namespace
