// The edit tests' pictures: four coloured quarters, so that a turn's direction shows in the pixels, and
// blocks of 8 × 8 pixels each of its own colour, so that every place of a cut is told apart (and a
// filter at a zoom leaves a block's centre as it is).
#pragma once

#include <cstdint>
#include <string>

#include "viewer/support/PictureFiles.h"

namespace lorva {
class CurrentImage;
}

namespace lorva::edittest {

inline constexpr uint32_t kRed = 0xFFE01010u, kGreen = 0xFF10C010u, kBlue = 0xFF1010E0u, kWhite = 0xFFF0F0F0u;

// width × height in four quarters: red top left, green top right, blue bottom left, white bottom right.
test::TestPicture Quarters(uint32_t width, uint32_t height);

// The colour of blocks' pixel (x, y), 0xAARRGGBB, opaque.
uint32_t BlockColour(uint32_t x, uint32_t y);
test::TestPicture Blocks(uint32_t width, uint32_t height);

// The colour at the centre of each quarter of the picture on display, 0xAARRGGBB, in the order top
// left, top right, bottom left, bottom right.
struct QuarterColours {
    uint32_t topLeft = 0, topRight = 0, bottomLeft = 0, bottomRight = 0;
};
QuarterColours ShownQuarters(const CurrentImage& image);

// Whether two colours lie within `tolerance` in each channel.
bool Near(uint32_t a, uint32_t b, int tolerance);

}  // namespace lorva::edittest
