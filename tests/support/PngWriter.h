// The tests' one PNG writer: chunks assembled byte by byte with their CRCs, so that every PNG and
// animated PNG a test reads is made by the test, damaged ones included. The pixel data is compressed
// with zlib, one filter-0 row after another.
#pragma once

#include <cstdint>
#include <vector>

namespace lorva::test {

class PngWriter {
public:
    PngWriter();  // starts with the signature

    // Any chunk, its length and CRC computed.
    void Chunk(const char* type, const std::vector<uint8_t>& data);
    void Ihdr(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colorType = 6);
    void Actl(uint32_t frames, uint32_t plays);
    void Fctl(uint32_t seq, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint16_t num, uint16_t den,
              uint8_t dispose, uint8_t blend);
    void Idat(const std::vector<uint8_t>& zdata);
    void Fdat(uint32_t seq, const std::vector<uint8_t>& zdata);
    void Iend();

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A zlib stream of filter-0 rows; `pixels` holds bytesPerPixel bytes per pixel, rows top-down.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height,
                             uint32_t bytesPerPixel = 4);

struct ApngFrame {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, R, G, B, A
    uint16_t delayNum = 0, delayDen = 100;
    uint8_t dispose = 0, blend = 0;
};

// An 8-bit RGBA animated PNG: the first frame is the default image (IDAT), the rest are fdAT frames.
std::vector<uint8_t> MakeApng(uint32_t width, uint32_t height, const std::vector<ApngFrame>& frames,
                              uint32_t plays);

}  // namespace lorva::test
