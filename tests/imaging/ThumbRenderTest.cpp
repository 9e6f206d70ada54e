// Making one thumbnail: the size and embedded-thumbnail rules, the composition over the background,
// the nearest sampling of pixels, the WIC path with frame doubles (orientation, embedded thumbnails,
// a rotator that fails), files through WIC and through the frame-list chain, and bad input.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Fixtures.h"
#include "WicDoubles.h"
#include "framework/platform/ComPtr.h"
#include "imaging/ImageLibrary.h"
#include "imaging/ThumbRender.h"

using namespace lorva;

namespace {

// All three channels are 0x20, so the value reads the same as a COLORREF (red in the low byte) and
// as 0x00RRGGBB. In the blending tests it contributes a share of 32 to each channel.
constexpr COLORREF kBack = 0x202020;

// Pixel (x, y) of a thumbnail as 0x00RRGGBB, or 0xFF000000 outside it.
uint32_t PixelAt(HBITMAP bitmap, int x, int y)
{
    // GetObjectW fills a whole DIBSECTION only for a DIB section. For a null handle or an ordinary
    // bitmap it returns another size, and there are no pixel bits to read.
    DIBSECTION dib{};
    if (GetObjectW(bitmap, sizeof(dib), &dib) != sizeof(dib) || dib.dsBm.bmBits == nullptr || x < 0 || y < 0 ||
        x >= dib.dsBm.bmWidth || y >= dib.dsBm.bmHeight) {
        // The top byte of a real pixel is 0 in the result below, so this value can't match an
        // expected colour and a failed read shows up as a mismatch.
        return 0xFF000000u;
    }
    // Rows are stepped by the bitmap's own stride. Row 0 is the first one in memory, so y counts
    // from the top only for a top-down bitmap, and the tests that tell top from bottom depend on
    // that.
    const auto* row = static_cast<const uint8_t*>(dib.dsBm.bmBits) + static_cast<size_t>(y) * dib.dsBm.bmWidthBytes;
    const uint8_t* p = row + static_cast<size_t>(x) * 4;
    // The bytes lie as B, G, R, A. Alpha is left out, so the comparisons cover colour only.
    return (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
}

// A COLORREF keeps red in its low byte while PixelAt returns red in the high one. Expected
// background colours go through here so that both sides have the same order.
uint32_t Rgb(COLORREF c)
{
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

// A frame double of one B, G, R colour.
doubles::Frame* SolidFrame(UINT width, UINT height, uint8_t b, uint8_t g, uint8_t r)
{
    auto* frame = new doubles::Frame();
    frame->width = width;
    frame->height = height;
    frame->pixels.resize(static_cast<size_t>(width) * height * 4);
    // Alpha is 255 throughout, so no background mixes into the picture and the tests can compare
    // exact colours.
    for (size_t i = 0; i < frame->pixels.size(); i += 4) {
        frame->pixels[i] = b;
        frame->pixels[i + 1] = g;
        frame->pixels[i + 2] = r;
        frame->pixels[i + 3] = 255;
    }
    return frame;
}

// Returns null when the bitmap can't be created, because the HRESULT is not looked at; the caller
// has to check the pointer. On success the caller receives the reference.
IWICBitmap* SolidWicBitmap(UINT width, UINT height, uint8_t b, uint8_t g, uint8_t r)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
        pixels[i + 3] = 255;
    }
    IWICBitmap* bitmap = nullptr;
    // WIC copies the pixels into the new bitmap, so the local vector may end with this function.
    SharedWicFactory()->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGRA, width * 4,
                                               static_cast<UINT>(pixels.size()), pixels.data(), &bitmap);
    return bitmap;
}

}  // namespace

// The longer side takes the full size and the other follows in proportion: 3 x 2 at 80 gives 80 x
// 53 (53.3), 5 x 3 at 2 gives 2 x 1 (1.2). A very thin picture keeps at least one pixel, so 1 x
// 1000 at 96 is 1 x 96 although its share is only 0.096. A zero side or a zero size gives 0 x 0.
TEST(ThumbRules, ContentSizeFitsTheSquareAndEnlargesSmallPictures)
{
    struct Case {
        uint32_t w, h;
        int32_t size;
        int32_t cw, ch;
    } cases[] = {
        {200, 100, 96, 96, 48},  {100, 200, 96, 48, 96}, {10, 10, 96, 96, 96},   {3, 2, 80, 80, 53},
        {4000, 3000, 200, 200, 150}, {3000, 4000, 56, 42, 56}, {1, 1000, 96, 1, 96},  {1000, 3, 96, 96, 1},
        {5, 3, 2, 2, 1},         {0, 10, 96, 0, 0},      {10, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const ThumbContent content = ThumbContentSize(c.w, c.h, c.size);
        EXPECT_EQ(content.width, c.cw) << c.w << "x" << c.h << " @" << c.size;
        EXPECT_EQ(content.height, c.ch) << c.w << "x" << c.h << " @" << c.size;
    }
}

// Two conditions must both hold: the longer embedded side reaches three quarters of the wanted
// size, and the proportions differ by no more than a limit that these cases place between 7.7 and
// 8.4 percent. For 160 x 130, 1.231 against 1.333 is 7.7 percent apart and passes; one row more
// fails. 149 x 112 has fitting proportions and fails on size alone. A zero side is refused.
TEST(ThumbRules, EmbeddedThumbnailMustBeLargeEnoughAndOfThePicturesProportions)
{
    struct Case {
        uint32_t fw, fh, tw, th;
        int32_t size;
        bool used;
    } cases[] = {
        {4000, 3000, 160, 120, 200, true},   // 160 >= 150, same proportions
        {4000, 3000, 160, 160, 200, false},  // proportions 25 % apart
        {4000, 3000, 149, 112, 200, false},  // 149 < 150
        {4000, 3000, 150, 113, 200, true},   // exactly three quarters
        {4000, 3000, 160, 130, 200, true},   // 7.7 % apart
        {4000, 3000, 160, 131, 200, false},  // 8.4 % apart
        {3000, 4000, 90, 120, 160, true},    // portrait: the longer side counts
        {0, 3000, 160, 120, 200, false},
        {4000, 3000, 0, 120, 200, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UseEmbeddedThumbnail(c.fw, c.fh, c.tw, c.th, c.size), c.used)
            << c.fw << "x" << c.fh << " thumb " << c.tw << "x" << c.th << " @" << c.size;
    }
}

TEST(ThumbCompose, PicturePixelsOverTheBackgroundAtEveryAlpha)
{
    // One row of four premultiplied pixels: opaque blue, transparent, red at alpha 128, white at alpha 1.
    const uint8_t row[16] = {255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 128, 128, 1, 1, 1, 1};
    // The filler differs from every expected value, so a pixel of the square that is left
    // unwritten is noticed, including its alpha byte.
    std::vector<uint8_t> target(6 * 6 * 4, 0xCD);
    ComposeThumbPixels(row, 4, 1, sizeof(row), 6, kBack, target.data());
    auto at = [&](int x, int y) {
        const uint8_t* p = &target[(static_cast<size_t>(y) * 6 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    // Centred at ((6 - 4) / 2, (6 - 1) / 2) = (1, 2).
    EXPECT_EQ(at(0, 0), (std::vector<int>{0x20, 0x20, 0x20, 255}));
    EXPECT_EQ(at(1, 2), (std::vector<int>{255, 0, 0, 255}));
    // The source pixel has alpha 0 but colour bytes of 9. They must not be added to the
    // background, which would give 41 instead of 32.
    EXPECT_EQ(at(2, 2), (std::vector<int>{0x20, 0x20, 0x20, 255}));
    // The background keeps (32 × 127 + 127) / 255 = 16 in each channel, and the premultiplied red
    // of 128 is added to that without another multiplication.
    EXPECT_EQ(at(3, 2), (std::vector<int>{16, 16, 144, 255}));  // 128 + 16, and 16, 16
    EXPECT_EQ(at(4, 2), (std::vector<int>{33, 33, 33, 255}));   // (32 × 254 + 127) / 255 + 1
    EXPECT_EQ(at(5, 5), (std::vector<int>{0x20, 0x20, 0x20, 255}));
}

// Centring 8 pixels in a square of 4 gives an offset of -2, so source rows and columns before 2
// and after 5 have to be skipped rather than written outside the target.
TEST(ThumbCompose, PictureLargerThanTheSquareIsClippedAtItsEdges)
{
    std::vector<uint8_t> picture(8 * 8 * 4, 255);  // opaque white
    // The square takes 64 bytes. The 16 after it are a guard that must still hold the filler once
    // the picture has been composed.
    std::vector<uint8_t> target(4 * 4 * 4 + 16, 0xCD);
    ComposeThumbPixels(picture.data(), 8, 8, 8 * 4, 4, kBack, target.data());
    for (size_t i = 0; i < 4 * 4 * 4; ++i) {
        EXPECT_EQ(target[i], 255) << i;
    }
    for (size_t i = 4 * 4 * 4; i < target.size(); ++i) {
        EXPECT_EQ(target[i], 0xCD) << "written past the square at " << i;
    }
}

TEST(ThumbFromPixels, WidePictureIsCentredVerticallyAndSmallOneFillsTheSquare)
{
    const fixtures::Picture wide = fixtures::Solid(200, 100, 0, 0, 255);
    // The stride of 800 is 200 × 4. The content is 96 x 48 and starts at row (96 - 48) / 2 = 24,
    // so it covers rows 24 to 71; the samples below sit on both sides of each border.
    ThumbImage thumb = RenderThumbnailFromPixels(wide.bgra.data(), 200, 100, 800, false, 96, kBack);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb.contentWidth, 96);
    EXPECT_EQ(thumb.contentHeight, 48);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 50, 23), Rgb(kBack));
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 0, 24), 0xFF0000u);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 95, 71), 0xFF0000u);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 50, 72), Rgb(kBack));

    const fixtures::Picture small = fixtures::Solid(10, 10, 0, 255, 0);
    ThumbImage enlarged = RenderThumbnailFromPixels(small.bgra.data(), 10, 10, 40, false, 96, kBack);
    ASSERT_TRUE(enlarged);
    EXPECT_EQ(enlarged.contentWidth, 96);
    EXPECT_EQ(enlarged.contentHeight, 96);
    // Opposite corners in the picture's colour show that the enlarged content reaches the edges of
    // the square.
    EXPECT_EQ(PixelAt(enlarged.bitmap.Get(), 0, 0), 0x00FF00u);
    EXPECT_EQ(PixelAt(enlarged.bitmap.Get(), 95, 95), 0x00FF00u);
}

TEST(ThumbFromPixels, NearestSamplingKeepsHardEdges)
{
    // A black and a white pixel side by side, in a square of 4: content 4 × 2 at row 1.
    const uint8_t pair[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    // Target columns 0 and 1 take the black pixel, 2 and 3 the white one. An interpolating scaler
    // would put greys between them and fail the exact comparison.
    ThumbImage thumb = RenderThumbnailFromPixels(pair, 2, 1, 8, false, 4, kBack);
    ASSERT_TRUE(thumb);
    const uint32_t expected[4] = {0x000000u, 0x000000u, 0xFFFFFFu, 0xFFFFFFu};
    for (int y = 1; y <= 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(PixelAt(thumb.bitmap.Get(), x, y), expected[x]) << x << "," << y;
        }
    }
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 0, 0), Rgb(kBack));
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 3, 3), Rgb(kBack));
}

// A straight red of alpha 128 and its premultiplied form give the same thumbnail when each is marked
// for what it is; premultiplied pixels taken as straight come out darker (they would be multiplied twice).
TEST(ThumbFromPixels, PremultipliedFlagDecidesWhetherAlphaIsAppliedAgain)
{
    // Premultiplying gives 255 × 128 / 255 = 128, the red of the second array. Over the background
    // both end at 128 + 16 = 144, or 0x90.
    const uint8_t straight[4] = {0, 0, 255, 128};
    const uint8_t premultiplied[4] = {0, 0, 128, 128};
    ThumbImage a = RenderThumbnailFromPixels(straight, 1, 1, 4, false, 2, kBack);
    ThumbImage b = RenderThumbnailFromPixels(premultiplied, 1, 1, 4, true, 2, kBack);
    // Taken as straight, the red of 128 is multiplied once more to 64, and the sum is 80, or 0x50.
    ThumbImage c = RenderThumbnailFromPixels(premultiplied, 1, 1, 4, false, 2, kBack);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(PixelAt(a.bitmap.Get(), 1, 1), 0x901010u);  // R 144, G = B = 16
    EXPECT_EQ(PixelAt(b.bitmap.Get(), 1, 1), 0x901010u);
    EXPECT_EQ(PixelAt(c.bitmap.Get(), 1, 1), 0x501010u);  // 64 + 16
}

// A refused call returns a result that tests false. The array holds a single pixel, so the width
// of 2 with a stride of 4 has to be turned down before a second pixel is read.
TEST(ThumbFromPixels, InvalidArgumentsMakeNoBitmap)
{
    const uint8_t pixel[4] = {1, 2, 3, 255};
    EXPECT_FALSE(RenderThumbnailFromPixels(nullptr, 1, 1, 4, false, 8, kBack));
    EXPECT_FALSE(RenderThumbnailFromPixels(pixel, 0, 1, 4, false, 8, kBack));
    EXPECT_FALSE(RenderThumbnailFromPixels(pixel, 1, -1, 4, false, 8, kBack));
    EXPECT_FALSE(RenderThumbnailFromPixels(pixel, 1, 1, 0, false, 8, kBack));
    EXPECT_FALSE(RenderThumbnailFromPixels(pixel, 2, 1, 4, false, 8, kBack));  // stride below width × 4
    EXPECT_FALSE(RenderThumbnailFromPixels(pixel, 1, 1, 4, false, 0, kBack));
    EXPECT_FALSE(ComposeThumbBitmap(nullptr, 1, 1, 4, 8, kBack));
    EXPECT_FALSE(ComposeThumbBitmap(pixel, 1, 1, 4, -3, kBack));
}

class ThumbWic : public ::testing::Test {
protected:
    // Runs before each test, so a codec double bound by an earlier one does not carry over, even
    // if that test left at a failed ASSERT before its own BindNone.
    void SetUp() override { fixtures::BindNone(); }
    IWICImagingFactory* Factory() { return SharedWicFactory(); }
};

TEST_F(ThumbWic, FrameIsScaledToFitInItsColour)
{
    // 40 x 20 fits a square of 20 as 20 x 10 on rows 5 to 14; row 4, sampled below, is the last
    // background row above it.
    ComPtr<doubles::Frame> frame(SolidFrame(40, 20, 255, 0, 0));
    ThumbImage thumb = RenderWicFrameThumbnail(Factory(), frame.Get(), 20, kBack);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb.contentWidth, 20);
    EXPECT_EQ(thumb.contentHeight, 10);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 10, 10), 0x0000FFu);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 10, 4), Rgb(kBack));
}

TEST_F(ThumbWic, EmbeddedThumbnailIsUsedOnlyWhenLargeEnoughAndOfTheSameProportions)
{
    // At size 200 the longer side must reach 150. The second case is large enough but square, the
    // third has the right proportions but only 100 pixels.
    struct Case {
        UINT tw, th;
        bool used;
    } cases[] = {{160, 120, true}, {160, 160, false}, {100, 75, false}};
    for (const Case& c : cases) {
        ComPtr<doubles::Frame> frame(SolidFrame(400, 300, 255, 0, 0));  // blue
        frame->thumbnail = SolidWicBitmap(c.tw, c.th, 0, 255, 0);          // green
        ASSERT_NE(frame->thumbnail, nullptr);
        ThumbImage thumb = RenderWicFrameThumbnail(Factory(), frame.Get(), 200, kBack);
        ASSERT_TRUE(thumb) << c.tw << "x" << c.th;
        EXPECT_EQ(thumb.contentWidth, 200);
        EXPECT_EQ(thumb.contentHeight, 150);
        // The content is 200 x 150 whichever source is used, so only the colour tells them apart:
        // green for the embedded thumbnail, blue for the frame.
        EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 100, 100), c.used ? 0x00FF00u : 0x0000FFu) << c.tw << "x" << c.th;
        // The frame is asked for its thumbnail exactly once, also when the one it offers is
        // refused.
        EXPECT_EQ(frame->thumbnailCalls, 1);
    }
}

// Orientation 6 turns a landscape frame whose left half is red into a portrait thumbnail whose top half
// is red; a rotator that cannot deliver leaves the picture unturned rather than missing.
TEST_F(ThumbWic, OrientationTurnsThePictureUpright)
{
    auto makeFrame = [] {
        doubles::Frame* frame = SolidFrame(40, 30, 255, 0, 0);
        // Columns 0 to 19 of 40 turn from blue to red. Green and alpha already have the right
        // values and stay.
        for (UINT y = 0; y < 30; ++y) {
            for (UINT x = 0; x < 20; ++x) {
                uint8_t* p = &frame->pixels[(static_cast<size_t>(y) * 40 + x) * 4];
                p[0] = 0;
                p[2] = 255;
            }
        }
        frame->reader = new doubles::QueryReader();
        // Tag 274 is the EXIF orientation, and 6 means a quarter turn clockwise for display, which
        // brings the left edge to the top.
        frame->reader->SetUInt(L"/app1/ifd/{ushort=274}", VT_UI2, 6);
        return frame;
    };
    ComPtr<doubles::RotatingFactory> factory(new doubles::RotatingFactory(Factory()));
    {
        ComPtr<doubles::Frame> frame(makeFrame());
        ThumbImage thumb = RenderWicFrameThumbnail(factory.Get(), frame.Get(), 20, kBack);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(factory->rotatorsMade, 1);
        // Turned, 40 x 30 becomes 30 x 40 and fits as 15 x 20. It starts at column (20 - 15) / 2 =
        // 2, so column 1 is background. The colours meet near row 10, and rows 4 and 16 stay clear
        // of any blending by the scaler.
        EXPECT_EQ(thumb.contentWidth, 15);
        EXPECT_EQ(thumb.contentHeight, 20);
        EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 10, 4), 0xFF0000u);
        EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 10, 16), 0x0000FFu);
        EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 1, 10), Rgb(kBack));
    }
    // The flag stays set for the rest of the test. That doesn't matter to the last block, where no
    // rotator is made.
    factory->failCopy = true;
    {
        ComPtr<doubles::Frame> frame(makeFrame());
        ThumbImage thumb = RenderWicFrameThumbnail(factory.Get(), frame.Get(), 20, kBack);
        ASSERT_TRUE(thumb);
        // The content size must go back to the unturned 20 x 15 together with the pixels, with red
        // on the left again.
        EXPECT_EQ(thumb.contentWidth, 20);
        EXPECT_EQ(thumb.contentHeight, 15);
        EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 4, 10), 0xFF0000u);
        EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 16, 10), 0x0000FFu);
    }
    // Without an orientation nothing is turned.
    {
        ComPtr<doubles::Frame> frame(SolidFrame(40, 30, 255, 0, 0));
        // The blocks above share this factory and have already counted rotators, so the count
        // starts again here.
        factory->rotatorsMade = 0;
        ThumbImage thumb = RenderWicFrameThumbnail(factory.Get(), frame.Get(), 20, kBack);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(factory->rotatorsMade, 0);
        EXPECT_EQ(thumb.contentHeight, 15);
    }
}

TEST_F(ThumbWic, FilesThroughWicAndDamagedFilesWithoutBitmap)
{
    fixtures::TempDir temp;
    const std::wstring png = temp.Write(L"green.png", fixtures::EncodeWic(GUID_ContainerFormatPng,
                                                                          {fixtures::Solid(30, 60, 0, 255, 0)}));
    ThumbImage thumb = RenderFileThumbnail(png, Factory(), 56, kBack);
    ASSERT_TRUE(thumb);
    // 30 x 60 at 56 gives 28 x 56, centred on columns 14 to 41. Column 28 is therefore picture and
    // column 5 background.
    EXPECT_EQ(thumb.contentWidth, 28);
    EXPECT_EQ(thumb.contentHeight, 56);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 28, 28), 0x00FF00u);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 5, 28), Rgb(kBack));

    std::vector<uint8_t> bytes = fixtures::EncodeWic(GUID_ContainerFormatPng, {fixtures::Solid(30, 60, 0, 255, 0)});
    bytes.resize(bytes.size() / 3);
    const std::wstring cut = temp.Write(L"cut.png", bytes);
    EXPECT_FALSE(RenderFileThumbnail(cut, Factory(), 56, kBack));
    EXPECT_FALSE(RenderFileThumbnail(temp.Path(L"missing.png"), Factory(), 56, kBack));
    EXPECT_FALSE(RenderFileThumbnail(L"", Factory(), 56, kBack));
    // The vector was shortened above, so the memory path gets the same damaged data as the file.
    EXPECT_FALSE(RenderMemoryThumbnail(bytes.data(), bytes.size(), L"cut.png", Factory(), 56, kBack));
    EXPECT_FALSE(RenderMemoryThumbnail(nullptr, 10, L"x.png", Factory(), 56, kBack));
}

TEST_F(ThumbWic, InMemoryFileThroughWic)
{
    const std::vector<uint8_t> bytes =
        fixtures::EncodeWic(GUID_ContainerFormatBmp, {fixtures::Solid(8, 4, 255, 0, 0)});
    // No file of this name is written; the picture comes from the bytes alone. 8 x 4 at 16 gives
    // 16 x 8 on rows 4 to 11.
    ThumbImage thumb = RenderMemoryThumbnail(bytes.data(), bytes.size(), L"inner/a.bmp", Factory(), 16, kBack);
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb.contentWidth, 16);
    EXPECT_EQ(thumb.contentHeight, 8);
    EXPECT_EQ(PixelAt(thumb.bitmap.Get(), 8, 8), 0x0000FFu);
}

// What WIC cannot read goes to the frame-list chain: here the codec library's double decodes any still
// into its scripted colour.
TEST_F(ThumbWic, FallsBackToTheFrameListChain)
{
    ASSERT_TRUE(fixtures::BindDouble(L"imaging_double.dll"));
    DoubleScript script;
    script.stillWidth = 3;
    script.stillHeight = 2;
    script.stillColor = 0xFF204060;
    fixtures::ConfigureDouble(script);
    fixtures::TempDir temp;
    // Plain text gives WIC nothing to decode, so the scripted colour in the result can only come
    // from the fallback.
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    const std::wstring path = temp.Write(L"still.qoi", junk);
    ThumbImage file = RenderFileThumbnail(path, Factory(), 96, kBack);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.contentWidth, 96);
    // The scripted 3 x 2 still fits as 96 x 64 on rows 16 to 79, so (48, 48) lies well inside it.
    EXPECT_EQ(file.contentHeight, 64);
    EXPECT_EQ(PixelAt(file.bitmap.Get(), 48, 48), 0x204060u);
    // The same bytes from memory must reach the double as well, not only those read from a file.
    ThumbImage memory = RenderMemoryThumbnail(junk.data(), junk.size(), L"set/still.qoi", Factory(), 96, kBack);
    ASSERT_TRUE(memory);
    EXPECT_EQ(PixelAt(memory.bitmap.Get(), 48, 48), 0x204060u);
    fixtures::BindNone();
}
