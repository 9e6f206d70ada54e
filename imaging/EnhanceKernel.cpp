/*
 * Computes brightness, colourfulness, sharpening and glow with plain arithmetic on rows of pixels.
 * The matrix step treats each pixel alone, so with sharpen and glow off the rows go straight from
 * source to target. Otherwise each source row is adjusted into a ring of rows, with its horizontal
 * glow sums beside it, and output rows are computed from the ring alone. That order lets the
 * target overwrite the source, and nothing is kept between calls.
 */
#include "imaging/EnhanceKernel.h"

#include <cstring>
#include <vector>

namespace lorva {

// The three weights feeding each output add up to 1 for every s, so greys keep their level and
// only colour differences grow or shrink. With colorful −100, s is 0 and all outputs get the same
// grey; with 0, s is 1 and this part is the identity.
EnhanceMatrix MakeEnhanceMatrix(int32_t brightness, int32_t colorful)
{
    const float s = static_cast<float>(colorful) / 100.0f + 1.0f;
    const float t = static_cast<float>(brightness) / 100.0f * 0.6f;
    EnhanceMatrix e{};
    e.m[0][0] = s * 0.787f + 0.213f;
    e.m[0][1] = 0.213f - s * 0.213f;
    e.m[0][2] = 0.213f - s * 0.213f;
    e.m[1][0] = 0.715f - s * 0.715f;
    e.m[1][1] = s * 0.285f + 0.715f;
    e.m[1][2] = 0.715f - s * 0.715f;
    e.m[2][0] = 0.072f - s * 0.072f;
    e.m[2][1] = 0.072f - s * 0.072f;
    e.m[2][2] = s * 0.928f + 0.072f;
    e.m[3][3] = 1.0f;
    e.m[4][0] = t;
    e.m[4][1] = t;
    e.m[4][2] = t;
    e.m[4][4] = 1.0f;
    return e;
}

void ApplyEnhanceMatrix(const EnhanceMatrix& e, const uint8_t* source, uint8_t* target, size_t count)
{
    // Folding 1 / 255 into the matrix leaves one multiply-add per input and output.
    float m[3][3];
    for (int input = 0; input < 3; ++input)
        for (int output = 0; output < 3; ++output)
            m[input][output] = e.m[input][output];
    // Row 4 is in 0..1 units, hence the 255; the added 0.5 makes the truncating cast below round.
    // Brightness 50 gives 0.3 × 255 + 0.5 = 77.
    const float offset[3] = {e.m[4][0] * 255.0f + 0.5f, e.m[4][1] * 255.0f + 0.5f, e.m[4][2] * 255.0f + 0.5f};
    for (size_t i = 0; i < count; ++i, source += 4, target += 4) {
        // All four bytes are read before the first is written, since target may be source.
        const float b = source[0], g = source[1], r = source[2];
        const uint8_t a = source[3];
        // Outputs in GDI+'s order: red, green, blue.
        for (int output = 0; output < 3; ++output) {
            float v = r * m[0][output] + g * m[1][output] + b * m[2][output] + offset[output];
            // Clamped while still a float: casting an out-of-range value to uint8_t is undefined.
            v = v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v);
            target[2 - output] = static_cast<uint8_t>(v);
        }
        target[3] = a;
    }
}

namespace {

inline int32_t Clamp255(int32_t v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

inline int32_t ClampIndex(int32_t v, int32_t last)
{
    return v < 0 ? 0 : (v > last ? last : v);
}

// Horizontal sums of the glow samples of one source row: for every x and colour channel, the sum of
// the pixels at x − r, x − r + 2, …, x + r (clamped). At most 5 × 255, so 16 bits hold it.
void GlowRowSums(const uint8_t* row, int32_t width, int32_t radius, uint16_t* sums)
{
    const int32_t last = width - 1;
    for (int32_t x = 0; x < width; ++x) {
        uint32_t b = 0, g = 0, r = 0;
        // With the whole span inside the row no index needs clamping, and 8 bytes step over every
        // second pixel.
        if (x - radius >= 0 && x + radius <= last) {
            const uint8_t* p = row + static_cast<size_t>(x - radius) * 4;
            for (int32_t j = 0; j <= radius; ++j, p += 8) {
                b += p[0];
                g += p[1];
                r += p[2];
            }
        } else {
            // The same radius + 1 samples near an edge: at x = 0 with radius 3 the offsets −3, −1,
            // 1, 3 read columns 0, 0, 1, 3 of a wide enough row.
            for (int32_t d = -radius; d <= radius; d += 2) {
                const uint8_t* p = row + static_cast<size_t>(ClampIndex(x + d, last)) * 4;
                b += p[0];
                g += p[1];
                r += p[2];
            }
        }
        sums[static_cast<size_t>(x) * 3] = static_cast<uint16_t>(b);
        sums[static_cast<size_t>(x) * 3 + 1] = static_cast<uint16_t>(g);
        sums[static_cast<size_t>(x) * 3 + 2] = static_cast<uint16_t>(r);
    }
}

} // namespace

void EnhancePixels(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, size_t stride,
                   const EnhanceMatrix* matrix, int32_t sharpen, int32_t softGlow)
{
    if (!source || !target || width <= 0 || height <= 0)
        return;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const int32_t k = EffectiveSharpen(sharpen);
    const int32_t radius = EffectiveGlowRadius(softGlow);
    if (k == 0 && radius == 0) {
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* from = source + static_cast<size_t>(y) * stride;
            uint8_t* to = target + static_cast<size_t>(y) * stride;
            if (matrix)
                ApplyEnhanceMatrix(*matrix, from, to, static_cast<size_t>(width));
            else if (from != to)
                std::memcpy(to, from, rowBytes);
        }
        return;
    }
    const int32_t lastX = width - 1, lastY = height - 1;
    const int32_t samples = (radius + 1) * (radius + 1);

    // The adjusted rows within reach of the row being written (±1 for sharpening, ±r for the glow) are
    // kept in a ring, with their glow sums: each source row is adjusted and summed once, and is read
    // before the row it came from is overwritten.
    const int32_t reach = radius > 1 ? radius : 1;
    // Radius 4 needs rows y − 4 to y + 4, so nine slots. Consecutive rows fall on different slots,
    // and row 10 replaces row 1 only when y is 6 and row 2 is the oldest still read.
    const int32_t ringSize = 2 * reach + 1;
    std::vector<uint8_t> rows(static_cast<size_t>(ringSize) * rowBytes);
    std::vector<uint16_t> sums(radius > 0 ? static_cast<size_t>(ringSize) * static_cast<size_t>(width) * 3 : 0);
    std::vector<const uint16_t*> glowRows(static_cast<size_t>(radius + 1));
    int32_t ready = -1;  // rows 0..ready are in the ring (the last ringSize of them)
    auto row = [&](int32_t y) { return rows.data() + static_cast<size_t>(y % ringSize) * rowBytes; };
    auto rowSums = [&](int32_t y) { return sums.data() + static_cast<size_t>(y % ringSize) * width * 3; };

    for (int32_t y = 0; y < height; ++y) {
        // The first pass loads rows 0 to reach; later ones add one row each until the last is in.
        const int32_t needed = y + reach < lastY ? y + reach : lastY;
        while (ready < needed) {
            ++ready;
            const uint8_t* from = source + static_cast<size_t>(ready) * stride;
            if (matrix)
                ApplyEnhanceMatrix(*matrix, from, row(ready), static_cast<size_t>(width));
            else
                std::memcpy(row(ready), from, rowBytes);
            if (radius > 0)
                GlowRowSums(row(ready), width, radius, rowSums(ready));
        }
        const uint8_t* here = row(y);
        const uint8_t* up = row(ClampIndex(y - 1, lastY));
        const uint8_t* down = row(ClampIndex(y + 1, lastY));
        for (int32_t j = 0; j <= radius && radius > 0; ++j)
            glowRows[static_cast<size_t>(j)] = rowSums(ClampIndex(y - radius + 2 * j, lastY));
        uint8_t* out = target + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(x) * 4;
            const size_t left = static_cast<size_t>(ClampIndex(x - 1, lastX)) * 4;
            const size_t right = static_cast<size_t>(ClampIndex(x + 1, lastX)) * 4;
            for (int32_t c = 0; c < 3; ++c) {
                int32_t v = here[at + c];
                // The weights add up to 1, so flat areas stay as they are. For k = 1, a centre of
                // 100 among neighbours of 90 becomes 500 − 360 = 140.
                if (k > 0)
                    v = Clamp255((4 * k + 1) * v - k * (here[left + c] + here[right + c] + up[at + c] + down[at + c]));
                if (radius > 0) {
                    int32_t sum = 0;
                    for (int32_t j = 0; j <= radius; ++j)
                        sum += glowRows[static_cast<size_t>(j)][static_cast<size_t>(x) * 3 + c];
                    // Both divisions drop the fraction: v = 100 and m = 100 give 100 + 100 − 39 =
                    // 161. As v is at most 255, the glow never darkens.
                    const int32_t m = sum / samples;
                    v = Clamp255(v + m - (v * m) / 255);
                }
                out[at + c] = static_cast<uint8_t>(v);
            }
            out[at + 3] = here[at + 3];
        }
    }
}

} // namespace lorva
