// A 32-bit top-down bitmap with a memory DC to draw into, read back pixel by pixel and saved as PNG:
// the surface on which the overlay and filmstrip tests paint without a window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace lorva::test {

class DibCanvas {
public:
    DibCanvas(int width, int height, COLORREF fill);
    ~DibCanvas();
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Pixel (x, y) as 0x00RRGGBB (after GdiFlush); 0xFF000000 outside the bitmap.
    uint32_t Pixel(int x, int y) const;
    void Fill(const RECT& rect, COLORREF colour);
    // Writes the bitmap as an opaque PNG; false when it could not be written.
    bool SavePng(const std::wstring& path) const;

private:
    int width_;
    int height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// 0x00RRGGBB of a COLORREF.
uint32_t RgbOf(COLORREF colour);
// Colour `over` at `alpha` (0..255) composited over `under` (both 0x00RRGGBB), each channel rounded.
uint32_t Blend(uint32_t over, uint32_t alpha, uint32_t under);
// The largest difference of one channel between two 0x00RRGGBB colours.
int ChannelDistance(uint32_t a, uint32_t b);

}  // namespace lorva::test
