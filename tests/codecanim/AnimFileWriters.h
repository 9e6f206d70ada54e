// Test support: tiny writers for the animation formats, so that every fixture is made by the tests.
// GIF with uncompressed-style LZW (literal codes and regular clear codes), animated PNG with zlib.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace AnimTest {

using Bytes = std::vector<uint8_t>;

struct GifFrame {
    uint16_t x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // width * height palette indices, rows top-down
    uint16_t delayCs = 0;          // hundredths of a second
    int disposal = -1;             // GIF disposal method 0..3; -1: no graphic control extension
    int transparent = -1;          // transparent index or -1
    bool interlaced = false;
};

// palette: R,G,B triples (padded to 256 entries). loops < 0: no NETSCAPE block.
Bytes MakeGif(uint16_t width, uint16_t height, const std::vector<uint8_t>& palette,
              const std::vector<GifFrame>& frames, int loops);

// PNG chunk assembly.
class PngWriter {
public:
    PngWriter();
    void Chunk(const char* type, const Bytes& data);
    void Ihdr(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colorType = 6);
    void Actl(uint32_t frames, uint32_t plays);
    void Fctl(uint32_t seq, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint16_t num, uint16_t den,
              uint8_t dispose, uint8_t blend);
    void Idat(const Bytes& zdata);
    void Fdat(uint32_t seq, const Bytes& zdata);
    void Iend();
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
};

// zlib stream of filter-0 rows; `pixels` holds bytesPerPixel bytes per pixel.
Bytes Deflate(const Bytes& pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel = 4);

struct ApngFrame {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    Bytes rgba;  // width * height * 4 (R, G, B, A)
    uint16_t delayNum = 0, delayDen = 100;
    uint8_t dispose = 0, blend = 0;
};

// The first frame is the default image (IDAT); the rest are fdAT frames.
Bytes MakeApng(uint32_t width, uint32_t height, const std::vector<ApngFrame>& frames, uint32_t plays);

bool WriteFileBytes(const std::wstring& path, const Bytes& bytes);

}  // namespace AnimTest
