// The tests' one icon writer: .ico files written byte by byte. Each picture is stored as a 32-bit BMP
// (with an all-shown AND mask) or, when PNG bytes are given, as those bytes.
#pragma once

#include <cstdint>
#include <vector>

namespace lorva::test {

struct IcoImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;  // width * height * 4 bytes, B, G, R, A with straight alpha, rows top-down
    std::vector<uint8_t> png;   // when not empty, the entry holds these PNG bytes instead
};

// An icon with one directory entry per image, in order; a side of 256 or more is written as 0.
std::vector<uint8_t> MakeIco(const std::vector<IcoImage>& images);

}  // namespace lorva::test
