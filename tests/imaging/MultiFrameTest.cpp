/*
 * Checks the decoders that turn a GIF, ICO or TIFF with several pictures into one DecodedImage.
 * Each test builds its file bytes in memory with the fixtures, then passes them to a decoder
 * either through a WIC decoder object or through a temporary file, where the file extension
 * matters too. It then compares frame count, sizes, delays and single pixels with values worked
 * out by hand. The frame-count and byte limits are tried exactly at their edges, because GIF, icon
 * and TIFF treat a first frame that does not fit differently.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "framework/platform/ComPtr.h"
#include "imaging/ImageLibrary.h"
#include "imaging/MultiFrameDecoders.h"
#include "imaging/WicDecode.h"

using namespace lorva;
using fixtures::GifFrame;
using fixtures::Picture;

namespace {

// The factory is fetched again for every test, and a null one ends the test in SetUp, so the test
// bodies use factory_ without checking it.
class MultiFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixtures::BindNone();
        factory_ = SharedWicFactory();
        ASSERT_NE(factory_, nullptr);
    }

    // A helper that returns a value cannot use ASSERT, so a failed creation is recorded and the
    // test goes on with whatever decoder holds. Callers use the result as a temporary: it lives
    // until the end of the statement, which covers the decode call it is passed to.
    ComPtr<IWICBitmapDecoder> Decoder(const std::vector<uint8_t>& bytes)
    {
        ComPtr<IWICBitmapDecoder> decoder;
        EXPECT_TRUE(CreateWicDecoderFromMemory(factory_, bytes.data(), bytes.size(), decoder.Put()));
        return decoder;
    }

    // Rows are tightly packed with 4 bytes per pixel: in a frame 4 wide, (2, 1) starts at byte (1
    // * 4 + 2) * 4 = 24. Nothing checks the range, so x and y must lie inside the frame.
    static const uint8_t* Pixel(const ImageFrame& f, int x, int y) { return f.pixels.data() + (y * f.width + x) * 4; }

    // Expected values come in memory order blue, green, red, alpha, so opaque red is 0, 0, 255,
    // 255. Comparing vectors of int makes a failure print all four channels as numbers.
    static void ExpectPixel(const ImageFrame& f, int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a,
                            const char* what)
    {
        const uint8_t* p = Pixel(f, x, y);
        EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{b, g, r, a}))
            << what << " at " << x << "," << y;
    }

    // Borrowed from SharedWicFactory; the fixture does not release it.
    IWICImagingFactory* factory_ = nullptr;
    fixtures::TempDir temp_;
};

// Frame 0: the 4 × 4 canvas red (leave in place). Frame 1: green 2 × 2 at (1, 1), disposal 2 (clear to
// background). Frame 2: blue at (0, 0), disposal 3 (restore previous). Frame 3: white at (3, 3), with no
// graphic control extension at all (default delay).
std::vector<uint8_t> DisposalGif()
{
    // Each entry gives left, top, width, height, the colour indices (0 red, 1 green, 2 blue, 3
    // white), the delay in hundredths of a second and the disposal. A delay of 5 therefore comes
    // out as 50 ms.
    std::vector<GifFrame> frames(4);
    frames[0] = {0, 0, 4, 4, std::vector<uint8_t>(16, 0), 5, 1, -1};
    frames[1] = {1, 1, 2, 2, std::vector<uint8_t>(4, 1), 7, 2, -1};
    frames[2] = {0, 0, 1, 1, {2}, 3, 3, -1};
    frames[3] = {3, 3, 1, 1, {3}, 0, -1, -1};
    return fixtures::MakeGif(4, 4, frames);
}

} // namespace

TEST_F(MultiFrameTest, GifDisposalAndDefaultDelay)
{
    const std::vector<uint8_t> gif = DisposalGif();
    DecodedImage out;
    // The frame checks below index into out.frames, so a failed decode or a wrong count has to end
    // the test here.
    ASSERT_TRUE(DecodeGifFramesWic(Decoder(gif).Get(), factory_, out));
    ASSERT_EQ(out.frames.size(), 4u);
    EXPECT_TRUE(out.animated);
    EXPECT_EQ(out.loopCount, 0u);
    for (const ImageFrame& f : out.frames) {
        EXPECT_EQ(f.width, 4);
        EXPECT_EQ(f.height, 4);
    }
    EXPECT_EQ(out.frames[0].delayMs, 50);
    EXPECT_EQ(out.frames[1].delayMs, 70);
    EXPECT_EQ(out.frames[3].delayMs, 100) << "no stored delay: 10 hundredths";

    ExpectPixel(out.frames[0], 2, 2, 0, 0, 255, 255, "frame 0 red");
    ExpectPixel(out.frames[1], 1, 1, 0, 255, 0, 255, "frame 1 green");
    ExpectPixel(out.frames[1], 0, 0, 0, 0, 255, 255, "frame 1 keeps red around");
    // Disposal 2 cleared frame 1's rectangle before frame 2 was drawn.
    ExpectPixel(out.frames[2], 1, 1, 0, 0, 0, 0, "frame 2 cleared");
    // (1, 1) and (2, 2) are opposite corners of the cleared 2 × 2 rectangle, and (3, 3) is the
    // first pixel diagonally past it. Together they catch a rectangle that is too small or too
    // large.
    ExpectPixel(out.frames[2], 2, 2, 0, 0, 0, 0, "frame 2 cleared");
    ExpectPixel(out.frames[2], 3, 3, 0, 0, 255, 255, "frame 2 red outside");
    ExpectPixel(out.frames[2], 0, 0, 255, 0, 0, 255, "frame 2 blue");
    // Disposal 3 restored the canvas as it was before frame 2: no blue, the hole still there.
    ExpectPixel(out.frames[3], 0, 0, 0, 0, 255, 255, "frame 3 restored red");
    ExpectPixel(out.frames[3], 1, 1, 0, 0, 0, 0, "frame 3 keeps the cleared hole");
    ExpectPixel(out.frames[3], 3, 3, 255, 255, 255, 255, "frame 3 white");

    // The same through a file.
    DecodedImage fromFile;
    EXPECT_TRUE(DecodeGifFileWic(temp_.Write(L"disposal.gif", gif), factory_, fromFile));
    EXPECT_EQ(fromFile.frames.size(), 4u);
    // The bytes are the same valid GIF, so only the name can cause the refusal.
    EXPECT_FALSE(DecodeGifFileWic(temp_.Write(L"disposal.png", gif), factory_, fromFile)) << ".gif only";
}

TEST_F(MultiFrameTest, GifOfTenTinyFramesWithoutDelays)
{
    std::vector<GifFrame> frames(10, GifFrame{0, 0, 1, 1, {1}, 0, -1, -1});
    DecodedImage out;
    ASSERT_TRUE(DecodeGifFramesWic(Decoder(fixtures::MakeGif(1, 1, frames)).Get(), factory_, out));
    ASSERT_EQ(out.frames.size(), 10u);
    for (const ImageFrame& f : out.frames) {
        EXPECT_EQ(f.delayMs, 100);
        EXPECT_TRUE(f.IsValid());
    }
    // A single-frame GIF is left to the still decoders.
    DecodedImage single;
    EXPECT_FALSE(DecodeGifFramesWic(Decoder(fixtures::MakeGif(1, 1, {frames[0]})).Get(), factory_, single));
}

TEST_F(MultiFrameTest, GifBudgetsAtTheirEdges)
{
    std::vector<GifFrame> frames(4, GifFrame{0, 0, 2, 2, {0, 1, 2, 3}, 1, 0, -1});
    const std::vector<uint8_t> gif = fixtures::MakeGif(2, 2, frames);
    // Every frame covers the whole 2 × 2 canvas, so each output frame costs 16 bytes. A budget of
    // 32 holds two frames; 47 still holds two, since a third needs 48; 16 holds one and 15 none.
    const uint64_t canvas = 2 * 2 * 4;
    struct Case {
        uint32_t maxFrames;
        uint64_t budget;
        size_t frames;   // 0: fails
    } cases[] = {
        {3, kFrameByteBudget, 3},   // frame-count limit
        {4, kFrameByteBudget, 4},
        {2000, canvas * 2, 2},      // budget of exactly two canvases
        {2000, canvas * 2 + 15, 2},
        {2000, canvas, 1},          // one frame only: not animated
        {2000, canvas - 1, 0},      // the canvas itself does not fit
    };
    for (const Case& c : cases) {
        DecodedImage out;
        const bool ok = DecodeGifFramesWic(Decoder(gif).Get(), factory_, out, MultiFrameLimits{c.maxFrames, c.budget});
        // A four-frame GIF cut down to one frame by its budget still succeeds, unlike a GIF that
        // has only one frame to begin with. Failure is expected only when not even the first
        // canvas fits, and then out must hold no frames.
        EXPECT_EQ(ok, c.frames > 0) << c.maxFrames << " " << c.budget;
        EXPECT_EQ(out.frames.size(), c.frames) << c.maxFrames << " " << c.budget;
        if (c.frames == 1) {
            EXPECT_FALSE(out.animated);
        }
    }
    EXPECT_EQ(MultiFrameLimits{}.maxFrames, 2000u);
    // 128 * 1024 * 1024 bytes, that is 128 MiB.
    EXPECT_EQ(MultiFrameLimits{}.byteBudget, 134217728u);
}

TEST_F(MultiFrameTest, IconGivesAllSizesWithTheLargestPrimary)
{
    Picture small = fixtures::Solid(16, 16, 10, 20, 30, 255);
    Picture middle = fixtures::Solid(32, 32, 40, 50, 60, 128);
    Picture large = fixtures::Solid(256, 256, 70, 80, 90, 255);
    // The flag selects a PNG entry instead of a BMP one, so both kinds are decoded from one icon.
    const std::vector<uint8_t> ico = fixtures::MakeIco({{small, false}, {middle, false}, {large, true}});
    const std::wstring path = temp_.Write(L"three.ico", ico);
    DecodedImage out;
    ASSERT_TRUE(DecodeIcoFramesWic(path, factory_, out));
    ASSERT_EQ(out.frames.size(), 3u);
    // Frames keep the order of the directory; primaryFrame points at the largest instead of moving
    // it to the front.
    EXPECT_EQ(out.primaryFrame, 2u);
    EXPECT_FALSE(out.animated);
    EXPECT_EQ(out.frames[2].width, 256);
    ExpectPixel(out.frames[2], 5, 5, 70, 80, 90, 255, "PNG entry");
    ExpectPixel(out.frames[0], 3, 3, 10, 20, 30, 255, "BMP entry");
    EXPECT_EQ(Pixel(out.frames[1], 0, 0)[3], 128) << "straight alpha of the 32-bit entry";

    EXPECT_FALSE(DecodeIcoFramesWic(temp_.Write(L"three.cur", ico), factory_, out)) << ".ico only";
    EXPECT_FALSE(DecodeIcoFramesWic(path, nullptr, out));
}

TEST_F(MultiFrameTest, IconBudgetDropsTheFrameThatCrossesIt)
{
    const std::vector<uint8_t> ico = fixtures::MakeIco(
        {{fixtures::Solid(16, 16, 1, 1, 1), false}, {fixtures::Solid(32, 32, 2, 2, 2), false}});
    // The entries cost 1024 and 4096 bytes. A budget of 5120 takes both, 5119 only the first, and
    // 1023 not even that, so the call fails. The limit is inclusive.
    const uint64_t first = 16 * 16 * 4, second = 32 * 32 * 4;
    struct Case {
        uint32_t maxFrames;
        uint64_t budget;
        size_t frames;
    } cases[] = {
        {2000, first + second, 2},
        {2000, first + second - 1, 1},
        {2000, first - 1, 0},   // even the first frame is dropped
        {1, kFrameByteBudget, 1},
    };
    for (const Case& c : cases) {
        DecodedImage out;
        EXPECT_EQ(DecodeIcoFramesFromDecoder(Decoder(ico).Get(), factory_, out, {c.maxFrames, c.budget}), c.frames > 0);
        EXPECT_EQ(out.frames.size(), c.frames) << c.budget;
    }
}

TEST_F(MultiFrameTest, IconBitmapsTakeTheLargestAndParsePngEntries)
{
    const Picture large = fixtures::Solid(48, 48, 70, 80, 90, 255);
    // The largest entry sits in the middle, so taking simply the first or the last one would give
    // 16 or 32 instead of 48.
    const std::vector<uint8_t> ico =
        fixtures::MakeIco({{fixtures::Solid(16, 16, 1, 2, 3), false}, {large, true}, {fixtures::Solid(32, 32, 4, 5, 6), true}});
    // The loader returns a raw pointer that the caller must delete, hence the unique_ptr.
    std::unique_ptr<Gdiplus::Bitmap> fromFile(LoadIcoBitmapFile(temp_.Write(L"largest.ico", ico)));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->GetWidth(), 48u);
    std::unique_ptr<Gdiplus::Bitmap> fromMemory(LoadIcoBitmapMemory(ico.data(), ico.size(), L"x.ico"));
    ASSERT_TRUE(fromMemory);
    EXPECT_EQ(fromMemory->GetHeight(), 48u);
    EXPECT_EQ(LoadIcoBitmapMemory(ico.data(), ico.size(), L"x.png"), nullptr);

    // The entry parser alone, on the shared factory.
    std::unique_ptr<Gdiplus::Bitmap> parsed(LoadIcoPngEntryBitmap(ico.data(), ico.size(), factory_));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->GetWidth(), 48u);
    Gdiplus::Color c;
    parsed->GetPixel(10, 10, &c);
    // GetValue packs the colour as ARGB: 5A, 50 and 46 are red 90, green 80 and blue 70, the
    // reverse of the blue-first order given to Solid.
    EXPECT_EQ(c.GetValue(), 0xFF5A5046u);
    // An icon whose only entry is a BMP has nothing for the parser.
    const std::vector<uint8_t> bmpOnly = fixtures::MakeIco({{fixtures::Solid(16, 16, 1, 2, 3), false}});
    EXPECT_EQ(LoadIcoPngEntryBitmap(bmpOnly.data(), bmpOnly.size(), factory_), nullptr);

    // A directory that WIC rejects (its first entry points past the end) still shows the PNG entry.
    std::vector<uint8_t> broken = ico;
    // The header takes 6 bytes, and the last four of a 16-byte entry hold its data offset, low
    // byte first. The first entry now points to 0x7FFFFFFF, while the two PNG entries after it
    // stay intact.
    broken[6 + 12] = 0xFF;
    broken[6 + 13] = 0xFF;
    broken[6 + 14] = 0xFF;
    broken[6 + 15] = 0x7F;
    std::unique_ptr<Gdiplus::Bitmap> rescued(LoadIcoBitmapFile(temp_.Write(L"broken.ico", broken)));
    ASSERT_TRUE(rescued);
    EXPECT_EQ(rescued->GetWidth(), 48u);
}

TEST_F(MultiFrameTest, ThreePageTiff)
{
    // The pages differ in size on purpose: each frame keeps the size of its own page, whereas GIF
    // frames all take the size of the canvas.
    const std::vector<uint8_t> tiff = fixtures::EncodeWic(
        GUID_ContainerFormatTiff, {fixtures::Solid(4, 3, 255, 0, 0), fixtures::Solid(5, 2, 0, 255, 0),
                                   fixtures::Solid(6, 1, 0, 0, 255)});
    ASSERT_FALSE(tiff.empty());
    const std::wstring path = temp_.Write(L"pages.tif", tiff);
    DecodedImage out;
    ASSERT_TRUE(DecodeTiffFileWic(path, factory_, out));
    ASSERT_EQ(out.frames.size(), 3u);
    EXPECT_FALSE(out.animated);
    EXPECT_EQ(out.primaryFrame, 0u);
    EXPECT_EQ(out.frames[1].width, 5);
    ExpectPixel(out.frames[2], 5, 0, 0, 0, 255, 255, "page 3");
    for (const ImageFrame& f : out.frames)
        EXPECT_EQ(f.delayMs, 0);

    // Budgets: the first page is always kept, a later one that crosses the total is dropped.
    const uint64_t p1 = 4 * 3 * 4, p2 = 5 * 2 * 4;
    struct Case {
        uint32_t maxFrames;
        uint64_t budget;
        size_t frames;
    } cases[] = {{2000, 1, 1}, {2000, p1 + p2, 2}, {2000, p1 + p2 - 1, 1}, {2, kFrameByteBudget, 2}};
    for (const Case& c : cases) {
        DecodedImage limited;
        // Being cut to one page by a limit is still a success; only a file that has a single page
        // is refused.
        EXPECT_TRUE(DecodeTiffPagesWic(Decoder(tiff).Get(), factory_, limited, {c.maxFrames, c.budget}));
        EXPECT_EQ(limited.frames.size(), c.frames) << c.budget;
    }

    // A single page is left to the still decoders.
    const std::vector<uint8_t> single = fixtures::EncodeWic(GUID_ContainerFormatTiff, {fixtures::Solid(2, 2, 1, 2, 3)});
    EXPECT_FALSE(DecodeTiffPagesWic(Decoder(single).Get(), factory_, out));
}
