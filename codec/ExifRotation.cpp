// Turning a decoded picture upright for the EXIF orientations 2 to 8.
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

#include <cstring>

namespace ImgCodec {

IWICBitmap* ApplyExifOrientationWic(IWICBitmap* source, int orientation, IWICImagingFactory* factory)
{
    // Hands the source back untouched for orientation 1 and for values out of range. The caller
    // still owns its reference then, and a null source comes back as null.
    if (!source || orientation < 2 || orientation > 8 || !factory) {
        return source;
    }
    UINT w = 0, h = 0;
    if (FAILED(source->GetSize(&w, &h)) || w == 0 || h == 0) {
        return source;
    }
    const bool swaps = orientation >= 5;
    const UINT outW = swaps ? h : w, outH = swaps ? w : h;
    // Orientations 5 to 8 swap the sides, so the target of a 4x2 source is 2 wide and 4 high.
    NewBitmap turned(outW, outH, GUID_WICPixelFormat32bppBGRA, factory);
    {
        // The lock lives in its own scope so that it ends before source->Release() below.
        PackedLock from(source, WICBitmapLockRead);
        if (!from.Data() || !turned.Pixels()) {
            return source;
        }
        const uint32_t* src = reinterpret_cast<const uint32_t*>(from.Data());
        uint32_t* dst = reinterpret_cast<uint32_t*>(turned.Pixels());
        for (UINT y = 0; y < h; ++y) {
            for (UINT x = 0; x < w; ++x) {
                UINT tx = x, ty = y;
                // Each case maps a source pixel to its target. For orientation 6 with w = 4 and h
                // = 2, pixel (0,0) goes to (1,0), the top right corner, and (3,1) goes to (0,3),
                // the bottom left.
                switch (orientation) {
                case 2: tx = w - 1 - x; ty = y; break;
                case 3: tx = w - 1 - x; ty = h - 1 - y; break;
                case 4: tx = x; ty = h - 1 - y; break;
                case 5: tx = y; ty = x; break;
                case 6: tx = h - 1 - y; ty = x; break;
                case 7: tx = h - 1 - y; ty = w - 1 - x; break;
                case 8: tx = y; ty = w - 1 - x; break;
                }
                dst[static_cast<size_t>(ty) * outW + tx] = src[static_cast<size_t>(y) * w + x];
            }
        }
    }
    IWICBitmap* result = turned.Finish();
    // From here the caller owns the new bitmap in place of the source, whose reference is used up.
    source->Release();
    return result;
}

}  // namespace ImgCodec
