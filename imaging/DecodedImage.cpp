/*
 * Checks that a frame's pixel buffer matches its size, and empties a decoded image or refills it
 * with one frame.
 */
#include "imaging/DecodedImage.h"

#include "imaging/AnimStreamSession.h"

namespace lorva {

bool ImageFrame::IsValid() const
{
    if (width < 1 || height < 1)
        return false;
    // The 64-bit product cannot wrap: even 2147483647 × 2147483647 × 4 stays below 2^64.
    return pixels.size() == static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4ull;
}

void DecodedImage::Clear()
{
    // The swap gives the memory back, which clear() need not do.
    std::vector<ImageFrame>().swap(frames);
    stream.reset();
    animated = false;
    loopCount = 0;
    primaryFrame = 0;
}

void DecodedImage::SetSingleFrame(int32_t width, int32_t height, std::vector<uint8_t>&& pixels)
{
    Clear();
    ImageFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::move(pixels);
    frames.push_back(std::move(frame));
}

} // namespace lorva
