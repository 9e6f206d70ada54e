// Fuzz target: DDS headers, pixel formats and block decompression.
#include "codec/parsers/BlockCompression.h"
#include "codec/parsers/DdsFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImgCodec::DdsPicture picture;
    if (ImgCodec::DecodeDds(data, size, &picture) &&
        picture.bgra.size() != static_cast<size_t>(picture.width) * picture.height * 4) {
        std::abort();
    }
    // Every block format on the raw bytes as well.
    if (size >= 17) {
        uint8_t out[64];
        ImgCodec::DecodeBlock(static_cast<ImgCodec::BlockFormat>(data[0] % 10), data + 1, out);
    }
    return 0;
}
