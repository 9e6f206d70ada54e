/*
 * Does the pixel work on a B,G,R,A canvas with straight alpha: clipping, solid fills, alpha
 * conversion, source-over blending and undoing a frame before the next is drawn. A caller that
 * will want RestorePrevious has to take its copy with SaveCanvasCopy before drawing the frame and
 * pass it to ApplyFrameDisposal afterwards. Nothing is remembered between calls; the canvas and
 * its copy belong to the caller.
 */
#include "codec/anim/AnimCompose.h"

#include <cstring>
#include <new>

namespace Anim
{
Rect ClipRect(Rect r, uint32_t width, uint32_t height)
{
    if (r.maxX > width)
        r.maxX = width;
    if (r.maxY > height)
        r.maxY = height;
    // The minima are cut after the maxima, so a rectangle outside the canvas becomes empty, not
    // inverted: 120 to 150 on width 100 gives 100 to 100.
    if (r.minX > r.maxX)
        r.minX = r.maxX;
    if (r.minY > r.maxY)
        r.minY = r.maxY;
    return r;
}

void FillRect(uint8_t* canvas, uint32_t width, uint32_t height, Rect r, const uint8_t bgra[4])
{
    r = ClipRect(r, width, height);
    for (uint32_t y = r.minY; y < r.maxY; ++y)
    {
        uint8_t* p = canvas + (uint64_t(y) * width + r.minX) * 4;
        for (uint32_t x = r.minX; x < r.maxX; ++x, p += 4)
            std::memcpy(p, bgra, 4);
    }
}

void UnpremultiplyColor(const uint8_t in[4], uint8_t out[4])
{
    const uint32_t a = in[3];
    if (a == 0)
    {
        std::memset(out, 0, 4);
        return;
    }
    if (a == 255)
    {
        std::memcpy(out, in, 4);
        return;
    }
    for (int i = 0; i < 3; ++i)
    {
        // Adding a / 2 rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 = 128. A colour
        // greater than its alpha would pass 255, hence the clamp.
        uint32_t c = (uint32_t(in[i]) * 255 + a / 2) / a;
        out[i] = uint8_t(c > 255 ? 255 : c);
    }
    out[3] = uint8_t(a);
}

void BlendOverPixel(uint8_t* dst, const uint8_t* src)
{
    const uint32_t sa = src[3];
    if (sa == 255)
    {
        std::memcpy(dst, src, 4);
        return;
    }
    if (sa == 0)
        return;
    const uint32_t da = dst[3];
    // Work in units of 255 * 255 to keep integer precision.
    const uint32_t dw = da * (255 - sa);          // destination weight, scale 255*255
    // Never zero here, since sa is at least 1. Alpha 128 over an opaque pixel: 32640 + 32385 =
    // 65025, which scales back to 255.
    const uint32_t outA255 = sa * 255 + dw;       // output alpha, scale 255*255
    for (int i = 0; i < 3; ++i)
    {
        const uint64_t num = uint64_t(src[i]) * sa * 255 + uint64_t(dst[i]) * dw;
        dst[i] = uint8_t((num + outA255 / 2) / outA255);
    }
    dst[3] = uint8_t((outA255 + 127) / 255);
}
void ApplyFrameDisposal(std::vector<uint8_t>& canvas, uint32_t width, uint32_t height, FrameDisposal disposal,
                        Rect area, const std::vector<uint8_t>& saved)
{
    if (disposal == FrameDisposal::ClearToTransparent)
    {
        static const uint8_t clear[4] = {0, 0, 0, 0};
        FillRect(canvas.data(), width, height, area, clear);
    }
    else if (disposal == FrameDisposal::RestorePrevious && saved.size() == canvas.size())
    {
        std::memcpy(canvas.data(), saved.data(), canvas.size());
    }
}

bool SaveCanvasCopy(const std::vector<uint8_t>& canvas, std::vector<uint8_t>& saved)
{
    try
    {
        saved = canvas;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}
} // namespace Anim
