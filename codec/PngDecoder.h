// The PNG still decoder: a file's default image (APNG frames are the animation decoder's) as 8-bit
// B,G,R,A, exactly the pixels libspng gives for RGBA8 with tRNS applied. libspng reads and checks
// the header and every chunk before the image data; the image data's chunks are checked here (each
// one's CRC), joined and inflated by libdeflate in one piece, and the rows are unfiltered and
// converted straight into the caller's pixels on several threads. A stream that holds more data
// than the picture needs, or a picture whose inflated data cannot be held in memory, is decoded row
// by row by libspng instead. Platform-free.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

namespace ImgCodec {

// Called once, on the decoding thread, when the picture's size is known: where its rows go (packed,
// width * 4 bytes each), or null to give up.
using PngPixelsFor = std::function<uint8_t*(uint32_t width, uint32_t height)>;

// Decodes `data` into the pixels `pixelsFor` gives; false for a file that is not a PNG, wider or
// higher than maxSide, truncated or damaged. The pixels may be partly written when it fails.
// `threads` 0 chooses by the picture's size and the machine's cores.
bool DecodePngToBgra(const uint8_t* data, size_t size, uint32_t maxSide, unsigned threads,
                     const PngPixelsFor& pixelsFor);

}  // namespace ImgCodec
