/*
 * Works on packed four-byte pixels with alpha in the last byte: checks and allocates buffers,
 * converts between straight and premultiplied alpha, turns pictures, and clears or draws
 * rectangles on a canvas. The functions share no state and can be used separately. The conversion
 * and turning functions trust the caller's pointers and counts, while the canvas functions check
 * the canvas size and clip their rectangle first.
 */
#include "imaging/PixelMath.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <stdexcept>

namespace lorva {

bool FrameByteCount(int64_t width, int64_t height, uint64_t& bytes, uint64_t limit)
{
    // `bytes` stays 0 on every refusal. 1920 × 1080 gives 8,294,400; 32768 × 32768 gives
    // 4,294,967,296, one more than the default limit, and is refused.
    bytes = 0;
    if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return false;
    // Both factors are below 2^31, so the product of the three stays below 2^64.
    const uint64_t product = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4ull;
    if (product > limit)
        return false;
    bytes = product;
    return true;
}

bool TryAllocatePixels(std::vector<uint8_t>& buffer, uint64_t bytes)
{
    try {
        // Tested before the cast to size_t, which could cut a 64-bit count short in a 32-bit
        // build. The throw joins the path of a failed allocation.
        if (bytes > buffer.max_size())
            throw std::length_error("pixels");
        buffer.assign(static_cast<size_t>(bytes), 0);
        return true;
    } catch (const std::exception&) {
        // Swapping with an empty vector gives the old memory back; clear() would keep the
        // capacity.
        std::vector<uint8_t>().swap(buffer);
        return false;
    }
}

namespace {

// The alpha bytes of two pixels read as one little-endian 64-bit value.
constexpr uint64_t kTwoAlphas = 0xFF000000FF000000ull;

// Whether all of eight pixels are opaque (their alpha bytes all 255).
inline bool EightOpaque(const uint8_t* p)
{
    uint64_t v[4];
    // Copying avoids any alignment demand on `p`. An alpha byte survives the AND as 255 only if it
    // is 255 in all four words.
    std::memcpy(v, p, sizeof v);
    return (v[0] & v[1] & v[2] & v[3] & kTwoAlphas) == kTwoAlphas;
}

} // namespace

bool PremultiplyPixels(const uint8_t* src, uint8_t* dst, size_t count)
{
    bool anyAlpha = false;
    // `src` and `dst` must be the same or not overlap at all, since opaque blocks go through
    // memcpy.
    const bool inPlace = src == dst;
    size_t i = 0;
    while (i < count) {
        if (i + 8 <= count && EightOpaque(src + i * 4)) {
            if (!inPlace)
                std::memcpy(dst + i * 4, src + i * 4, 32);
            i += 8;
            continue;
        }
        // A block with some alpha, or a tail of fewer than eight pixels, goes pixel by pixel; then
        // the block test resumes. Twenty opaque pixels take two blocks and four single steps.
        const size_t end = std::min(count, i + 8);
        for (; i < end; ++i) {
            anyAlpha |= src[i * 4 + 3] != 255;
            PremultiplyPixel(src + i * 4, dst + i * 4);
        }
    }
    return anyAlpha;
}

bool AnyTranslucentPixel(const uint8_t* pixels, size_t count)
{
    // Blocks of 1024 pixels folded together: a vectorised AND, then one test per block.
    size_t i = 0;
    // Rounded down to an even count, because the loop reads two pixels at a time. With 5 pixels
    // the loop covers 4 and the return line tests the last.
    const size_t pairs = count & ~static_cast<size_t>(1);
    while (i < pairs) {
        const size_t end = std::min(pairs, i + 1024);
        uint64_t all = kTwoAlphas;
        for (; i < end; i += 2) {
            uint64_t v;
            std::memcpy(&v, pixels + i * 4, sizeof v);
            all &= v;
        }
        if ((all & kTwoAlphas) != kTwoAlphas)
            return true;
    }
    return i < count && pixels[i * 4 + 3] != 255;
}

void UnpremultiplyPixels(const uint8_t* src, uint8_t* dst, size_t count)
{
    for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
        // Alpha is read before anything is written, so the conversion also works in place.
        const uint32_t a = src[3];
        for (int c = 0; c < 3; ++c) {
            if (a == 0) {
                dst[c] = 0;
            } else {
                // Adding a / 2 rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128
                // = 128. A colour above its alpha is not valid premultiplied data and would pass
                // 255, hence the clamp: 200 at alpha 100 gives 510.
                const uint32_t value = (src[c] * 255u + a / 2) / a;
                dst[c] = static_cast<uint8_t>(value > 255 ? 255 : value);
            }
        }
        dst[3] = static_cast<uint8_t>(a);
    }
}

void TurnQuarter(const uint8_t* source, size_t sourceStride, int32_t width, int32_t height, bool clockwise,
                 uint8_t* target)
{
    // 32 × 32 pixels of each side, 8 KiB together, stay in the first-level cache while a tile is moved.
    constexpr int32_t kTile = 32;
    // `target` needs width × height × 4 bytes and must not overlap `source`. For a 3 × 2 picture
    // the first target pixel is the source's bottom left one clockwise, its top right one
    // otherwise.
    const int32_t targetWidth = height, targetHeight = width;
    const size_t targetStride = static_cast<size_t>(targetWidth) * 4;
    // Target pixel (u, v) is source pixel (v, height - 1 - u) clockwise, (width - 1 - v, u) otherwise:
    // along a target row the source is read down or up one column.
    const ptrdiff_t step = clockwise ? -static_cast<ptrdiff_t>(sourceStride) : static_cast<ptrdiff_t>(sourceStride);
    for (int32_t v0 = 0; v0 < targetHeight; v0 += kTile) {
        const int32_t v1 = std::min(v0 + kTile, targetHeight);
        for (int32_t u0 = 0; u0 < targetWidth; u0 += kTile) {
            const int32_t u1 = std::min(u0 + kTile, targetWidth);
            const int32_t firstRow = clockwise ? height - 1 - u0 : u0;
            for (int32_t v = v0; v < v1; ++v) {
                const int32_t x = clockwise ? v : width - 1 - v;
                const uint8_t* column = source + static_cast<size_t>(x) * 4;
                // Kept as a signed number, not a pointer: after the last clockwise pixel of a
                // column it is one row before the source, where no pointer may be formed.
                ptrdiff_t offset = static_cast<ptrdiff_t>(firstRow) * static_cast<ptrdiff_t>(sourceStride);
                uint8_t* out = target + static_cast<size_t>(v) * targetStride + static_cast<size_t>(u0) * 4;
                for (int32_t u = u0; u < u1; ++u, offset += step, out += 4)
                    std::memcpy(out, column + offset, 4);
            }
        }
    }
}

namespace {

// Clips [start, start + length) to [0, limit); false when nothing is left.
bool Clip(int64_t start, int64_t length, int64_t limit, int64_t& from, int64_t& to)
{
    // Start -3 and length 10 against limit 5 leave 0 to 5; start 8 and length 4 give 8 to 5, which
    // is empty. Signed 64-bit values let a rectangle begin left of or above the canvas.
    from = std::max<int64_t>(start, 0);
    to = std::min<int64_t>(start + length, limit);
    return from < to;
}

} // namespace

void ClearCanvasRect(std::vector<uint8_t>& canvas, uint32_t canvasWidth, uint32_t canvasHeight,
                     int64_t left, int64_t top, int64_t width, int64_t height)
{
    // A canvas whose size does not match its stated sides is left untouched, since the row offsets
    // below would be wrong for it.
    if (canvas.size() != static_cast<uint64_t>(canvasWidth) * canvasHeight * 4ull)
        return;
    int64_t x0, x1, y0, y1;
    if (!Clip(left, width, canvasWidth, x0, x1) || !Clip(top, height, canvasHeight, y0, y1))
        return;
    for (int64_t y = y0; y < y1; ++y)
        std::memset(canvas.data() + (static_cast<uint64_t>(y) * canvasWidth + x0) * 4, 0,
                    static_cast<size_t>((x1 - x0) * 4));
}

void CompositeOntoCanvas(std::vector<uint8_t>& canvas, uint32_t canvasWidth, uint32_t canvasHeight,
                         const uint8_t* frame, uint32_t frameWidth, uint32_t frameHeight,
                         int64_t left, int64_t top)
{
    if (!frame || canvas.size() != static_cast<uint64_t>(canvasWidth) * canvasHeight * 4ull)
        return;
    int64_t x0, x1, y0, y1;
    if (!Clip(left, frameWidth, canvasWidth, x0, x1) || !Clip(top, frameHeight, canvasHeight, y0, y1))
        return;
    for (int64_t y = y0; y < y1; ++y) {
        // Skips the part of the frame that was clipped away: with `left` at -3, reading starts at
        // frame column 3. `frame` must hold frameWidth × frameHeight packed pixels; that is not
        // checked here.
        const uint8_t* s = frame + (static_cast<uint64_t>(y - top) * frameWidth + (x0 - left)) * 4;
        uint8_t* d = canvas.data() + (static_cast<uint64_t>(y) * canvasWidth + x0) * 4;
        for (int64_t x = x0; x < x1; ++x, s += 4, d += 4) {
            const uint32_t a = s[3];
            if (a == 255) {
                d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; d[3] = 255;
            } else if (a != 0) {
                // Rounded mix of frame and canvas: 200 at alpha 128 over 100 gives (25600 + 12700
                // + 127) / 255 = 150. Pixels with alpha 0 leave the canvas as it is.
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
                // An opaque canvas stays opaque: 128 + (255 × 127 + 127) / 255 = 255.
                d[3] = static_cast<uint8_t>(std::min<uint32_t>(255, a + (d[3] * (255 - a) + 127) / 255));
            }
        }
    }
}

} // namespace lorva
