// WebP stills through libwebp's simple decoder; animated files are refused.
#include <webp/decode.h>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

IWICBitmap* LoadWebpFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    int width = 0, height = 0;
    uint8_t* bgra = WebPDecodeBGRA(data, size, &width, &height);
    if (!bgra) {
        return nullptr;
    }
    IWICBitmap* bitmap = (width > 0 && height > 0) ? CreateBitmapFromBgra(width, height, bgra, factory) : nullptr;
    WebPFree(bgra);
    return bitmap;
}

}  // namespace ImgCodec
