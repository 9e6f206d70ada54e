// BMP stills through stb_image's BMP loader (what it cannot read, such as run-length encoded
// bitmaps, gives null so that the host falls back to WIC).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "codec/ComRef.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

IWICBitmap* DecodeBmpStill(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || size > 0x7FFFFFFF || !factory) {
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) || width <= 0 ||
        height <= 0 || static_cast<uint32_t>(width) > kMaxStillSide || static_cast<uint32_t>(height) > kMaxStillSide) {
        return nullptr;
    }
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 4);
    if (!rgba) {
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    for (size_t i = 0; i < bytes; i += 4) {
        const stbi_uc r = rgba[i];
        rgba[i] = rgba[i + 2];
        rgba[i + 2] = r;
    }
    IWICBitmap* bitmap = CreateBitmapFromBgra(width, height, rgba, factory);
    stbi_image_free(rgba);
    return bitmap;
}

}  // namespace ImgCodec
