// A bitmap to paint into without a window, read back pixel by pixel and saved as PNG: the surface of
// the overlay and filmstrip tests (the framework's DibCanvas with the tests' reading on top).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/platform/GdiHolders.h"
#include "viewer/support/PixelColours.h"

namespace lorva::test {

class ReadbackCanvas {
public:
    ReadbackCanvas(int width, int height, COLORREF fill);

    HDC Dc() const { return canvas_.Dc(); }
    int Width() const { return canvas_.Width(); }
    int Height() const { return canvas_.Height(); }
    // Pixel (x, y) as 0x00RRGGBB (after GdiFlush); 0xFF000000 outside the bitmap.
    uint32_t Pixel(int x, int y) const;
    uint32_t At(int x, int y) const { return Pixel(x, y); }
    void Fill(const RECT& rect, COLORREF colour);
    // Writes the bitmap as an opaque PNG; false when it could not be written.
    bool SavePng(const std::wstring& path) const;

private:
    DibCanvas canvas_;
};

}  // namespace lorva::test
