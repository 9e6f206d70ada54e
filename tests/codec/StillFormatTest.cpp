// Every still format of the library decoded from files made by Debian's tools, by path and from memory.
#include "codec/CodecLibrary.h"

#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <cstdlib>

using namespace CodecTest;

namespace {

// Decodes through the memory entry point. A refused input is expected back as Pixels of width 0,
// which is what RefusedInputsGiveNull checks.
Pixels LoadMemory(const std::vector<uint8_t>& bytes, const wchar_t* hint)
{
    return TakePixels(Codec().loadMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), hint, Factory()));
}

// The four quadrants red, green / blue, white of quad.*, in B,G,R,A or R,G,B,A byte order.
void ExpectQuadrants(const Pixels& p, bool rgbaOrder, int tolerance)
{
    // A failed ASSERT returns from this helper only, so the calling test goes on. It keeps the
    // pixel reads below from running on a picture of the wrong size.
    ASSERT_EQ(p.width, 32u);
    ASSERT_EQ(p.height, 16u);
    // Colours are given as r, g, b and swapped for B,G,R,A pictures: red (255, 0, 0) is then
    // checked as the bytes 0, 0, 255.
    auto expect = [&](UINT x, UINT y, int r, int g, int b) {
        if (rgbaOrder) {
            ExpectPixel(p, x, y, r, g, b, 255, tolerance);
        } else {
            ExpectPixel(p, x, y, b, g, r, 255, tolerance);
        }
    };
    // The sample points lie well away from the quadrant borders at x = 16 and y = 8, so that blur
    // from a lossy format does not reach them.
    expect(4, 2, 255, 0, 0);
    expect(28, 2, 0, 255, 0);
    expect(4, 13, 0, 0, 255);
    expect(28, 13, 255, 255, 255);
}

}  // namespace

TEST(CodecStills, CommonFormatsDecodeAsBgra)
{
    struct Case {
        const char* file;
        const wchar_t* hint;
        // Only the JPEG gets slack; the other formats must give the exact colours.
        int tolerance;
    };
    const Case cases[] = {
        {"quad.png", L"png", 0}, {"quad.gif", L"gif", 0}, {"quad.bmp", L"bmp", 0},
        {"quad.jpg", L"jpg", 3}, {"quad.webp", L"webp", 0}, {"quad.jp2", L"jp2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Pixels fromMemory = LoadMemory(ReadFixture(c.file), c.hint);
        EXPECT_TRUE(IsEqualGUID(fromMemory.format, GUID_WICPixelFormat32bppBGRA));
        ExpectQuadrants(fromMemory, false, c.tolerance);
        const Pixels fromFile = TakePixels(Codec().load(FixturePath(c.file).c_str(), Factory()));
        // Exact even for the JPEG, since both entry points decode the same data.
        EXPECT_TRUE(fromFile.bytes == fromMemory.bytes);
    }
}

TEST(CodecStills, StbFormatsDecodeAsRgba)
{
    for (const char* file : {"quad.tga", "quad.psd", "quad.ppm", "quad.hdr"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = ReadFixture(file);
        const std::string name(file);
        // The hint is a whole file name here, not a bare extension as in the test above. Widening
        // character by character is enough because the names are ASCII.
        const std::wstring hint(name.begin(), name.end());
        const Pixels fromMemory = LoadMemory(bytes, hint.c_str());
        EXPECT_TRUE(IsEqualGUID(fromMemory.format, GUID_WICPixelFormat32bppRGBA));
        ExpectQuadrants(fromMemory, true, 1);
        const Pixels fromFile = TakePixels(Codec().load(FixturePath(file).c_str(), Factory()));
        EXPECT_TRUE(fromFile.bytes == fromMemory.bytes);
        // The name-free entry point recognises the same bytes.
        const Pixels sniffed =
            TakePixels(Codec().stbLoadMemory(bytes.data(), static_cast<int32_t>(bytes.size()), Factory()));
        EXPECT_TRUE(sniffed.bytes == fromMemory.bytes);
    }
    const Pixels grey = LoadMemory(ReadFixture("quad.pgm"), L"x.pgm");
    ASSERT_EQ(grey.width, 32u);
    ExpectPixel(grey, 28, 13, 255, 255, 255, 255);
    // The grey level that stands for red is left open; the test only asks that the first two
    // channels agree.
    EXPECT_EQ(grey.At(4, 2)[0], grey.At(4, 2)[1]);
    const std::vector<uint8_t> png = ReadFixture("quad.png");
    // This entry point must refuse a PNG that loadMemory decodes. A size of zero or less must give
    // null even with a valid pointer.
    EXPECT_EQ(Codec().stbLoadMemory(png.data(), static_cast<int32_t>(png.size()), Factory()), nullptr);
    EXPECT_EQ(Codec().stbLoadMemory(png.data(), 0, Factory()), nullptr);
    EXPECT_EQ(Codec().stbLoadMemory(png.data(), -5, Factory()), nullptr);
}

TEST(CodecStills, QoiDecodes)
{
    std::vector<uint8_t> rgba(3 * 2 * 4);
    // The largest value is 23 * 10 = 230, so no byte wraps and all 24 differ, which makes a
    // swapped channel or pixel visible.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 10);
    qoi_desc desc{3, 2, 4, QOI_SRGB};
    int size = 0;
    void* encoded = qoi_encode(rgba.data(), &desc, &size);
    ASSERT_TRUE(encoded);
    const std::vector<uint8_t> bytes(static_cast<uint8_t*>(encoded), static_cast<uint8_t*>(encoded) + size);
    // qoi_encode allocates its result with malloc, so it is copied into the vector first and then
    // freed here.
    std::free(encoded);
    const Pixels p = LoadMemory(bytes, L"qoi");
    ASSERT_EQ(p.width, 3u);
    ASSERT_EQ(p.height, 2u);
    // Pixel (1, 1) starts at byte (1 * 3 + 1) * 4 = 16 and holds R,G,B,A = 160, 170, 180, 190. The
    // decoder returns B,G,R,A, hence 180 first.
    ExpectPixel(p, 1, 1, 180, 170, 160, 190);
}

TEST(CodecStills, RefusedInputsGiveNull)
{
    // Run-length encoded BMP (left to WIC), a PNG wider than 32768 pixels, an animated WebP.
    EXPECT_EQ(LoadMemory(ReadFixture("rle.bmp"), L"bmp").width, 0u);
    EXPECT_EQ(LoadMemory(ReadFixture("wide.png"), L"png").width, 0u);
    EXPECT_EQ(Codec().load(FixturePath("wide.png").c_str(), Factory()), nullptr);
    EXPECT_EQ(LoadMemory(ReadFixture("anim.webp"), L"webp").width, 0u);
    const Pixels alpha = LoadMemory(ReadFixture("alpha.webp"), L"webp");
    ASSERT_EQ(alpha.width, 16u);
    // Red at alpha 128 in B,G,R,A order. Red stays at 255, so the colour is not premultiplied;
    // otherwise it would be near 128.
    ExpectPixel(alpha, 3, 3, 0, 0, 255, 128, 1);
}
