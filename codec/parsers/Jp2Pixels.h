// The byte-level parts of JPEG 2000 decoding: which codec a name or the bytes call for, and the
// conversion of decoded components (8 to 16 bits, grey, RGB or sYCC) to B,G,R,A. No platform headers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ImgCodec {

enum class Jp2Codec { None, Jp2, J2k };

// By the name's extension (or the whole name "jp2"/"j2k", any case) when a name is given, else by the
// JP2 signature box or the codestream's SOC+SIZ markers.
Jp2Codec DetectJp2Codec(const wchar_t* name, const uint8_t* data, size_t size);

struct Jp2Planes {
    const int32_t* planes[3] = {};  // components 0..2 (component 0 only for grey)
    uint32_t count = 0;             // number of components used: 1 or 3
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t precision = 8;         // of component 0, 8..16
    bool sycc = false;
};

// Writes width * height pixels as B, G, R, 255.
void Jp2ComponentsToPixels(const Jp2Planes& in, uint8_t* bgra);

}  // namespace ImgCodec
