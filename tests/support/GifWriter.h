// The tests' one GIF writer: files written byte by byte, so that every GIF a test reads is made by the
// test. The pixel data is LZW with literal codes only and a clear code often enough that the code width
// never grows, which every decoder reads.
#pragma once

#include <cstdint>
#include <vector>

namespace lorva::test {

struct GifFrame {
    uint16_t x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // width * height palette indices, rows top-down
    uint16_t delayCs = 0;          // hundredths of a second
    int disposal = -1;             // disposal method 0..3; -1 writes no graphic control extension
    int transparent = -1;          // transparent index, or -1
    bool interlaced = false;       // rows stored in the four interlace passes
};

struct GifOptions {
    int loops = -1;                 // NETSCAPE loop count (0: forever); -1 writes no NETSCAPE block
    uint64_t commentBytes = 0;      // a comment extension of this many bytes before the first frame
};

// `palette` holds R, G, B triples (at most 256); the global table is padded with black to the next
// power of two (at least 2 entries).
std::vector<uint8_t> MakeGif(uint16_t width, uint16_t height, const std::vector<uint8_t>& palette,
                             const std::vector<GifFrame>& frames, const GifOptions& options = {});

}  // namespace lorva::test
