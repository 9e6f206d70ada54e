// Byte order of 32-bit pixels: the library hands pictures over as B,G,R,A, many decoders give
// R,G,B,A. Platform-free.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ImgCodec {

// Writes `count` pixels of R,G,B,A bytes as B,G,R,A (alpha unchanged); dst may be src.
void CopyRgbaAsBgra(uint8_t* dst, const uint8_t* src, size_t count);

}  // namespace ImgCodec
