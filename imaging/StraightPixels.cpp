/*
 * Converts a premultiplied picture into a straight-alpha copy that owns its pixels, with a record
 * describing that copy.
 */
#include "imaging/StraightPixels.h"

#include "imaging/PixelMath.h"

namespace lorva {

bool MakeStraightPixels(const uint8_t* premultiplied, int32_t width, int32_t height, StraightPixels& out)
{
    uint64_t bytes = 0;
    if (premultiplied == nullptr || !FrameByteCount(width, height, bytes) || !TryAllocatePixels(out.pixels, bytes)) {
        return false;
    }
    UnpremultiplyPixels(premultiplied, out.pixels.data(), static_cast<size_t>(width) * static_cast<size_t>(height));
    out.descriptor.size = sizeof(ImageDescriptor);
    out.descriptor.width = static_cast<uint32_t>(width);
    out.descriptor.height = static_cast<uint32_t>(height);
    out.descriptor.stride = static_cast<uint32_t>(width) * 4;
    // The record points into the vector beside it, so resizing out.pixels or destroying out leaves
    // this pointer dangling.
    out.descriptor.pixels = out.pixels.data();
    out.descriptor.byteCount = bytes;
    return true;
}

}  // namespace lorva
