#include "codec/PixelOrder.h"

#include <cstring>

namespace ImgCodec {

void CopyRgbaAsBgra(uint8_t* dst, const uint8_t* src, size_t count)
{
    // Read as one little-endian value a pixel is 0xAABBGGRR: bytes 0 and 2 trade places.
    for (size_t i = 0; i < count; ++i, dst += 4, src += 4) {
        uint32_t v;
        std::memcpy(&v, src, 4);
        v = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
        std::memcpy(dst, &v, 4);
    }
}

}  // namespace ImgCodec
