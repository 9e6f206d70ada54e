// PSD, TGA, Radiance HDR and PNM through stb_image (built with only these four loaders), as
// 32bppRGBA bitmaps. HDR pixels go through stb's own conversion to 8 bits.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PSD
#define STBI_ONLY_TGA
#define STBI_ONLY_HDR
#define STBI_ONLY_PNM
#define STBI_WINDOWS_UTF8
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <string>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

static IWICBitmap* RgbaToBitmap(stbi_uc* rgba, int width, int height, IWICImagingFactory* factory)
{
    if (!rgba) {
        return nullptr;
    }
    IWICBitmap* bitmap =
        (width > 0 && height > 0) ? CreateBitmapFromRgba(width, height, rgba, factory) : nullptr;
    stbi_image_free(rgba);
    return bitmap;
}

IWICBitmap* LoadStbFromMemory(const uint8_t* data, int32_t size, IWICImagingFactory* factory)
{
    if (!data || size <= 0 || !factory) {
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    return RgbaToBitmap(rgba, width, height, factory);
}

IWICBitmap* LoadStbFromFile(const wchar_t* path, IWICImagingFactory* factory)
{
    if (!path || !*path || !factory) {
        return nullptr;
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, path, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return nullptr;
    }
    std::string utf8(static_cast<size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8.data(), length, nullptr, nullptr) != length) {
        return nullptr;
    }
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgba = stbi_load(utf8.c_str(), &width, &height, &channels, 4);
    return RgbaToBitmap(rgba, width, height, factory);
}

}  // namespace ImgCodec
