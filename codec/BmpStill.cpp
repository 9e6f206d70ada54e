// BMP stills through stb_image's BMP loader (what it cannot read, such as run-length encoded
// bitmaps, gives null so that the host falls back to WIC).
#include "codec/StbImage.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {

uint32_t Le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// False when an uncompressed bitmap's pixel rows run past the end of the bytes (the BMP loader
// itself would fill the missing rows with zeros and report success).
bool PixelDataIsComplete(const uint8_t* data, size_t size)
{
    if (size < 30) {
        return false;
    }
    const uint32_t offset = Le32(data + 10);
    const uint32_t headerSize = Le32(data + 14);
    if (headerSize < 40 || size < 34) {
        return true;  // old OS/2 header: left to the loader
    }
    const int64_t width = static_cast<int32_t>(Le32(data + 18));
    const int64_t height = static_cast<int32_t>(Le32(data + 22));
    const uint32_t bits = data[28] | (data[29] << 8);
    const uint32_t compression = Le32(data + 30);
    if (compression != 0 && compression != 3 && compression != 6) {
        return true;  // compressed: the loader refuses what it cannot read
    }
    const uint64_t rowBytes = ((static_cast<uint64_t>(width < 0 ? -width : width) * bits + 31) / 32) * 4;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    return static_cast<uint64_t>(offset) + rowBytes * rows <= size;
}

}  // namespace

IWICBitmap* DecodeBmpStill(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || size > 0x7FFFFFFF || !factory) {
        return nullptr;
    }
    if (!PixelDataIsComplete(data, size)) {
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
    CopyRgbaAsBgra(rgba, rgba, static_cast<size_t>(width) * height);
    IWICBitmap* bitmap = CreateBitmapFromBgra(width, height, rgba, factory);
    stbi_image_free(rgba);
    return bitmap;
}

}  // namespace ImgCodec
