// OpenEXR through tinyexr (with zlib). Channel values are scaled by 255 without gamma or tone
// mapping, clamped to 0..255; NaN becomes 0.
#include <zlib.h>
// These switches take effect only if they are set before tinyexr.h is included. With miniz and the
// stb inflater both off, tinyexr calls zlib, which is why zlib.h comes first.
#define TINYEXR_USE_MINIZ 0
#define TINYEXR_USE_STB_ZLIB 0
// Without threads or OpenMP the decoding runs on the calling thread.
#define TINYEXR_USE_THREAD 0
#define TINYEXR_USE_OPENMP 0
#define TINYEXR_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <tinyexr.h>
#pragma GCC diagnostic pop

#include <cstdlib>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

// Maps 0.5 to 127 (127.5 cut off) and infinity to 255. The range tests come before the cast
// because converting a float that does not fit in a byte is undefined.
static uint8_t ExrChannelToByte(float value)
{
    const float scaled = value * 255.0f;
    // Written as a negated comparison because every comparison with NaN is false; `scaled <= 0`
    // would let NaN through.
    if (!(scaled > 0.0f)) return 0;  // negative or NaN
    if (scaled >= 255.0f) return 255;
    return static_cast<uint8_t>(scaled);  // truncated toward zero
}

IWICBitmap* LoadExrFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory) {
        return nullptr;
    }
    float* rgba = nullptr;
    int width = 0, height = 0;
    const char* error = nullptr;
    if (LoadEXRFromMemory(&rgba, &width, &height, data, size, &error) != TINYEXR_SUCCESS || !rgba) {
        // The message is a separate allocation of tinyexr with its own release function. The pixel
        // buffer comes from malloc, and free accepts null.
        if (error) FreeEXRErrorMessage(error);
        std::free(rgba);
        return nullptr;
    }
    IWICBitmap* result = nullptr;
    // Failures from here on leave the result null and fall through to the one free of the pixel
    // buffer at the end.
    if (width > 0 && height > 0) {
        NewBitmap bitmap(width, height, GUID_WICPixelFormat32bppBGRA, factory);
        if (uint8_t* out = bitmap.Pixels()) {
            const size_t pixels = static_cast<size_t>(width) * height;
            for (size_t i = 0; i < pixels; ++i) {
                // tinyexr delivers four floats per pixel in the order R,G,B,A, so red and blue
                // change places for the B,G,R,A bitmap.
                out[i * 4 + 0] = ExrChannelToByte(rgba[i * 4 + 2]);
                out[i * 4 + 1] = ExrChannelToByte(rgba[i * 4 + 1]);
                out[i * 4 + 2] = ExrChannelToByte(rgba[i * 4 + 0]);
                out[i * 4 + 3] = ExrChannelToByte(rgba[i * 4 + 3]);
            }
            result = bitmap.Finish();
        }
    }
    std::free(rgba);
    return result;
}

}  // namespace ImgCodec
