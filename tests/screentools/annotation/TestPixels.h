// A 32-bit memory bitmap selected into its own DC (the tree's DibCanvas), for the screen tools' pixel
// tests: fill it, draw into it with GDI, read its B, G, R, A bytes back.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/platform/GdiHolders.h"

namespace annotation::test {

struct Bgra {
    uint8_t b, g, r, a;
};

class PixelBuffer {
public:
    PixelBuffer(int32_t width, int32_t height) : canvas_(nullptr, width, height) {}
    HDC Dc() const { return canvas_.Dc(); }
    HBITMAP Bitmap() const { return canvas_.Bitmap(); }
    int32_t Width() const { return canvas_.Width(); }
    int32_t Height() const { return canvas_.Height(); }
    uint8_t* Row(int32_t y) const { return canvas_.Bits() + static_cast<size_t>(Width()) * 4 * static_cast<size_t>(y); }

    void Fill(uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255)
    {
        GdiFlush();
        for (int32_t y = 0; y < Height(); ++y) {
            uint8_t* p = Row(y);
            for (int32_t x = 0; x < Width(); ++x, p += 4) {
                p[0] = b;
                p[1] = g;
                p[2] = r;
                p[3] = a;
            }
        }
    }
    Bgra At(int32_t x, int32_t y) const
    {
        GdiFlush();
        const uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
        return Bgra{p[0], p[1], p[2], p[3]};
    }
    void Set(int32_t x, int32_t y, Bgra value)
    {
        GdiFlush();
        uint8_t* p = Row(y) + static_cast<size_t>(x) * 4;
        p[0] = value.b;
        p[1] = value.g;
        p[2] = value.r;
        p[3] = value.a;
    }

private:
    lorva::DibCanvas canvas_;
};

}  // namespace annotation::test
