// Drawing annotation shapes with GDI onto a DC whose logical units are image pixels: for the screen
// (an anisotropic mapping that scales the picture into the window, clipped to the selection) and, at
// 1:1, to burn the shapes into a result bitmap. Shapes that read the picture (Mosaic, Magnifier) read
// it from a source bitmap, so drawing into the bitmap being read is safe. Translucent effects (Marker,
// Spotlight, Number badges) are composed in 32-bit buffers and blended with per-pixel alpha.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "framework/platform/GdiHolders.h"
#include "screentools/annotation/AnnotationShape.h"

namespace annotation {

// Draws the list: every Mosaic first, then all Spotlights as one dimming layer, then every other shape
// in list order. False when preparing the source failed or a blend or badge failed; the shapes that
// could be drawn are drawn either way. `source` may be the bitmap selected into `target`.
bool RenderShapes(HDC target, const std::vector<AnnotationShape>& shapes, HBITMAP source);

// The layout of a Number's badge, in the units of the DC it was measured on.
struct NumberBadgeLayout {
    double centerX = 0;
    double centerY = 0;
    int32_t width = 0;
    int32_t height = 0;
    double ringWidth = 0;   // the outlined circle's ring; 0 for the other styles
    RECT box = {0, 0, 0, 0};
    RECT bounds = {0, 0, 0, 0};  // the box grown by 2: what the drawing may touch
};

// Needs the shape's font (height −textSize) selected into `dc`.
NumberBadgeLayout MeasureNumberBadge(HDC dc, const AnnotationShape& shape);

// The union of the glyphs' black boxes of `text` in the DC's font, each placed at the extent of the
// characters before it and at tmAscent − its origin's y; the whole text extent when there is no ink or
// a query fails.
RECT GlyphInkBounds(HDC dc, const std::wstring& text);

// Black or white, whichever reads better on `color` (by its relative luminance).
COLORREF ContrastTextColor(COLORREF color);

// The shape's font at `scale` times its text size (2 for the badge's text mask).
lorva::FontHolder CreateShapeFont(const AnnotationShape& shape, int scale = 1);
// The same with an explicit pixel height.
lorva::FontHolder CreateShapeFontOfHeight(const AnnotationShape& shape, int height);

// The ink bounds of the shape's text in its own font, on a 1:1 DC.
RECT ShapeTextInkBounds(const AnnotationShape& shape);
// Width and height of the shape's text in its own font (GetTextExtentPoint32W), on a 1:1 DC.
SIZE ShapeTextExtent(const AnnotationShape& shape);
// The badge of a Number, measured in image pixels.
NumberBadgeLayout MeasureShapeBadge(const AnnotationShape& shape);

// The passes, for the renderer and its tests.
namespace render_detail {

inline constexpr int kMosaicBlock = 12;
inline constexpr int kMarkerMaxAlpha = 85;
inline constexpr int kSpotlightDimAlpha = 140;
inline constexpr int kSpotlightStripRows = 64;

// Fills the Mosaic's blocks on `target` from `sourceDc` (may be null: the fallback reads the target).
void DrawMosaic(HDC target, HDC sourceDc, SIZE sourceSize, const AnnotationShape& shape);
// Returns false when the stroke's buffer or blend failed.
bool DrawMarker(HDC target, const AnnotationShape& shape, const SIZE* sourceSize);
// All spotlights as one layer over `area` (device pixels); false when a blend failed.
bool DrawSpotlights(HDC target, const std::vector<const AnnotationShape*>& spotlights, SIZE extent);
// Returns false when the buffers or the blend failed.
bool DrawNumberBadge(HDC target, const AnnotationShape& shape);

// The clearness of one pixel of a spotlight (0 dimmed .. 1 clear) at normalized offsets nx, ny.
double SpotlightClearness(double nx, double ny, bool ellipse, bool feather, double minHalfSize);

}  // namespace render_detail

}  // namespace annotation
