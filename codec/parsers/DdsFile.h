// Reader of DirectDraw Surface files: the DDS header with its legacy pixel formats, the DX10 header
// with the DXGI formats a DDS file can hold, and block-compressed BC1 to BC7 data. Gives the first
// image (mip 0 of the first item or slice) as 8-bit B, G, R, A rows. Pure byte parsing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ImgCodec {

constexpr uint32_t kDdsMaxSide = 0x8000;

struct DdsPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bgra;  // width * height * 4, straight alpha
};

// False for anything that is not a complete, supported DDS image within the side limit.
bool DecodeDds(const uint8_t* data, size_t size, DdsPicture* out);

}  // namespace ImgCodec
