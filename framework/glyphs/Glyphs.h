// The program's line icons, drawn as anti-aliased GDI+ vectors so that they stay sharp at every DPI
// and take the theme's colours, and the rounded rectangle that controls and overlays outline and fill.
// Glyph codes: 1-7 the settings pages (View, General, Toolbar, Association, File Explorer, Privacy,
// Miscellaneous), 8-27 the toolbar buttons (Filmstrip ... Crop).
#pragma once

#include <windows.h>

#include <gdiplus.h>

namespace lorva {

constexpr int kGlyphCount = 27;

// Adds one closed rounded-rectangle figure to path (a plain rectangle when the corner diameter is
// 0.5 or less). GDI+ errors stay in the path's status.
void AddRoundedRectPath(Gdiplus::GraphicsPath& path, float x, float y, float width, float height, float radius);

// Draws glyph code into the square of sizePx pixels centred on (centerX, centerY). Code 0, unknown
// codes and sizes of 1 or less draw nothing. The graphics' smoothing and pixel-offset modes are
// restored; GDI+ errors stay in the graphics' status.
void DrawGlyph(Gdiplus::Graphics& graphics, int code, float centerX, float centerY, float sizePx, COLORREF color,
               BYTE alpha);

}  // namespace lorva
