// The choices that every paint of the viewer makes before it draws: which path draws (Direct2D or GDI),
// how the picture is scaled (nearest-neighbour or interpolated), the colours of the transparency
// checkerboard, and whether the overlays are needed at all. Pure, so that each rule is tested alone.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

// Edge of one checkerboard square in pixels; the Direct2D brush tiles a bitmap of two by two squares.
constexpr int kCheckerSquare = 12;
constexpr int kCheckerBitmapEdge = 2 * kCheckerSquare;

// GDI stretch modes used for the picture (the values of HALFTONE and COLORONCOLOR).
constexpr int kStretchHalftone = 4;
constexpr int kStretchColorOnColor = 3;

// Nearest-neighbour scaling: highest quality off, zoom at or above 1.0 and noInterpOnZoom on.
bool UseNearestNeighbour(bool highestQuality, double zoom, bool noInterpOnZoom);

// The GDI stretch mode for the same settings: COLORONCOLOR exactly when nearest-neighbour applies.
int GdiStretchMode(bool highestQuality, double zoom, bool noInterpOnZoom);

// Whether a paint tries Direct2D first: GPU acceleration on and a client area of at least 1 × 1.
bool TryDirect2D(bool gpuAccel, int32_t clientWidth, int32_t clientHeight);

// True when the square in row `row`, column `column` (from the picture's corner) takes colour B.
constexpr bool CheckerSquareIsB(int64_t row, int64_t column) { return ((row + column) & 1) != 0; }

// The opaque 0xAARRGGBB value of pixel (x, y) of the 24 × 24 checker bitmap.
uint32_t CheckerBitmapPixel(int x, int y, COLORREF a, COLORREF b);

// An opaque 0xFFRRGGBB value from a COLORREF.
uint32_t OpaqueArgb(COLORREF colour);

// Whether Direct2D can hold a picture of this size in one bitmap (both sides above 0 and at most the
// render target's maximum bitmap size, and pixels to upload). A picture that is shown but does not
// fit is drawn by GDI, never left blank.
bool FitsDirect2DBitmap(int32_t width, int32_t height, uint32_t maximumBitmapSize, bool hasPixels);

// What decides whether the overlays must be drawn over a Direct2D frame.
struct OverlayNeeds {
    bool hasImage = false;
    bool filmstripShown = false;
    size_t listCount = 0;
    bool cropMode = false;
    bool navigationZoneHovered = false;
    bool multiFrame = false;
    bool toastShown = false;
};

// True without a picture (the empty-window text), with a filmstrip over a non-empty list, with a
// hovered navigation zone over a list of two or more, for a picture of several frames (outside crop
// mode), with a toast, and in crop mode.
bool OverlaysNeeded(const OverlayNeeds& needs);

}  // namespace lorva
