// Which records the annotation service accepts: sides, strides, byte counts and the 512 MiB limit,
// computed in 64 bits, without allocating anything.
#include <gtest/gtest.h>

#include "screentools/annotation/AnnotationServiceRules.h"

using annotation::CheckImageDescriptor;
using annotation::CheckSelectionDescriptor;

namespace {

// A pixel pointer that is never read: the rules only look at the record.
const uint8_t* const kPixels = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(0x10000));

// Makes a record that passes when the sides are in range: rows without padding and exactly as many
// bytes as they need. The tests then spoil one property. The width is widened before the
// multiplication, so the byte count is worked out in 64 bits.
ImageDescriptor Image(uint32_t width, uint32_t height)
{
    return ImageDescriptor{32, width, height, width * 4, kPixels, static_cast<uint64_t>(width) * height * 4};
}

// Fills the callback field with something other than null; the checks look at the pointer and have
// no need to call it.
uint32_t RenderNothing(void*, HDC) { return 0; }

SelectionDescriptor Selection(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Zeroing the record first gives the fields not set below a defined value.
    SelectionDescriptor d = {};
    d.size = sizeof(d);
    d.left = left;
    d.top = top;
    d.right = right;
    d.bottom = bottom;
    d.RenderDesktop = RenderNothing;
    return d;
}

}  // namespace

TEST(AnnotationServiceRulesTest, ImageRecords)
{
    struct Case {
        const char* what;
        ImageDescriptor image;
        uint32_t code;
    };
    ImageDescriptor shortStride = Image(100, 10);
    // A row of 100 pixels needs 400 bytes, so 399 is the largest stride that must fail.
    shortStride.stride = 399;
    ImageDescriptor shortBytes = Image(100, 10);
    shortBytes.byteCount -= 1;
    ImageDescriptor wideStride = Image(100, 10);
    // Padding at the end of rows is allowed as long as the byte count covers it: 10 rows of 1000
    // bytes are 10,000.
    wideStride.stride = 1000;
    wideStride.byteCount = 10000;
    ImageDescriptor hugeStride = Image(2, 2);
    // In 64 bits two such rows need 0x1FFFFFFFE bytes, more than the record claims. The wrapped
    // product would be below the claimed count and let the record through.
    hugeStride.stride = 0xFFFFFFFFu;
    hugeStride.byteCount = 0xFFFFFFFFu;  // 2 × stride wraps to 0xFFFFFFFE in 32 bits
    ImageDescriptor undersized = Image(1, 1);
    undersized.size = 31;
    ImageDescriptor larger = Image(1, 1);
    // A size above the known 32 bytes is accepted, so a caller with a longer record still works.
    larger.size = 64;
    ImageDescriptor noPixels = Image(1, 1);
    noPixels.pixels = nullptr;
    // Code 0 accepts and 1 refuses. The area limit includes its end: 8192 x 16384 x 4 is
    // 536,870,912 bytes, exactly 512 MiB, and passes, while 16384 x 8193 x 4 is 65,536 bytes more
    // and fails.
    const Case cases[] = {
        {"1 x 1", Image(1, 1), 0},
        {"32767 x 4096, just below 512 MiB", Image(32767, 4096), 0},
        {"8192 x 16384, exactly 512 MiB", Image(8192, 16384), 0},
        {"32768 wide", Image(32768, 1), 1},
        {"32768 high", Image(1, 32768), 1},
        {"16384 x 8193, above 512 MiB", Image(16384, 8193), 1},
        {"zero width", Image(0, 5), 1},
        {"zero height", Image(5, 0), 1},
        {"stride 4w - 1", shortStride, 1},
        {"byte count one short", shortBytes, 1},
        {"a wider stride", wideStride, 0},
        {"stride 0xFFFFFFFF with height 2", hugeStride, 1},
        {"size 31", undersized, 1},
        {"a larger record", larger, 0},
        {"no pixels", noPixels, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckImageDescriptor(&c.image), c.code) << c.what;
    }
    EXPECT_EQ(CheckImageDescriptor(nullptr), 1u);
}

TEST(AnnotationServiceRulesTest, SelectionRecords)
{
    struct Case {
        const char* what;
        SelectionDescriptor descriptor;
        uint32_t code;
    };
    SelectionDescriptor undersized = Selection(0, 0, 10, 10);
    undersized.size = 55;
    SelectionDescriptor noRender = Selection(0, 0, 10, 10);
    noRender.RenderDesktop = nullptr;
    // Right and bottom are exclusive, so (5, 5, 6, 6) is one pixel. Negative coordinates are valid
    // because monitors can lie left of or above the primary one. The widest row spans
    // 4,294,967,295 pixels, which would turn into -1 in a signed 32-bit subtraction, so the sides
    // must be widened first.
    const Case cases[] = {
        {"a desktop", Selection(0, 0, 1920, 1080), 0},
        {"left of the primary monitor", Selection(-1920, -200, 0, 880), 0},
        {"1 x 1", Selection(5, 5, 6, 6), 0},
        {"empty", Selection(5, 5, 5, 10), 1},
        {"reversed", Selection(10, 0, 0, 10), 1},
        {"32768 wide", Selection(0, 0, 32768, 1), 1},
        {"32767 x 4096", Selection(0, 0, 32767, 4096), 0},
        {"16384 x 8193", Selection(0, 0, 16384, 8193), 1},
        {"a width that overflows 32 bits", Selection(-2147483647 - 1, 0, 2147483647, 1), 1},
        {"size 55", undersized, 1},
        {"no RenderDesktop", noRender, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckSelectionDescriptor(&c.descriptor), c.code) << c.what;
    }
    EXPECT_EQ(CheckSelectionDescriptor(nullptr), 1u);
}
