/*
 * Chooses the JPEG 2000 codec for an input and turns decoded component planes into 8-bit pixels.
 * Detection tries the name first and then the leading bytes. Conversion brings each pixel to red,
 * green and blue at the source precision, then clamps and scales it to bytes.
 */
#include "codec/parsers/Jp2Pixels.h"

#include <cstring>

namespace ImgCodec {

namespace {

// Folds only the ASCII capitals of a, so b must be given in lower case.
bool EqualsIgnoreCase(const wchar_t* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        wchar_t c = *a;
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
        if (c != static_cast<wchar_t>(*b)) return false;
    }
    return *a == 0 && *b == 0;
}

const wchar_t* Extension(const wchar_t* name)
{
    const wchar_t* dot = nullptr;
    for (const wchar_t* p = name; *p; ++p) {
        if (*p == L'.') dot = p;
        // A separator discards earlier dots, so "dir.jp2\file" has no extension.
        if (*p == L'\\' || *p == L'/') dot = nullptr;
    }
    return dot;
}

int Clamp(long long v, long long max)
{
    return static_cast<int>(v < 0 ? 0 : v > max ? max : v);
}

}  // namespace

Jp2Codec DetectJp2Codec(const wchar_t* name, const uint8_t* data, size_t size)
{
    // A matching name wins without a look at the bytes; one that matches neither codec falls
    // through to the signatures.
    if (name && *name) {
        const wchar_t* ext = Extension(name);
        if ((ext && EqualsIgnoreCase(ext, ".jp2")) || EqualsIgnoreCase(name, "jp2")) return Jp2Codec::Jp2;
        if ((ext && EqualsIgnoreCase(ext, ".j2k")) || EqualsIgnoreCase(name, "j2k")) return Jp2Codec::J2k;
    }
    if (!data) {
        return Jp2Codec::None;
    }
    static const uint8_t kJp2[12] = {0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    static const uint8_t kJ2k[4] = {0xFF, 0x4F, 0xFF, 0x51};
    if (size >= 12 && std::memcmp(data, kJp2, 12) == 0) return Jp2Codec::Jp2;
    if (size >= 4 && std::memcmp(data, kJ2k, 4) == 0) return Jp2Codec::J2k;
    return Jp2Codec::None;
}

void Jp2ComponentsToPixels(const Jp2Planes& in, uint8_t* bgra)
{
    const uint32_t p = in.precision;
    // For 12 bits max is 4095 and offset 2048. A precision of 0 would make the shift below
    // negative.
    const long long max = (1ll << p) - 1;
    // Chroma is centred on half the range of the precision (128 for 8 bits).
    const double offset = static_cast<double>(1ll << (p - 1));
    const size_t pixels = static_cast<size_t>(in.width) * in.height;
    for (size_t i = 0; i < pixels; ++i) {
        long long rgb[3];
        if (in.sycc && in.count >= 3) {
            const double y = in.planes[0][i], cb = in.planes[1][i] - offset, cr = in.planes[2][i] - offset;
            // With 8 bits, y 100, cb 128 and cr 228 give red 240, green 28 and blue 100. Results
            // can leave the range, hence the signed type and the later clamp.
            rgb[0] = static_cast<long long>(y + 1.402 * cr);
            rgb[1] = static_cast<long long>(y - 0.344136 * cb - 0.714136 * cr);
            rgb[2] = static_cast<long long>(y + 1.772 * cb);
        } else if (in.count >= 3) {
            rgb[0] = in.planes[0][i];
            rgb[1] = in.planes[1][i];
            rgb[2] = in.planes[2][i];
        } else {
            rgb[0] = rgb[1] = rgb[2] = in.planes[0][i];
        }
        uint8_t out[3];
        for (int c = 0; c < 3; ++c) {
            // Clamping comes before scaling, so the result fits a byte: 2048 of 4095 becomes 127,
            // rounded down.
            out[c] = static_cast<uint8_t>(p == 8 ? Clamp(rgb[c], 255) : Clamp(rgb[c], max) * 255 / max);
        }
        bgra[i * 4 + 0] = out[2];
        bgra[i * 4 + 1] = out[1];
        bgra[i * 4 + 2] = out[0];
        bgra[i * 4 + 3] = 255;
    }
}

}  // namespace ImgCodec
