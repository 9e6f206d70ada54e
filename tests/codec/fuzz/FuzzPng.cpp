// Fuzz target: the PNG still decoder against libspng. Whatever both decode must be the same pixels
// (libspng's RGBA8 with tRNS, in B,G,R,A order), and one thread must give what three give.
#include "codec/PngDecoder.h"

#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Keeps every run small: at most 256 x 256 pixels.
constexpr uint32_t kMaxSide = 256;

bool Ours(const uint8_t* data, size_t size, unsigned threads, std::vector<uint8_t>* out)
{
    return ImgCodec::DecodePngToBgra(data, size, kMaxSide, threads, [&](uint32_t w, uint32_t h) {
        out->assign(static_cast<size_t>(w) * h * 4, 0);
        return out->data();
    });
}

bool Libspng(const uint8_t* data, size_t size, std::vector<uint8_t>* out)
{
    spng_ctx* ctx = spng_ctx_new(0);
    size_t bytes = 0;
    bool ok = ctx && spng_set_png_buffer(ctx, data, size) == 0 &&
              spng_set_image_limits(ctx, kMaxSide, kMaxSide) == 0 &&
              spng_set_chunk_limits(ctx, 64u << 20, 64u << 20) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) == 0;
    if (ok) {
        out->assign(bytes, 0);
        ok = spng_decode_image(ctx, out->data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    spng_ctx_free(ctx);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> one, three, reference;
    const bool ours = Ours(data, size, 1, &one);
    if (Ours(data, size, 3, &three) != ours || (ours && three != one)) {
        std::abort();
    }
    if (ours && Libspng(data, size, &reference)) {
        if (reference.size() != one.size()) std::abort();
        for (size_t i = 0; i < one.size(); i += 4) {
            if (one[i] != reference[i + 2] || one[i + 1] != reference[i + 1] || one[i + 2] != reference[i] ||
                one[i + 3] != reference[i + 3]) {
                std::abort();
            }
        }
    }
    return 0;
}
