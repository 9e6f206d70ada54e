// The tests' one TIFF writer: little-endian files written byte by byte, one uncompressed 8-bit RGB strip
// per page, with any further tags the test adds to every page's directory (EXIF values such as an
// exposure time among them, where a reader that lists a TIFF's first-directory tags finds them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lorva::test {

struct TiffTag {
    uint16_t tag = 0;
    uint16_t type = 0;  // 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL
    uint32_t count = 0;
    std::vector<uint8_t> value;  // count values of the type, little-endian
};

TiffTag TiffAscii(uint16_t tag, const std::string& text);  // NUL-terminated
TiffTag TiffShort(uint16_t tag, uint16_t value);
TiffTag TiffLong(uint16_t tag, uint32_t value);
TiffTag TiffRational(uint16_t tag, uint32_t numerator, uint32_t denominator);

// A picture of width × height in a gradient (each page its own shade), `pages` pages, the extra tags
// in every directory (sorted with the picture's own; an extra tag replaces one of the same number).
std::vector<uint8_t> MakeTiff(uint32_t width, uint32_t height, const std::vector<TiffTag>& extra, int pages = 1);

}  // namespace lorva::test
