// QOI stills through the reference single-header decoder.
#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <cstdlib>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

IWICBitmap* DecodeQoiStill(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    // A QOI header takes 14 bytes, so the reads below stay inside the data; the upper limit is
    // there because qoi_decode takes its length as an int.
    if (!data || size < 14 || size > 0x7FFFFFFF || !factory) {
        return nullptr;
    }
    // The big-endian sides are read before qoi_decode runs, so an oversized picture is refused
    // before memory is allocated for it: bytes 00 00 02 80 give 640.
    const uint32_t width = (data[4] << 24) | (data[5] << 16) | (data[6] << 8) | data[7];
    const uint32_t height = (data[8] << 24) | (data[9] << 16) | (data[10] << 8) | data[11];
    if (width == 0 || height == 0 || width > kMaxStillSide || height > kMaxStillSide) {
        return nullptr;
    }
    qoi_desc desc{};
    uint8_t* rgba = static_cast<uint8_t*>(qoi_decode(data, static_cast<int>(size), &desc, 4));
    if (!rgba) {
        return nullptr;
    }
    IWICBitmap* result = nullptr;
    if (desc.width == width && desc.height == height) {
        NewBitmap bitmap(width, height, GUID_WICPixelFormat32bppBGRA, factory);
        if (bitmap.Pixels()) {
            CopyRgbaAsBgra(bitmap.Pixels(), rgba, static_cast<size_t>(width) * height);
            result = bitmap.Finish();
        }
    }
    // The buffer came from qoi_decode's malloc and is released whether or not a bitmap was made.
    std::free(rgba);
    return result;
}

}  // namespace ImgCodec
