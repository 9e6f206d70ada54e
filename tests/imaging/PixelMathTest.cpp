/*
 * Checks the pixel arithmetic and the small parsers that need no image codec: frame sizes,
 * allocation, premultiplying, quarter turns, GIF canvas drawing, the icon directory and the file
 * extension tests. Most tests run a table of inputs or a sweep of sizes against values computed in
 * the test by a simpler rule. Inputs lie on both sides of each limit, and many are malformed,
 * since widths, offsets and counts come straight from image files. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/ExtensionPredicates.h"
#include "imaging/IconDirectory.h"
#include "imaging/PixelMath.h"

using namespace lorva;

TEST(FrameByteCount, ChecksSidesAndLimitIn64Bits)
{
    // The sides are 64 bits wide, so a value beyond a signed 32-bit int reaches the check
    // unchanged. The last case needs only 8 GiB and has no limit to cross, yet it fails: a side
    // may be 0x7FFFFFFF at most. Two sides of that length give just under 2^64 bytes, the largest
    // product that has to fit.
    struct Case {
        int64_t w, h;
        uint64_t limit;
        bool ok;
        uint64_t bytes;
    } cases[] = {
        {1, 1, 0xFFFFFFFFull, true, 4},
        {0, 5, 0xFFFFFFFFull, false, 0},
        {5, -1, 0xFFFFFFFFull, false, 0},
        {16384, 2048, kFrameByteBudget, true, kFrameByteBudget},      // exactly the budget
        {16384, 2049, kFrameByteBudget, false, 0},                    // one row over it
        {65536, 65536, 0xFFFFFFFFull, false, 0},                      // 2^34 bytes: beyond a 32-bit size
        {0x7FFFFFFF, 0x7FFFFFFF, ~0ull, true, 4ull * 0x7FFFFFFF * 0x7FFFFFFF},  // no wrap in 64 bits
        {0x80000000ll, 1, ~0ull, false, 0},
    };
    for (const Case& c : cases) {
        // A starting value that no case expects shows that a refused size sets bytes to 0 instead
        // of leaving it as it was.
        uint64_t bytes = 99;
        EXPECT_EQ(FrameByteCount(c.w, c.h, bytes, c.limit), c.ok) << c.w << "x" << c.h;
        EXPECT_EQ(bytes, c.bytes) << c.w << "x" << c.h;
    }
}

TEST(TryAllocatePixels, FailsCleanlyWhenMemoryRunsOut)
{
    // Filled with ones so that leftovers show: a failed request must empty the buffer, and a
    // successful one must return zeros, not the old contents.
    std::vector<uint8_t> buffer(16, 1);
    EXPECT_FALSE(TryAllocatePixels(buffer, 1ull << 60));   // beyond any address space
    EXPECT_TRUE(buffer.empty());
    EXPECT_TRUE(TryAllocatePixels(buffer, 8));
    EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0));
}

TEST(Premultiply, AlphaZeroHalfAndFull)
{
    const uint8_t src[] = {200, 100, 51, 0, 200, 100, 51, 128, 200, 100, 51, 255};
    uint8_t dst[12] = {};
    EXPECT_TRUE(PremultiplyPixels(src, dst, 3));
    // Adding 127 before the division rounds to the nearest value. At alpha 128, 51 becomes (6528 +
    // 127) / 255 = 26, where plain truncation would give 25; 200 becomes 100 and 100 becomes 50.
    const uint8_t expected[] = {0, 0, 0, 0,
                                (200 * 128 + 127) / 255, (100 * 128 + 127) / 255, (51 * 128 + 127) / 255, 128,
                                200, 100, 51, 255};
    EXPECT_EQ(0, memcmp(dst, expected, 12));
    EXPECT_FALSE(PremultiplyPixels(src + 8, dst, 1)) << "an opaque pixel has no alpha";
}

// The block-wise passes against the one-pixel rule: one translucent pixel at every place of runs of
// every length around the block sizes, in place and into another buffer.
TEST(Premultiply, RunsAgreeWithThePixelRule)
{
    for (size_t count : {size_t(1), size_t(7), size_t(8), size_t(9), size_t(17), size_t(2047), size_t(2049)}) {
        // Short runs try every position. Long ones step by 97, which is one more than a multiple
        // of 8, so successive positions move one place further within a group of eight pixels.
        for (size_t at = 0; at < count; at += (count > 40 ? 97 : 1)) {
            std::vector<uint8_t> src(count * 4);
            for (size_t i = 0; i < src.size(); ++i)
                src[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(i * 37 + count);
            // The only pixel that is not opaque, so a pass that skips a block or the tail after
            // the last block misses it and returns the wrong answer.
            src[at * 4 + 3] = 77;
            std::vector<uint8_t> expected(src.size());
            for (size_t i = 0; i < count; ++i)
                PremultiplyPixel(&src[i * 4], &expected[i * 4]);
            // The filler makes a pixel that was not written stand out in the comparison.
            std::vector<uint8_t> out(src.size(), 0xEE);
            EXPECT_TRUE(PremultiplyPixels(src.data(), out.data(), count)) << count << " " << at;
            EXPECT_EQ(out, expected) << count << " " << at;
            EXPECT_TRUE(AnyTranslucentPixel(src.data(), count)) << count << " " << at;
            // Source and target may be the same buffer.
            std::vector<uint8_t> inPlace = src;
            EXPECT_TRUE(PremultiplyPixels(inPlace.data(), inPlace.data(), count));
            EXPECT_EQ(inPlace, expected) << count << " " << at;
            src[at * 4 + 3] = 255;
            EXPECT_FALSE(AnyTranslucentPixel(src.data(), count)) << count << " " << at;
            // False means that no pixel was translucent, not that the call failed: the target must
            // still receive a full copy.
            EXPECT_FALSE(PremultiplyPixels(src.data(), out.data(), count));
            EXPECT_EQ(out, src);
        }
    }
    EXPECT_FALSE(AnyTranslucentPixel(nullptr, 0));
}

TEST(TurnQuarter, MovesEveryPixelOnTileEdgesAndOddSizes)
{
    // Sides below, on and across the tile size, odd ones, and source rows with padding after them.
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {31, 33}, {32, 32}, {65, 3}, {3, 65}, {97, 70}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (size_t padding : {size_t{0}, size_t{12}}) {
            // Stride counts bytes and may exceed the row itself. The padding keeps the filler
            // 0xEE, so reading it as pixels would show up in the result.
            const size_t stride = static_cast<size_t>(w) * 4 + padding;
            std::vector<uint8_t> source(stride * h, 0xEE);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t* p = &source[y * stride + x * 4];
                    // Bytes 0 and 1 hold the column and the row, which identifies every pixel here
                    // because no side is longer than 97.
                    p[0] = static_cast<uint8_t>(x);
                    p[1] = static_cast<uint8_t>(y);
                    p[2] = static_cast<uint8_t>(x >> 8 | (y >> 8) << 4);
                    p[3] = static_cast<uint8_t>(x * 7 + y * 3);
                }
            for (bool clockwise : {true, false}) {
                // The target is h wide and w high and has no padding, whatever the stride of the
                // source.
                std::vector<uint8_t> turned(static_cast<size_t>(w) * h * 4, 0);
                TurnQuarter(source.data(), stride, w, h, clockwise, turned.data());
                // Turned clockwise, target (u, v) of an h-wide picture is source (v, h - 1 - u).
                bool same = true;
                for (int v = 0; v < w && same; ++v)
                    for (int u = 0; u < h && same; ++u) {
                        // For the 65 × 3 picture, target (0, 0) comes from source (0, 2), the
                        // bottom left, when turned clockwise, and from (64, 0), the top right,
                        // when turned the other way.
                        const int x = clockwise ? v : w - 1 - v, y = clockwise ? h - 1 - u : u;
                        same = std::memcmp(&turned[(static_cast<size_t>(v) * h + u) * 4], &source[y * stride + x * 4], 4) == 0;
                    }
                // Checked once per picture, so a wrong turn reports one line instead of one for
                // each pixel.
                EXPECT_TRUE(same) << w << "x" << h << " padding " << padding << (clockwise ? " clockwise" : " counter");
            }
        }
    }
}

TEST(GifCanvas, CompositeRulesAndClipping)
{
    std::vector<uint8_t> canvas(2 * 2 * 4, 0);
    for (size_t i = 0; i < canvas.size(); i += 4) {   // canvas: grey, alpha 255
        canvas[i] = canvas[i + 1] = canvas[i + 2] = 100;
        canvas[i + 3] = 255;
    }
    // A 2 × 2 frame at (1, 1): only its top-left pixel lands; it is half transparent white.
    const uint8_t frame[16] = {255, 255, 255, 128, 1, 2, 3, 255, 1, 2, 3, 255, 1, 2, 3, 255};
    CompositeOntoCanvas(canvas, 2, 2, frame, 2, 2, 1, 1);
    const uint8_t* p = canvas.data() + 12;
    // Straight-alpha blending, rounded: (32640 + 12700 + 127) / 255 = 178. The pixel at (1, 1)
    // starts at byte (1 * 2 + 1) * 4 = 12, and over an opaque canvas its alpha stays 255.
    const uint8_t mixed = static_cast<uint8_t>((255 * 128 + 100 * 127 + 127) / 255);
    EXPECT_EQ(p[0], mixed);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(canvas[0], 100) << "pixels outside the frame stay";

    // Alpha 0 leaves the canvas; alpha 255 copies.
    const uint8_t clear[8] = {9, 9, 9, 0, 7, 8, 9, 255};
    CompositeOntoCanvas(canvas, 2, 2, clear, 2, 1, 0, 0);
    EXPECT_EQ(canvas[0], 100);
    EXPECT_EQ(canvas[4], 7);

    // A rectangle reaching outside the canvas on every side clears only what lies inside.
    ClearCanvasRect(canvas, 2, 2, -5, 1, 100, 100);
    EXPECT_EQ(canvas[3], 255);
    EXPECT_EQ(canvas[8 + 3], 0);
    EXPECT_EQ(canvas[12 + 3], 0);
    // Frames far outside do nothing (and do not crash).
    CompositeOntoCanvas(canvas, 2, 2, frame, 2, 2, 1LL << 40, -(1LL << 40));
    ClearCanvasRect(canvas, 2, 2, 3, 3, 1, 1);
    EXPECT_EQ(canvas[3], 255);
}

namespace {

// Six bytes: reserved 0, type 1 for an icon, and the number of entries, each 16 bits with the low
// byte first.
std::vector<uint8_t> IconHeader(uint16_t count)
{
    std::vector<uint8_t> v = {0, 0, 1, 0, static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8)};
    return v;
}

// Appends only the 16-byte directory record. The caller has to add the image data itself, after
// the last record, at the offsets it promised here; offsets count from the start of the file.
void AddEntry(std::vector<uint8_t>& v, uint8_t w, uint8_t h, uint32_t size, uint32_t offset)
{
    const uint8_t e[16] = {w, h, 0, 0, 1, 0, 32, 0,
                           static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                           static_cast<uint8_t>(size >> 24),
                           static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                           static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)};
    v.insert(v.end(), e, e + 16);
}

// Entries in these tests consist of these eight bytes alone, so the search accepts an entry
// without needing a complete picture behind it.
const uint8_t kPng[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

} // namespace

TEST(IconDirectory, PicksLargestPngEntryAndRejectsBadOnes)
{
    // Entries: 16 × 16 PNG, 48 × 48 BMP (not PNG), 0 × 0 (= 256) PNG, 32 × 32 PNG.
    std::vector<uint8_t> v = IconHeader(4);
    // The data starts at byte 70, right after the header and four records, and the blocks follow
    // at 70, 78, 86 and 94. The entry with size byte 0 counts as 256 and wins, so the expected
    // offset is 86.
    const uint32_t data = 6 + 4 * 16;
    AddEntry(v, 16, 16, 8, data);
    AddEntry(v, 48, 48, 8, data + 8);
    AddEntry(v, 0, 0, 8, data + 16);
    AddEntry(v, 32, 32, 8, data + 24);
    v.insert(v.end(), kPng, kPng + 8);
    v.insert(v.end(), 8, 0x42);
    v.insert(v.end(), kPng, kPng + 8);
    v.insert(v.end(), kPng, kPng + 8);
    IconPngEntry entry;
    ASSERT_TRUE(FindLargestIconPngEntry(v.data(), v.size(), entry));
    EXPECT_EQ(entry.width, 256u);
    EXPECT_EQ(entry.offset, data + 16);
}

TEST(IconDirectory, HostileDirectories)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // One record ends at byte 22, where the eight data bytes begin, so the file is 30 bytes long
    // and (8, 22) is valid. Size 9 would end at 31. For the wrapping case, 0xFFFFFFF0 + 0x20 is
    // 0x10 in 32 bits, which would look as if it lay inside the file.
    auto withEntry = [](uint32_t size, uint32_t offset, uint16_t count = 1) {
        std::vector<uint8_t> v = IconHeader(count);
        AddEntry(v, 16, 16, size, offset);
        v.insert(v.end(), kPng, kPng + 8);
        return v;
    };
    std::vector<uint8_t> wrongType = withEntry(8, 22);
    wrongType[2] = 2;   // a cursor file
    std::vector<uint8_t> reserved = withEntry(8, 22);
    reserved[0] = 1;
    Case cases[] = {
        {"five bytes", {0, 0, 1, 0, 1}},
        {"count 0", IconHeader(0)},
        {"wrong type", wrongType},
        {"reserved not 0", reserved},
        {"offset + size wraps in 32 bits", withEntry(0x20, 0xFFFFFFF0u)},
        {"size beyond the length", withEntry(9, 22)},
        {"size 0", withEntry(0, 22)},
        {"size below the signature", withEntry(7, 22)},
        {"count larger than the entries present", withEntry(8, 0xFFFFFFFFu, 0xFFFF)},
    };
    for (const Case& c : cases) {
        IconPngEntry entry;
        EXPECT_FALSE(FindLargestIconPngEntry(c.bytes.data(), c.bytes.size(), entry)) << c.what;
    }
    IconPngEntry entry;
    EXPECT_FALSE(FindLargestIconPngEntry(nullptr, 100, entry));
    // The unchanged form of the same file is accepted, so the refusals above come from the one
    // thing each case alters.
    const std::vector<uint8_t> good = withEntry(8, 22);
    EXPECT_TRUE(FindLargestIconPngEntry(good.data(), good.size(), entry));
}

TEST(ExtensionPredicates, MatchCaseInsensitivelyOnTheLastExtension)
{
    EXPECT_TRUE(IsAnimationExtension(L"C:\\a\\b.GIF"));
    EXPECT_TRUE(IsAnimationExtension(L"x.apng"));
    // An animated PNG often carries the plain png extension, so that name has to count as a
    // possible animation.
    EXPECT_TRUE(IsAnimationExtension(L"x.Png"));
    EXPECT_TRUE(IsAnimationExtension(L"x.webp"));
    EXPECT_FALSE(IsAnimationExtension(L"x.gif.jpg"));
    EXPECT_TRUE(IsGifExtension(L"a.b.gif"));
    EXPECT_TRUE(IsHeifExtension(L"x.HEIC"));
    EXPECT_TRUE(IsHeifExtension(L"x.heif"));
    EXPECT_TRUE(IsIcoExtension(L"x.ico"));
    EXPECT_TRUE(IsSvgExtension(L"x.SVG"));
    EXPECT_TRUE(IsTiffExtension(L"x.tif"));
    EXPECT_TRUE(IsTiffExtension(L"x.TIFF"));
    EXPECT_TRUE(IsMetafileExtension(L"x.emf"));
    EXPECT_TRUE(IsMetafileExtension(L"x.WMF"));
    EXPECT_FALSE(IsGifExtension(L"gif"));
    EXPECT_FALSE(IsGifExtension(L""));
    // The last dot belongs to a folder here, and the file itself has no extension.
    EXPECT_FALSE(IsTiffExtension(L"C:\\dir.tif\\file"));
}
