// Choice among the BMP, JPEG, GIF, PNG and QOI decoders by the bytes' signature, so that a file
// whose extension does not match its content still decodes.
#include "codec/StillDecoders.h"

#include <cstring>

namespace ImgCodec {

IWICBitmap* LoadCommonStillFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        return DecodeJpegStill(data, size, factory);
    }
    if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
        return DecodePngStill(data, size, factory);
    }
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
        return DecodeGifFirstFrame(data, size, factory);
    }
    if (size >= 4 && std::memcmp(data, "qoif", 4) == 0) {
        return DecodeQoiStill(data, size, factory);
    }
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return DecodeBmpStill(data, size, factory);
    }
    return nullptr;
}

}  // namespace ImgCodec
