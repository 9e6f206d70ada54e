/*
 * Checks the text the viewer shows as its window title and in place of an image that did not load.
 * The title cases go through one helper, which lends the formatter a buffer of a chosen size and
 * returns what was written, so length and termination are checked each time. The remaining cases
 * compare whole strings from the name and error builders, so a change of wording, spacing or line
 * breaks fails here.
 */
#include "viewer/title/ViewerTitle.h"

#include <gtest/gtest.h>

#include <string>

namespace lorva {
namespace {

std::wstring Title(const TitleInputs& in, std::size_t capacity = kTitleCapacity)
{
    // Filled with '#' so that the terminator check passes only if the formatter wrote the null
    // itself.
    std::wstring buffer(capacity, L'#');
    std::size_t length = FormatViewerTitle(buffer.data(), capacity, in);
    EXPECT_LT(length, capacity);
    EXPECT_EQ(buffer[length], L'\0');
    return buffer.substr(0, length);
}

TEST(ViewerTitle, FormatsNameSizeZoomAndFrames)
{
    TitleInputs in;
    in.name = L"photo.jpg";
    in.width = 640;
    in.height = 480;
    // The zoom is a factor, shown as a rounded percentage: in double arithmetic 1.15 * 100 falls
    // just under 115, and plain truncation would show 114%.
    in.zoom = 1.15;
    EXPECT_EQ(Title(in), L"photo.jpg  |  640 x 480  |  115%  -  Lorva");

    in.multiFrame = true;
    // Frames count from 0 and are shown from 1, so 2 reads as 3 of 12.
    in.currentFrame = 2;
    in.frameCount = 12;
    in.zoom = 0.5;
    EXPECT_EQ(Title(in), L"photo.jpg  |  [3/12]  |  640 x 480  |  50%  -  Lorva");

    in.frameCountKnown = false;
    EXPECT_EQ(Title(in), L"photo.jpg  |  [3/...]  |  640 x 480  |  50%  -  Lorva");

    TitleInputs none;
    none.name = L"gone.png";
    EXPECT_EQ(Title(none), L"Lorva");
}

TEST(ViewerTitle, LongNamesAreCutSoTheRestStaysAndPairsStayWhole)
{
    TitleInputs in;
    std::wstring longName(2000, L'n');
    in.name = longName;
    in.width = 10;
    in.height = 20;
    in.zoom = 2.0;
    std::wstring title = Title(in);
    // The title fills the buffer but for the null; only the name gives way to make room.
    EXPECT_EQ(title.size(), kTitleCapacity - 1);
    const std::wstring suffix = L"  |  10 x 20  |  200%  -  Lorva";
    EXPECT_EQ(title.substr(title.size() - suffix.size()), suffix);

    // A surrogate pair that would straddle the cut is dropped whole.
    std::wstring pairs;
    while (pairs.size() < 1000) pairs += L"\xD83D\xDE00";
    // The suffix takes 31 characters and the null one, so an even capacity leaves an even room for
    // the name. The leading x moves each high half to an odd index, which is where such a cut
    // would end.
    pairs.insert(pairs.begin(), L'x');
    in.name = pairs;
    title = Title(in);
    std::size_t nameLength = title.size() - suffix.size();
    ASSERT_GT(nameLength, 0u);
    wchar_t last = title[nameLength - 1];
    EXPECT_FALSE(last >= 0xD800 && last <= 0xDBFF);

    // Format characters in a name are text, not directives.
    in.name = L"%s%n%d.png";
    EXPECT_EQ(Title(in), L"%s%n%d.png" + suffix);

    // A small buffer still terminates.
    std::wstring small = Title(in, 8);
    EXPECT_EQ(small.size(), 7u);
}

TEST(ViewerTitle, NameOfArchiveEntriesCapturesAndFiles)
{
    EXPECT_EQ(TitleName(true, L"C:\\pics\\set.zip", L"a/b.png", false, L""), L"set.zip \u203A a/b.png");
    EXPECT_EQ(TitleName(false, L"", L"", true, L"C:\\x.png"), L"Screenshot (unsaved)");
    EXPECT_EQ(TitleName(false, L"", L"", false, L"C:\\pics\\x.png"), L"x.png");
}

TEST(ViewerTitle, LoadErrorHasThreeLinesWithTheReason)
{
    const std::wstring hint = L"Press Left / Right to switch images";
    EXPECT_EQ(BuildLoadErrorText(L"C:\\pics\\bad.jpg", 0),
              L"bad.jpg\nThis file appears to be damaged or not supported\n" + hint);
    // The extension is matched without regard to case, and only the last one counts: odd.heic.jpg
    // below gets the general text.
    EXPECT_EQ(BuildLoadErrorText(L"C:\\pics\\x.HEIC", 0),
              L"x.HEIC\nyou need to install the \u25A2 Image Extensions to open your \u25A2 files\n" + hint);
    EXPECT_EQ(BuildLoadErrorText(L"C:\\pics\\x.webp", 6), L"x.webp\nPassword is required or incorrect.\n" + hint);
    EXPECT_EQ(BuildLoadErrorText(L"x.png", 7), L"x.png\nArchive entry exceeds the 256 MB memory limit.\n" + hint);
    EXPECT_EQ(BuildLoadErrorText(L"C:\\odd.heic.jpg", 0),
              L"odd.heic.jpg\nThis file appears to be damaged or not supported\n" + hint);
}

TEST(ViewerTitle, ArchiveErrorNamesTheReason)
{
    EXPECT_EQ(BuildArchiveErrorText(L"C:\\a.zip", false, 0, false),
              L"a.zip\nArchive plugin (archive.dll / x64 7z.dll) is required to open this file.");
    EXPECT_EQ(BuildArchiveErrorText(L"C:\\a.zip", true, 6, false), L"a.zip\nArchive password is required or incorrect.");
    EXPECT_EQ(BuildArchiveErrorText(L"C:\\a.zip", true, 0, false), L"a.zip\nNo supported images found in this archive.");
    EXPECT_EQ(BuildArchiveErrorText(L"C:\\a.zip", true, 3, true),
              L"a.zip\nFailed to open archive (file may be damaged or unsupported format).");
}

}  // namespace
}  // namespace lorva
