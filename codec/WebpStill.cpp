// WebP stills through libwebp's simple decoder, straight into the locked bitmap; animated files are
// refused.
#include <webp/decode.h>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

IWICBitmap* LoadWebpFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    WebPBitstreamFeatures features;
    // Only the header is parsed here, which gives the size for the bitmap before any pixel is
    // decoded.
    if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK || features.has_animation || features.width <= 0 ||
        features.height <= 0) {
        return nullptr;
    }
    NewBitmap bitmap(features.width, features.height, GUID_WICPixelFormat32bppBGRA, factory);
    // Matches the packed rows that PackedLock insists on: a width of 100 gives 400 bytes a row.
    // Being size_t, it also keeps the buffer size below from being multiplied as int.
    const size_t stride = static_cast<size_t>(features.width) * 4;
    if (!bitmap.Pixels() || !WebPDecodeBGRAInto(data, size, bitmap.Pixels(), stride * features.height,
                                                static_cast<int>(stride))) {
        return nullptr;
    }
    return bitmap.Finish();
}

}  // namespace ImgCodec
