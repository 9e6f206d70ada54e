// Size arithmetic and pixel operations on 32-bit B, G, R, A buffers. No Windows headers: sizes come from
// files, so every product is formed in 64 bits and checked before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lorva {

constexpr uint64_t kMiB = 1024ull * 1024ull;
constexpr uint64_t kFrameByteBudget = 128 * kMiB;   // one frame, and all frames of one image together
constexpr uint32_t kMaxFrameCount = 2000;
constexpr int64_t kMaxAnimationSide = 16384;
constexpr uint64_t kMaxMemoryBlock = 0xFFFFFFFFull;  // memory blocks are handed on with 32-bit sizes

// width × height × 4 for sides of at least 1; false for a side below 1 or a product that exceeds
// `limit` (by default what a 32-bit stride and buffer size of WIC can still describe).
bool FrameByteCount(int64_t width, int64_t height, uint64_t& bytes, uint64_t limit = 0xFFFFFFFFull);

// Resizes `buffer` to `bytes` (zero-filled); false, with the buffer emptied, when memory runs out.
bool TryAllocatePixels(std::vector<uint8_t>& buffer, uint64_t bytes);

// One straight-alpha pixel into the premultiplied form of the display bitmap.
inline void PremultiplyPixel(const uint8_t* src, uint8_t* dst)
{
    const uint32_t a = src[3];
    if (a == 255) {
        dst[0] = src[0]; dst[1] = src[1]; dst[2] = src[2]; dst[3] = 255;
    } else if (a == 0) {
        dst[0] = dst[1] = dst[2] = dst[3] = 0;
    } else {
        dst[0] = static_cast<uint8_t>((src[0] * a + 127) / 255);
        dst[1] = static_cast<uint8_t>((src[1] * a + 127) / 255);
        dst[2] = static_cast<uint8_t>((src[2] * a + 127) / 255);
        dst[3] = static_cast<uint8_t>(a);
    }
}

// Premultiplies `count` pixels (src may be dst); the result tells whether any pixel had alpha below 255.
// Opaque stretches are copied as they are (or left alone in place).
bool PremultiplyPixels(const uint8_t* src, uint8_t* dst, size_t count);

// Whether some of `count` pixels has alpha below 255; reads no further than the first such pixel's block.
bool AnyTranslucentPixel(const uint8_t* pixels, size_t count);

// The straight-alpha form of premultiplied pixels (the display bitmap handed to the screen tools):
// alpha is copied; each colour byte is 0 where alpha is 0, else min(255, (c × 255 + a / 2) / a).
void UnpremultiplyPixels(const uint8_t* src, uint8_t* dst, size_t count);

// Turns a width × height picture of 32-bit pixels (source rows `sourceStride` bytes apart) a quarter
// clockwise or counter-clockwise into `target`, height × width pixels with packed rows. The pixels are
// moved as they are, in square tiles, so that the rows of both sides stay in the cache.
void TurnQuarter(const uint8_t* source, size_t sourceStride, int32_t width, int32_t height, bool clockwise,
                 uint8_t* target);

// GIF compositing on a canvas of canvasWidth × canvasHeight pixels (rows packed).
// Sets the rectangle (clipped to the canvas) to transparent black.
void ClearCanvasRect(std::vector<uint8_t>& canvas, uint32_t canvasWidth, uint32_t canvasHeight,
                     int64_t left, int64_t top, int64_t width, int64_t height);
// Draws a straight-alpha frame of frameWidth × frameHeight at (left, top), clipped to the canvas.
void CompositeOntoCanvas(std::vector<uint8_t>& canvas, uint32_t canvasWidth, uint32_t canvasHeight,
                         const uint8_t* frame, uint32_t frameWidth, uint32_t frameHeight,
                         int64_t left, int64_t top);

} // namespace lorva
