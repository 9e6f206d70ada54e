// PNG stills (the default image; APNG frames are the animation decoder's) through libspng.
#include <spng.h>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {
struct SpngContext {
    spng_ctx* ctx = spng_ctx_new(0);
    ~SpngContext()
    {
        if (ctx) spng_ctx_free(ctx);
    }
};
constexpr size_t kMaxChunkBytes = 64u << 20;
}  // namespace

IWICBitmap* DecodePngStill(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    SpngContext png;
    if (!png.ctx || spng_set_png_buffer(png.ctx, data, size) != 0 ||
        spng_set_image_limits(png.ctx, kMaxStillSide, kMaxStillSide) != 0 ||
        spng_set_chunk_limits(png.ctx, kMaxChunkBytes, kMaxChunkBytes) != 0) {
        return nullptr;
    }
    spng_ihdr ihdr{};
    if (spng_get_ihdr(png.ctx, &ihdr) != 0 || ihdr.width == 0 || ihdr.height == 0 || ihdr.width > kMaxStillSide ||
        ihdr.height > kMaxStillSide) {
        return nullptr;
    }
    size_t bytes = 0;
    if (spng_decoded_image_size(png.ctx, SPNG_FMT_RGBA8, &bytes) != 0 ||
        bytes != static_cast<size_t>(ihdr.width) * ihdr.height * 4) {
        return nullptr;
    }
    NewBitmap bitmap(ihdr.width, ihdr.height, GUID_WICPixelFormat32bppBGRA, factory);
    if (!bitmap.Pixels() || spng_decode_image(png.ctx, bitmap.Pixels(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) {
        return nullptr;
    }
    CopyRgbaAsBgra(bitmap.Pixels(), bitmap.Pixels(), bytes / 4);
    return bitmap.Finish();
}

}  // namespace ImgCodec
