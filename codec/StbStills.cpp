// PSD, TGA, Radiance HDR and PNM through stb_image, as 32bppRGBA bitmaps. HDR pixels go through
// stb's own conversion to 8 bits.
#include "codec/StbImage.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {

// False when the bytes are an uncompressed true-colour or grey TGA whose pixel rows run past the
// end: stb's TGA loader would leave the missing rows unwritten (whatever the heap held) and report
// success. PSD, HDR and PNM signatures never pass for such a header (their second byte is no
// colour-map type of 0), and indexed, run-length encoded and 15/16-bit colour TGAs are read pixel
// by pixel, with zeros past the end.
bool TgaPixelDataIsComplete(const uint8_t* data, size_t size)
{
    if (size < 18) {
        return true;  // left to the loader
    }
    const uint32_t idLength = data[0], colorMapType = data[1], imageType = data[2], bits = data[16];
    if (colorMapType != 0 || (imageType != 2 && imageType != 3)) {
        return true;
    }
    uint32_t bytesPerPixel = 0;
    switch (bits) {
    case 8: bytesPerPixel = 1; break;
    case 16: bytesPerPixel = imageType == 3 ? 2 : 0; break;
    case 24: bytesPerPixel = 3; break;
    case 32: bytesPerPixel = 4; break;
    }
    if (bytesPerPixel == 0) {
        return true;
    }
    const uint64_t width = data[12] | (data[13] << 8), height = data[14] | (data[15] << 8);
    return 18 + idLength + width * height * bytesPerPixel <= size;
}

}  // namespace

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
    if (!TgaPixelDataIsComplete(data, static_cast<size_t>(size))) {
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
