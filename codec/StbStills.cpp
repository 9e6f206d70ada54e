// PSD, TGA, Radiance HDR and PNM through stb_image, as 32bppRGBA bitmaps. HDR pixels go through
// stb's own conversion to 8 bits.
#include "codec/StbImage.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

IWICBitmap* LoadStbFromMemory(const uint8_t* data, int32_t size, IWICImagingFactory* factory)
{
    if (!data || size <= 0 || !factory) {
        return nullptr;
    }
    // stb_image also holds the BMP loader of the common stills; no PSD, TGA, HDR or PNM file begins
    // with a BMP's signature, so such bytes are not this loader's.
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!rgba) {
        return nullptr;
    }
    IWICBitmap* bitmap =
        (width > 0 && height > 0) ? CreateBitmapFromRgba(width, height, rgba, factory) : nullptr;
    stbi_image_free(rgba);
    return bitmap;
}

}  // namespace ImgCodec
