/*
 * Paints pictures whose colours tell where a pixel came from, and samples the picture on display.
 * Quarters shows orientation, which ShownQuarters reads back at four points; Blocks shows
 * position, with BlockColour giving the colour expected at a source pixel. Near compares such
 * colours with a tolerance.
 */
#include "viewer/support/EditPictures.h"

#include <cstdlib>

#include "imaging/CurrentImage.h"

namespace lorva::edittest {

test::TestPicture Quarters(uint32_t width, uint32_t height)
{
    test::TestPicture picture = test::SolidPicture(width, height, kRed);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            picture.bgra[y * width + x] = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
        }
    }
    return picture;
}

uint32_t BlockColour(uint32_t x, uint32_t y)
{
    const uint32_t bx = x / 8, by = y / 8;
    // Pixel (17, 9) is in block (2, 1): red 74, green 53, blue 51, so 0xFF4A3533. As 37 and 53 are
    // odd, red repeats only after 256 blocks across and green after 256 down.
    return 0xFF000000u | ((bx * 37u) & 0xFF) << 16 | ((by * 53u) & 0xFF) << 8 | ((bx * 11u + by * 29u) & 0xFF);
}

test::TestPicture Blocks(uint32_t width, uint32_t height)
{
    test::TestPicture picture = test::SolidPicture(width, height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            picture.bgra[y * width + x] = BlockColour(x, y);
        }
    }
    return picture;
}

QuarterColours ShownQuarters(const CurrentImage& image)
{
    QuarterColours colours;
    const uint8_t* bits = image.DibBits();
    const int32_t w = image.DibWidth(), h = image.DibHeight();
    // With no picture on display all four stay 0, which equals none of the opaque colours.
    if (bits == nullptr || w <= 0 || h <= 0) {
        return colours;
    }
    auto at = [&](int32_t x, int32_t y) {
        const uint8_t* p = bits + (static_cast<size_t>(y) * w + x) * 4;
        return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[1]) << 8 | p[0];
    };
    // The centres lie well away from the seams, where a filter would mix colours; a width of 100
    // is sampled at 25 and 75.
    colours.topLeft = at(w / 4, h / 4);
    colours.topRight = at(3 * w / 4, h / 4);
    colours.bottomLeft = at(w / 4, 3 * h / 4);
    colours.bottomRight = at(3 * w / 4, 3 * h / 4);
    return colours;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    // All four bytes are compared, alpha included, and a difference equal to the tolerance still
    // passes.
    for (int shift = 0; shift < 32; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance) {
            return false;
        }
    }
    return true;
}

}  // namespace lorva::edittest
