/*
 * Checks the routes by which picture data becomes a GDI+ bitmap: raw BGRA pixels, a WIC decode
 * worker and the codec library, and also the turning of a bitmap by its EXIF orientation. The
 * bitmaps come back as raw pointers that the caller owns, so the tests wrap them in unique_ptr and
 * read pixels back as 0xAARRGGBB. The library test binds a scripted double whose script and call
 * log are shared state, so it configures the double anew before each decode whose calls it
 * compares.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Fixtures.h"
#include "imaging/CurrentImage.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/ImageLibBitmaps.h"
#include "imaging/ImageLibrary.h"
#include "imaging/WicDecodeWorker.h"

using namespace lorva;

namespace {

// A 2 × 1 bitmap: left pixel red, right pixel blue.
std::unique_ptr<Gdiplus::Bitmap> TwoPixels()
{
    // Bytes run B, G, R, A. Two different colours make a turn or a flip visible in a single pixel.
    const uint8_t pixels[8] = {0, 0, 255, 255, 255, 0, 0, 255};
    return std::unique_ptr<Gdiplus::Bitmap>(BitmapFromBgra(2, 1, pixels));
}

// The length is given apart from the two-byte value, so a test can store an item too short to hold
// a SHORT.
bool SetOrientation(Gdiplus::Bitmap& bitmap, uint16_t value, ULONG length)
{
    Gdiplus::PropertyItem item{};
    // 274 is 0x0112, the EXIF orientation tag.
    item.id = 274;
    item.type = 3;   // SHORT
    item.length = length;
    item.value = &value;
    return bitmap.SetPropertyItem(&item) == Gdiplus::Ok;
}

uint32_t PixelAt(Gdiplus::Bitmap& bitmap, int x, int y)
{
    Gdiplus::Color c;
    bitmap.GetPixel(x, y, &c);
    return c.GetValue();
}

} // namespace

TEST(GdiplusBitmaps, FromBgraKeepsStraightAlpha)
{
    const uint8_t pixels[8] = {10, 20, 30, 128, 1, 2, 3, 0};
    std::unique_ptr<Gdiplus::Bitmap> bitmap(BitmapFromBgra(2, 1, pixels));
    ASSERT_TRUE(bitmap);
    // B, G, R, A of 10, 20, 30, 128 read back as 80 1E 14 0A. Had the colours been multiplied by
    // alpha, red would be about 15 instead of 30.
    EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0x801E140Au);
    EXPECT_EQ(BitmapFromBgra(0, 1, pixels), nullptr);
    EXPECT_EQ(BitmapFromBgra(2, 1, nullptr), nullptr);
    // The size would be 70,000 × 70,000 × 4, or 19.6 billion bytes, which does not fit in 32 bits,
    // and the array behind the pointer holds only eight.
    EXPECT_EQ(BitmapFromBgra(70000, 70000, pixels), nullptr) << "refused before GDI+ is asked";
}

TEST(GdiplusBitmaps, OrientationPropertyDecision)
{
    const uint16_t values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x0300};
    // These are RotateFlipType numbers: orientation 3 gives 2, a half turn, and 6 gives 1, a
    // quarter turn clockwise. 0 means no change, which is also the answer for 0x0300, a 3 with its
    // bytes swapped.
    const uint32_t expected[] = {0, 0, 4, 2, 6, 5, 1, 7, 3, 0, 0};
    for (size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(RotateFlipForOrientationItem(&values[i], 2), expected[i]) << values[i];
    // values[3] is 3, which would turn the picture if the item were two bytes long.
    EXPECT_EQ(RotateFlipForOrientationItem(&values[3], 1), 0u) << "a one-byte item";
    EXPECT_EQ(RotateFlipForOrientationItem(nullptr, 2), 0u);
}

TEST(GdiplusBitmaps, ExifOrientationTurnsOnceAndDropsTheProperty)
{
    std::unique_ptr<Gdiplus::Bitmap> bitmap = TwoPixels();
    ASSERT_TRUE(bitmap);
    const bool stored = SetOrientation(*bitmap, 3, 2) && bitmap->GetPropertyItemSize(274) > 0;
    // GetLastStatus also resets the status to Ok. Without this call, a failure from storing or
    // querying the property could show up in the check after the turn.
    bitmap->GetLastStatus();
    if (!stored)
        GTEST_SKIP() << "this GDI+ (Wine's) does not keep property items";
    ApplyExifOrientation(bitmap.get());
    EXPECT_EQ(bitmap->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(PixelAt(*bitmap, 0, 0), 0xFF0000FFu) << "rotated 180 degrees: blue on the left";
    EXPECT_EQ(bitmap->GetPropertyItemSize(274), 0u) << "the property is gone, so a reload does not turn again";
    bitmap->GetLastStatus();

    // Orientation 6 swaps the sides.
    std::unique_ptr<Gdiplus::Bitmap> turned = TwoPixels();
    ASSERT_TRUE(SetOrientation(*turned, 6, 2));
    ApplyExifOrientation(turned.get());
    EXPECT_EQ(turned->GetWidth(), 1u);
    EXPECT_EQ(turned->GetHeight(), 2u);

    // A one-byte property and a value outside 2..8 change nothing.
    for (auto [value, length] : {std::pair<uint16_t, ULONG>{3, 1}, {9, 2}, {1, 2}}) {
        std::unique_ptr<Gdiplus::Bitmap> same = TwoPixels();
        ASSERT_TRUE(SetOrientation(*same, value, length));
        ApplyExifOrientation(same.get());
        // Still red on the left; a half turn would have brought blue there.
        EXPECT_EQ(PixelAt(*same, 0, 0), 0xFFFF0000u) << value << "/" << length;
    }
    // A bitmap without the property is left as it is, with an Ok status.
    std::unique_ptr<Gdiplus::Bitmap> plain = TwoPixels();
    ApplyExifOrientation(plain.get());
    EXPECT_EQ(plain->GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(PixelAt(*plain, 0, 0), 0xFFFF0000u);
    ApplyExifOrientation(nullptr);
}

TEST(WicDecodeWorker, DecodesOnItsOwnThreadIntoABitmap)
{
    fixtures::BindNone();
    fixtures::TempDir temp;
    const std::vector<uint8_t> png = fixtures::EncodeWic(GUID_ContainerFormatPng, {fixtures::Solid(5, 3, 10, 20, 30, 64)});
    const std::wstring path = temp.Write(L"worker.png", png);

    std::unique_ptr<Gdiplus::Bitmap> fromFile(DecodeFileBitmapWic(path));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->GetWidth(), 5u);
    // (4, 2) is the last pixel of the 5 × 3 picture, at the far end of the buffer.
    EXPECT_EQ(PixelAt(*fromFile, 4, 2), 0x401E140Au);
    std::unique_ptr<Gdiplus::Bitmap> fromMemory(DecodeMemoryBitmapWic(png.data(), png.size()));
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromMemory->GetHeight(), 3u);

    WicDecodeRequest request;
    request.path = L"does-not-matter.png";
    request.data = png.data();   // data wins over the path
    request.size = png.size();
    std::unique_ptr<Gdiplus::Bitmap> fromRequest(RunWicDecodeWorker(request));
    EXPECT_TRUE(fromRequest);
    EXPECT_TRUE(request.ok);
    // The worker leaves its result in the request as well: 15 pixels of 4 bytes, 60 in all.
    EXPECT_EQ(request.pixels.size(), 5u * 3 * 4);

    EXPECT_EQ(DecodeFileBitmapWic(L""), nullptr);
    EXPECT_EQ(DecodeFileBitmapWic(temp.Path(L"missing.png")), nullptr);
    EXPECT_EQ(DecodeMemoryBitmapWic(nullptr, 10), nullptr);
    EXPECT_EQ(DecodeMemoryBitmapWic(png.data(), 0), nullptr);
    // Twenty bytes end inside the PNG's header chunk, just after the width.
    EXPECT_EQ(DecodeMemoryBitmapWic(png.data(), 20), nullptr);
}

TEST(ImageLibBitmaps, StillsThroughTheLibraryIntoBitmaps)
{
    ASSERT_TRUE(fixtures::BindDouble(L"imaging_double.dll"));
    const std::vector<uint8_t> bytes(64, 1);
    // The bytes are the same for each case, so the name alone picks the route. The scripted SVG
    // width of 3.2 is rounded up to 4. The icon is passed to the library and refused there, so a
    // call is logged although the result is null.
    struct Case {
        const wchar_t* name;
        const char* calls;
        UINT width;   // 0: null
    } cases[] = {
        {L"a.jpg", "3rd_load_memory", 3},
        {L"a.heic", "heif_memory", 5},
        {L"a.svg", "svg_load_memory svg_render svg_close", 4},
        {L"a.ico", "3rd_load_memory", 0},
    };
    for (const Case& c : cases) {
        fixtures::ConfigureDouble(DoubleScript{});
        std::unique_ptr<Gdiplus::Bitmap> bitmap(DecodeMemoryBitmapViaImageLib(bytes.data(), bytes.size(), c.name));
        EXPECT_EQ(fixtures::DoubleCalls(), c.calls);
        EXPECT_EQ(bitmap ? bitmap->GetWidth() : 0u, c.width);
    }
    fixtures::ConfigureDouble(DoubleScript{});
    std::unique_ptr<Gdiplus::Bitmap> still(DecodeFileBitmapViaImageLib(L"C:\\any\\photo.jpg"));
    ASSERT_TRUE(still);
    EXPECT_EQ(PixelAt(*still, 2, 1), 0xFF204060u);
    EXPECT_EQ(DecodeMemoryBitmapViaImageLib(nullptr, 4, L"a.jpg"), nullptr);
    EXPECT_EQ(DecodeMemoryBitmapViaImageLib(bytes.data(), 0, L"a.jpg"), nullptr);

    // The current image takes an archive entry through the same path.
    fixtures::ConfigureDouble(DoubleScript{});
    CurrentImage image;
    ASSERT_TRUE(image.LoadMemory(bytes.data(), bytes.size(), L"inner/photo.jpg"));
    EXPECT_EQ(image.Width(), 3);
    // One call only: once the library has delivered the still, the load asks it for nothing more.
    EXPECT_EQ(fixtures::DoubleCalls(), "3rd_load_memory");
    // Its editable still is there, or made from the display bitmap, with the library's pixels.
    ASSERT_TRUE(image.EnsureBitmap(false));
    ASSERT_NE(image.Bitmap(), nullptr);
    EXPECT_EQ(PixelAt(*image.Bitmap(), 2, 1), 0xFF204060u);

    // With no library bound, the decode that worked above gives null. This also keeps the double
    // from staying bound for tests that run later.
    fixtures::BindNone();
    EXPECT_EQ(DecodeFileBitmapViaImageLib(L"C:\\any\\photo.jpg"), nullptr);
}
