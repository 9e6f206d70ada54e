// The toolbar's drawn icons (line, arrow, mosaic, marker, spotlight, text, number, chevron, dot):
// drawn four times larger into a buffer filled with the button's background, then each 4 × 4 block
// reduced to one pixel, so that the strokes come out antialiased at every DPI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace annotation {

enum class ToolbarIcon {
    Line,
    Arrow,
    Mosaic,
    Marker,
    SpotlightRectangle,
    SpotlightEllipse,
    Text,
    NumberPlain,
    NumberOutlined,
    NumberFilled,
    Chevron,
    Dot,
};

// The icon as B, G, R, A pixels of width × height (alpha 255), from a fourfold drawing.
std::vector<uint8_t> RenderToolbarIcon(ToolbarIcon icon, int32_t width, int32_t height, COLORREF foreground,
                                       COLORREF background);

// Draws the icon with its top-left corner at (x, y).
void DrawToolbarIcon(HDC dc, ToolbarIcon icon, int32_t x, int32_t y, int32_t width, int32_t height,
                     COLORREF foreground, COLORREF background);

// Each output pixel the mean of its 4 × 4 block per channel ((sum + 8) / 16), alpha 255.
void ReduceFourfold(const uint8_t* big, int32_t width, int32_t height, uint8_t* out);

}  // namespace annotation
