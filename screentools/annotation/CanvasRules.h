// The canvas's geometry rules, kept free of windows so that they can be tested as tables: coordinate
// conversions, the selection's edges and drags, the drawing constraints, the Magnifier's view, the
// size ranges and presets, the session's fit, the pixel loupe's place and the size label.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace annotation {

// A length given at 96 dpi at the canvas's DPI (MulDiv, as the toolbar and the canvas scale).
int32_t ScaleDip(int32_t value, uint32_t dpi);

struct ImageMapping {
    int32_t originX = 0;
    int32_t originY = 0;
    double scale = 1.0;
};

// Client to image: (x − origin) / scale, truncated toward zero.
POINT ClientToImage(POINT client, const ImageMapping& mapping);
// Image point to client: ⌊value × scale⌋ + origin.
POINT ImageToClient(POINT image, const ImageMapping& mapping);
// Image rectangle to client: left and top ⌊value × scale⌋ + origin, right and bottom ⌈value × scale⌉ + origin.
RECT ImageRectToClient(const RECT& image, const ImageMapping& mapping);

// The selection's edges near `p`: -1 when p lies outside the selection grown by `tolerance`, else
// 1 left or 2 right, plus 4 top or 8 bottom (0 inside, away from every edge).
int32_t SelectionEdgeFlags(POINT p, const RECT& selection, int32_t tolerance);
inline constexpr int32_t kEdgeLeft = 1;
inline constexpr int32_t kEdgeRight = 2;
inline constexpr int32_t kEdgeTop = 4;
inline constexpr int32_t kEdgeBottom = 8;
inline constexpr int32_t kEdgeMove = 16;

// The selection while it is dragged: flags 16 move the selection at the press within the picture,
// edge flags move those edges (stopping one pixel before the opposite one), 0 spans anchor and point.
// `point` is already clamped to [0, width] × [0, height].
RECT DragSelection(const RECT& atPress, int32_t flags, POINT anchor, POINT point, int32_t width, int32_t height);

// The end point of a drawing drag: clamped into the selection, squared with Shift for the box tools
// (limited by the room toward the selection's edges, for the Magnifier also by half the selection),
// and for the Magnifier never farther than half the selection from the anchor.
POINT ConstrainDrawEnd(int32_t tool, POINT anchor, POINT pointer, const RECT& selection, bool shift);

// Where a Magnifier's 2× view goes for a source region (right of it, else left, else below, kept in
// the selection); false for a source smaller than 3 × 3.
bool PlaceMagnifierView(const RECT& source, const RECT& selection, RECT& view);

// The size range of the current tool (the trackbar and every setter) and its three presets.
struct SizeRange {
    int32_t minimum;
    int32_t maximum;
};
SizeRange ToolSizeRange(int32_t tool);
int32_t ToolSizePreset(int32_t tool, int index);  // index 0, 1, 2
bool ToolUsesTextSize(int32_t tool);              // Text and Number size their text
// Command 111: 1, 3, 5, 7, 9, 1, ...
int32_t NextWidthStep(int32_t width);

// The numbered cursor's slot for the number that the next click places: n − 1 for 1..9, 9 for 10 and
// above, 0 below 1.
int NumberCursorSlot(int number);

// The image session's fit: the picture inside the client area with m = 32 DIP around it and a band of
// b = 112 DIP at the bottom for the toolbar.
ImageMapping FitImageSession(int32_t clientWidth, int32_t clientHeight, int32_t imageWidth, int32_t imageHeight,
                             uint32_t dpi);

// The pixel loupe (156 × 184 pixels, not scaled) near the pointer: the first of eight places that
// overlaps none of the obstacles, else the first.
inline constexpr int32_t kLoupeWidth = 156;
inline constexpr int32_t kLoupeHeight = 184;
RECT PlaceLoupe(POINT pointer, int32_t clientWidth, int32_t clientHeight, const std::vector<RECT>& obstacles);

// The size label's box above the selection frame (or just inside its top edge when there is no room).
RECT SizeLabelRect(const RECT& frame, int32_t textWidth, int32_t clientWidth, uint32_t dpi);

// An arrow key on the selection: moves it by one pixel, or with Shift its right or bottom edge; false
// (and unchanged) when the result would be empty or leave the picture.
bool ApplyArrowKey(RECT& selection, UINT key, bool shift, int32_t width, int32_t height);

}  // namespace annotation
