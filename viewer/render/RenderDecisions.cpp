// The viewer's paint decisions (see RenderDecisions.h).
#include "viewer/render/RenderDecisions.h"

namespace lorva {

bool UseNearestNeighbour(bool highestQuality, double zoom, bool noInterpOnZoom)
{
    return !highestQuality && zoom >= 1.0 && noInterpOnZoom;
}

int GdiStretchMode(bool highestQuality, double zoom, bool noInterpOnZoom)
{
    return UseNearestNeighbour(highestQuality, zoom, noInterpOnZoom) ? kStretchColorOnColor : kStretchHalftone;
}

bool TryDirect2D(bool gpuAccel, int32_t clientWidth, int32_t clientHeight)
{
    return gpuAccel && clientWidth >= 1 && clientHeight >= 1;
}

uint32_t OpaqueArgb(COLORREF colour)
{
    // COLORREF holds red in the low byte, so red and blue trade places: RGB(255, 128, 0) is
    // 0x000080FF and becomes 0xFFFF8000.
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | static_cast<uint32_t>(GetBValue(colour));
}

uint32_t CheckerBitmapPixel(int x, int y, COLORREF a, COLORREF b)
{
    // Row comes from y and column from x: pixel (13, 5) is row 0, column 1, sum 1, so B; (13, 20)
    // is row 1, column 1, sum 2, so A.
    return OpaqueArgb(CheckerSquareIsB(y / kCheckerSquare, x / kCheckerSquare) ? b : a);
}

bool FitsDirect2DBitmap(int32_t width, int32_t height, uint32_t maximumBitmapSize, bool hasPixels)
{
    if (!hasPixels || width <= 0 || height <= 0) {
        return false;
    }
    return static_cast<uint32_t>(width) <= maximumBitmapSize && static_cast<uint32_t>(height) <= maximumBitmapSize;
}

bool OverlaysNeeded(const OverlayNeeds& needs)
{
    if (!needs.hasImage) {
        return true;
    }
    if (needs.filmstripShown && needs.listCount > 0) {
        return true;
    }
    if (!needs.cropMode && needs.listCount >= 2 && needs.navigationZoneHovered) {
        return true;
    }
    if (!needs.cropMode && needs.multiFrame) {
        return true;
    }
    return needs.toastShown || needs.cropMode;
}

}  // namespace lorva
