// QOI stills through the reference single-header decoder.
#define QOI_IMPLEMENTATION
#define QOI_NO_STDIO
#include <qoi.h>

#include <cstdlib>

#include "codec/ComRef.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

IWICBitmap* DecodeQoiStill(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size < 14 || size > 0x7FFFFFFF || !factory) {
        return nullptr;
    }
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
    ComRef<IWICBitmap> bitmap;
    if (desc.width == width && desc.height == height) {
        bitmap.Attach(CreateEmptyBitmap(width, height, GUID_WICPixelFormat32bppBGRA, factory));
    }
    if (bitmap) {
        PackedLock lock(bitmap.Get(), WICBitmapLockRead | WICBitmapLockWrite);
        if (lock.Data()) {
            const size_t bytes = static_cast<size_t>(width) * height * 4;
            uint8_t* out = lock.Data();
            for (size_t i = 0; i < bytes; i += 4) {
                out[i] = rgba[i + 2];
                out[i + 1] = rgba[i + 1];
                out[i + 2] = rgba[i];
                out[i + 3] = rgba[i + 3];
            }
        } else {
            bitmap.Reset();
        }
    }
    std::free(rgba);
    return bitmap.Detach();
}

}  // namespace ImgCodec
