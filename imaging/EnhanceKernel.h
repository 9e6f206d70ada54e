// The arithmetic of the display enhancement, without Windows headers: the colour matrix of brightness
// and colourfulness, and the sharpen and soft-glow pass over 32-bit B, G, R, A pixels. The current
// image runs both over its locked bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lorva {

// A 5 × 5 colour matrix in GDI+'s row convention: [r g b a 1] × m, values in 0..1.
struct EnhanceMatrix {
    float m[5][5];
};

// s = colorful / 100 + 1, t = brightness / 100 × 0.6: the grey weights 0.213, 0.715, 0.072 mixed back
// by s, and t added to each colour.
EnhanceMatrix MakeEnhanceMatrix(int32_t brightness, int32_t colorful);

// The matrix applied to `count` straight-alpha B, G, R, A pixels: each colour is computed from the
// inputs / 255, rounded to the nearest level and clamped; alpha is copied (the enhancement matrix never
// changes it). Source and target may be the same buffer.
void ApplyEnhanceMatrix(const EnhanceMatrix& matrix, const uint8_t* source, uint8_t* target, size_t count);

// The sharpen strength and glow radius in force (sharpen at most 8, glow radius at most 4).
inline int32_t EffectiveSharpen(int32_t sharpen) { return sharpen < 0 ? 0 : (sharpen > 8 ? 8 : sharpen); }
inline int32_t EffectiveGlowRadius(int32_t softGlow) { return softGlow < 0 ? 0 : (softGlow > 4 ? 4 : softGlow); }

// The enhancement of width × height straight-alpha pixels (rows `stride` bytes apart in both buffers):
// the colour matrix when one is given, then, reading the adjusted pixels, sharpen and glow, with
// coordinates outside the picture repeating the edge pixels. Sharpen k: v = (4k + 1) p − k (left +
// right + up + down), clamped. Glow radius r: the mean m of the (r + 1)² pixels at offsets −r, −r + 2,
// …, r in each direction, screen-blended: c + m − c m / 255. Alpha is copied.
// Source and target may be the same buffer: the rows still to be read are kept in a small ring. The
// ring is allocated before anything is written; std::bad_alloc can only come from there.
void EnhancePixels(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, size_t stride,
                   const EnhanceMatrix* matrix, int32_t sharpen, int32_t softGlow);

} // namespace lorva
