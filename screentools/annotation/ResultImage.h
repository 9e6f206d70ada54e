// The pixels an annotation session hands back. For a picture with transparency the shapes are drawn
// twice, over a black-backed and a white-backed copy of it; the two results tell how opaque the
// drawing made each pixel, so untouched transparent pixels keep their alpha, opaque shapes make their
// pixels opaque, and translucent markers and spotlights give partial alpha. No Windows calls here.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace annotation {

// The colour bytes of a straight B, G, R, A pixel over black: (a × c + 127) / 255.
inline uint8_t OverBlack(uint8_t channel, uint8_t alpha)
{
    return static_cast<uint8_t>((alpha * channel + 127) / 255);
}
// Over white: the same plus 255 − a.
inline uint8_t OverWhite(uint8_t channel, uint8_t alpha)
{
    return static_cast<uint8_t>(OverBlack(channel, alpha) + (255 - alpha));
}

// Writes `count` pixels of the straight image over black and over white (alpha 255 in both).
void MakeBackedImages(const uint8_t* straight, size_t count, uint8_t* black, uint8_t* white);

// Whether any pixel inside `selection` of the straight image (width × 4 bytes per row) has alpha below 255.
bool SelectionHasTransparency(const uint8_t* straight, int32_t width, const RECT& selection);

// The selection's pixels (tight rows, 4 × its width) from the two drawn copies: where neither drawing
// changed a pixel the caller's pixel comes back unchanged, alpha included; elsewhere the alpha and the
// colour the two backgrounds imply.
void RecoverSelectionPixels(const uint8_t* straight, const uint8_t* black, const uint8_t* white, int32_t width,
                            const RECT& selection, uint8_t* out);

// The selection's rows copied with alpha 255.
void CopySelectionOpaque(const uint8_t* pixels, int32_t width, const RECT& selection, uint8_t* out);

}  // namespace annotation
