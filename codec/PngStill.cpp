// PNG stills (the default image; APNG frames are the animation decoder's), decoded by PngDecoder
// straight into the locked bitmap.
#include <optional>

#include "codec/PngDecoder.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

IWICBitmap* DecodePngStill(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    std::optional<NewBitmap> bitmap;
    const bool decoded = DecodePngToBgra(data, size, kMaxStillSide, 0, [&](uint32_t width, uint32_t height) {
        bitmap.emplace(width, height, GUID_WICPixelFormat32bppBGRA, factory);
        return bitmap->Pixels();
    });
    return decoded && bitmap ? bitmap->Finish() : nullptr;
}

}  // namespace ImgCodec
