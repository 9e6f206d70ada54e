// A bitmap to paint into without a window, read back pixel by pixel and saved as PNG: the surface of
// the overlay and filmstrip tests (the framework's DibCanvas with the tests' reading on top).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/platform/GdiHolders.h"

namespace lorva::test {

class ReadbackCanvas {
public:
    ReadbackCanvas(int width, int height, COLORREF fill);

    HDC Dc() const { return canvas_.Dc(); }
    int Width() const { return canvas_.Width(); }
    int Height() const { return canvas_.Height(); }
    // Pixel (x, y) as 0x00RRGGBB (after GdiFlush); 0xFF000000 outside the bitmap.
    uint32_t Pixel(int x, int y) const;
    void Fill(const RECT& rect, COLORREF colour);
    // Writes the bitmap as an opaque PNG; false when it could not be written.
    bool SavePng(const std::wstring& path) const;

private:
    DibCanvas canvas_;
};

// 0x00RRGGBB of a COLORREF.
uint32_t RgbOf(COLORREF colour);
// Colour `over` at `alpha` (0..255) composited over `under` (both 0x00RRGGBB), each channel rounded.
uint32_t Blend(uint32_t over, uint32_t alpha, uint32_t under);
// The largest difference of one channel between two 0x00RRGGBB colours.
int ChannelDistance(uint32_t a, uint32_t b);

}  // namespace lorva::test
