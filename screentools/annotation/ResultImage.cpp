/*
 * Prepares a picture with alpha for drawing that ignores alpha, and afterwards works the alpha out
 * again. MakeBackedImages fills two opaque copies, the same shapes are to be drawn on both, and
 * RecoverSelectionPixels compares them with the original. CopySelectionOpaque is the plain route
 * that needs no second copy. The selection is not clipped, so it must lie within the image.
 */
#include "screentools/annotation/ResultImage.h"

#include <algorithm>
#include <cstring>

namespace annotation {

void MakeBackedImages(const uint8_t* straight, size_t count, uint8_t* black, uint8_t* white)
{
    for (size_t i = 0; i < count; ++i, straight += 4, black += 4, white += 4) {
        const uint8_t a = straight[3];
        for (int c = 0; c < 3; ++c) {
            black[c] = OverBlack(straight[c], a);
            white[c] = OverWhite(straight[c], a);
        }
        black[3] = 255;
        white[3] = 255;
    }
}

// Stops at the first pixel that is not opaque; an empty selection gives false.
bool SelectionHasTransparency(const uint8_t* straight, int32_t width, const RECT& selection)
{
    const size_t stride = static_cast<size_t>(width) * 4;
    for (long y = selection.top; y < selection.bottom; ++y) {
        const uint8_t* p = straight + stride * y + static_cast<size_t>(selection.left) * 4;
        for (long x = selection.left; x < selection.right; ++x, p += 4) {
            if (p[3] < 255) {
                return true;
            }
        }
    }
    return false;
}

void RecoverSelectionPixels(const uint8_t* straight, const uint8_t* black, const uint8_t* white, int32_t width,
                            const RECT& selection, uint8_t* out)
{
    const size_t stride = static_cast<size_t>(width) * 4;
    for (long y = selection.top; y < selection.bottom; ++y) {
        const size_t start = stride * y + static_cast<size_t>(selection.left) * 4;
        const uint8_t* s = straight + start;
        const uint8_t* b = black + start;
        const uint8_t* w = white + start;
        for (long x = selection.left; x < selection.right; ++x, s += 4, b += 4, w += 4, out += 4) {
            const uint8_t a = s[3];
            bool touched = false;
            for (int c = 0; c < 3 && !touched; ++c) {
                // Recomputing the backing with the same rounding as MakeBackedImages makes an
                // exact comparison possible. Alpha bytes of the drawn copies are left out of it.
                touched = b[c] != OverBlack(s[c], a) || w[c] != OverWhite(s[c], a);
            }
            if (!touched) {
                std::memcpy(out, s, 4);
                continue;
            }
            // The mean gap between the copies is what still shows through. With 100 on black and
            // 200 on white in each channel it is 301 / 3 = 100, so alpha is 155.
            const int paleness = ((w[0] + w[1] + w[2]) - (b[0] + b[1] + b[2]) + 1) / 3;
            const int alpha = std::clamp(255 - paleness, 0, 255);
            // Colour cannot be divided by an alpha of zero, so the original colour bytes stay
            // under it.
            if (alpha == 0) {
                out[0] = s[0];
                out[1] = s[1];
                out[2] = s[2];
                out[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // The black copy holds colour times alpha, so dividing gives the straight colour
                // back: (100 * 255 + 77) / 155 = 165.
                out[c] = static_cast<uint8_t>(std::clamp((b[c] * 255 + alpha / 2) / alpha, 0, 255));
            }
            out[3] = static_cast<uint8_t>(alpha);
        }
    }
}

void CopySelectionOpaque(const uint8_t* pixels, int32_t width, const RECT& selection, uint8_t* out)
{
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t rowBytes = static_cast<size_t>(selection.right - selection.left) * 4;
    for (long y = selection.top; y < selection.bottom; ++y) {
        std::memcpy(out, pixels + stride * y + static_cast<size_t>(selection.left) * 4, rowBytes);
        for (size_t i = 3; i < rowBytes; i += 4) {
            out[i] = 255;
        }
        out += rowBytes;
    }
}

}  // namespace annotation
