// Canvas operations shared by the GIF and APNG decoders: disposal fills and the two blend operations.
// The canvas holds B,G,R,A bytes with straight alpha. Platform-free.
#pragma once
#include <cstdint>
#include <vector>

namespace Anim
{
struct Rect
{
    uint32_t minX = 0, minY = 0, maxX = 0, maxY = 0; // maxima exclusive
};

// Clips the rectangle to a canvas of the given size.
Rect ClipRect(Rect r, uint32_t width, uint32_t height);

// Fills a (clipped) rectangle of the canvas with one B,G,R,A value.
void FillRect(uint8_t* canvas, uint32_t width, uint32_t height, Rect r, const uint8_t bgra[4]);

// What a frame leaves behind for the next one.
enum class FrameDisposal { Keep, ClearToTransparent, RestorePrevious };

// Undoes the previous frame's area as its disposal asks: clears its rectangle to transparent black, or
// restores the canvas saved before it was drawn (when a save of the same size exists).
void ApplyFrameDisposal(std::vector<uint8_t>& canvas, uint32_t width, uint32_t height, FrameDisposal disposal,
                        Rect area, const std::vector<uint8_t>& saved);

// Copies the canvas for a later restore; false when memory runs out.
bool SaveCanvasCopy(const std::vector<uint8_t>& canvas, std::vector<uint8_t>& saved);

// Turns a premultiplied B,G,R,A colour into straight alpha.
void UnpremultiplyColor(const uint8_t in[4], uint8_t out[4]);

// Straight-alpha "over": the source pixel over the destination pixel, both B,G,R,A.
void BlendOverPixel(uint8_t* dst, const uint8_t* src);
} // namespace Anim
