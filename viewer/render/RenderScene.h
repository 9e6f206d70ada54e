// The scene that one paint of the viewer's client area draws, whichever path draws it (Direct2D or
// GDI): background, checkerboard, scaling, the premultiplied display pixels with their generation, the
// destination rectangle and an optional overlay callback. Plain records; the renderers know nothing of
// the window, and the window fills a scene for each paint.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

class CurrentImage;

// Draws the overlays into a GDI device context over the finished frame.
using OverlayCallback = void (*)(HDC dc, void* context);

// The display bitmap: 32-bit BGRA, top-down, premultiplied, row pitch width × 4.
struct DisplayPixels {
    const std::uint8_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint64_t generation = 0;
    bool Present() const { return width > 0 && height > 0; }
};

// The current image's display bitmap; empty without one.
DisplayPixels DisplayPixelsOf(const CurrentImage& image);

struct RenderScene {
    COLORREF background = RGB(0, 0, 0);
    COLORREF checkerA = RGB(255, 255, 255);
    COLORREF checkerB = RGB(204, 204, 204);
    bool showCheckerboard = false;
    bool nearestNeighbour = false;
    DisplayPixels image;        // width/height 0 without a picture
    RECT destination{0, 0, 0, 0};
    OverlayCallback overlay = nullptr;
    void* overlayContext = nullptr;
};

}  // namespace lorva
