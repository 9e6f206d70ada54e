// The rules of crop mode (see CropRules.h).
#include "viewer/crop/CropRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lorva {
namespace {

// Computes crop rectangles from its arguments alone and keeps no state between calls. A handle
// found by the hit test selects both the cursor and the way a drag changes the rectangle. The drag
// code splits that handle into the sides it moves, applies the limits to each side, then fits the
// result to the aspect ratio. Dragging and choosing a preset share one ratio lookup, where 0 means
// that no ratio is enforced.
int32_t Round(double value)
{
    return static_cast<int32_t>(std::lround(value));
}

// The grab area is a square with its border included: with a reach of 9 it spans 19 by 19 pixels
// around the point.
bool Near(POINT point, int32_t x, int32_t y, int32_t reach)
{
    return std::abs(point.x - x) <= reach && std::abs(point.y - y) <= reach;
}

bool MovesLeft(int32_t handle)
{
    return handle == kCropHandleTopLeft || handle == kCropHandleBottomLeft || handle == kCropHandleLeft;
}

bool MovesRight(int32_t handle)
{
    return handle == kCropHandleTopRight || handle == kCropHandleRight || handle == kCropHandleBottomRight;
}

bool MovesTop(int32_t handle)
{
    return handle == kCropHandleTopLeft || handle == kCropHandleTop || handle == kCropHandleTopRight;
}

bool MovesBottom(int32_t handle)
{
    return handle == kCropHandleBottomRight || handle == kCropHandleBottom || handle == kCropHandleBottomLeft;
}

}  // namespace

// Callers must test for 0 before dividing by the result. The presets divide doubles because 4 / 3
// in integers would give 1.
double CropAspectRatio(int32_t mode)
{
    switch (mode) {
    case kCropAspectSquare:
        return 1.0;
    case kCropAspect4x3:
        return 4.0 / 3.0;
    case kCropAspect16x9:
        return 16.0 / 9.0;
    default:
        return 0.0;
    }
}

RECT InitialCropRect(int32_t width, int32_t height)
{
    // Integer division leaves sides under 10 pixels without an inset: a width of 100 gives 10 to
    // 90, a width of 5 gives 0 to 5.
    const int32_t left = width / 10;
    const int32_t top = height / 10;
    return RECT{left, top, std::max(width - left, left + 1), std::max(height - top, top + 1)};
}

int32_t CropHandleAt(const RECT& screen, POINT point, int32_t reach)
{
    const LONG l = screen.left, t = screen.top, r = screen.right, b = screen.bottom;
    const LONG mx = (l + r) / 2, my = (t + b) / 2;
    // The order decides when grab areas overlap on a small frame. With a reach of 9 and corners 10
    // pixels apart, a point midway between the top corners is near both, and the top left one
    // wins.
    if (Near(point, l, t, reach)) {
        return kCropHandleTopLeft;
    }
    if (Near(point, r, t, reach)) {
        return kCropHandleTopRight;
    }
    if (Near(point, r, b, reach)) {
        return kCropHandleBottomRight;
    }
    if (Near(point, l, b, reach)) {
        return kCropHandleBottomLeft;
    }
    if (Near(point, mx, t, reach)) {
        return kCropHandleTop;
    }
    if (Near(point, mx, b, reach)) {
        return kCropHandleBottom;
    }
    if (Near(point, l, my, reach)) {
        return kCropHandleLeft;
    }
    if (Near(point, r, my, reach)) {
        return kCropHandleRight;
    }
    if (point.x >= l && point.x < r && point.y >= t && point.y < b) {
        return kCropHandleMove;
    }
    return kCropHandleNone;
}

RECT DraggedCropRect(int32_t handle, const RECT& atStart, POINT start, POINT point, double zoom, int32_t mode,
                     int32_t width, int32_t height)
{
    // The lower limit keeps a zero or negative zoom out of the divisions below. A pointer movement
    // of 30 is 15 image pixels at zoom 2 and 60 at zoom 0.5.
    const double scale = std::max(0.01, zoom);
    const int32_t dx = Round((point.x - start.x) / scale);
    const int32_t dy = Round((point.y - start.y) / scale);
    // Measuring from the rectangle at the start of the drag, not from the previous result, keeps
    // rounding errors from adding up.
    const int32_t L = atStart.left, T = atStart.top, R = atStart.right, B = atStart.bottom;
    RECT rect = atStart;
    if (handle == kCropHandleMove) {
        // Slides along the border without changing size: the far edge is checked first, then the near one.
        const int32_t w = R - L, h = B - T;
        rect.left = std::max(0, std::min(L + dx, width - w));
        rect.right = rect.left + w;
        rect.top = std::max(0, std::min(T + dy, height - h));
        rect.bottom = rect.top + h;
        return rect;
    }
    // Relies on the corner and edge handles being numbered without gaps from top left to left;
    // anything else leaves the rectangle unchanged.
    if (handle < kCropHandleTopLeft || handle > kCropHandleLeft) {
        return rect;
    }
    if (MovesLeft(handle)) {
        // Stops the left edge short of the fixed right one: with L 10, R 50 and dx 60 it lands on
        // 42, not 70, so 8 pixels remain.
        rect.left = std::max(0, std::min(R - kCropMinimumSize, L + dx));
    }
    if (MovesRight(handle)) {
        // The casts are needed because RECT holds LONG, a different type from int32_t, and
        // std::max takes two arguments of one type.
        rect.right = std::min(width, std::max(static_cast<int32_t>(rect.left) + kCropMinimumSize, R + dx));
    }
    if (MovesTop(handle)) {
        rect.top = std::max(0, std::min(B - kCropMinimumSize, T + dy));
    }
    if (MovesBottom(handle)) {
        rect.bottom = std::min(height, std::max(static_cast<int32_t>(rect.top) + kCropMinimumSize, B + dy));
    }
    const double ratio = CropAspectRatio(mode);
    if (ratio > 0.0) {
        // The width leads: the height follows it, then the width follows the height the border allowed.
        const int32_t d = std::max(kCropMinimumSize, Round((rect.right - rect.left) / ratio));
        // The side opposite the handle stays in place; a handle that does not move the top keeps
        // it as the anchor.
        if (MovesTop(handle)) {
            rect.top = std::max(0, static_cast<int32_t>(rect.bottom) - d);
        } else {
            rect.bottom = std::min(height, static_cast<int32_t>(rect.top) + d);
        }
        // At 16:9, a width of 160 asks for a height of 90; if the border leaves 60, the width
        // shrinks to 107. The minimum works the other way: a width of 10 gives a height of 8,
        // which widens it to 14.
        const int32_t g = std::max(kCropMinimumSize, Round((rect.bottom - rect.top) * ratio));
        if (MovesLeft(handle)) {
            rect.left = std::max(0, static_cast<int32_t>(rect.right) - g);
        } else {
            rect.right = std::min(width, static_cast<int32_t>(rect.left) + g);
        }
    }
    return rect;
}

RECT ReshapedCropRect(const RECT& rect, int32_t mode, int32_t width, int32_t height)
{
    const double ratio = CropAspectRatio(mode);
    if (ratio <= 0.0) {
        return rect;
    }
    const int32_t cx = (rect.left + rect.right) / 2;
    const int32_t cy = (rect.top + rect.bottom) / 2;
    int32_t cw = std::max(16, static_cast<int32_t>(rect.right - rect.left));
    const int32_t ch = std::max(16, static_cast<int32_t>(rect.bottom - rect.top));
    int32_t nh = Round(cw / ratio);
    // The width is kept if its matching height fits, otherwise the height is kept. For a square,
    // 200 by 100 becomes 100 by 100; at 4:3, 100 by 200 becomes 100 by 75.
    if (nh > ch) {
        cw = Round(ch * ratio);
        nh = ch;
    }
    RECT out{};
    const int32_t w = std::max(kCropMinimumSize, std::min(width, cw));
    // Centres the new width on the old middle, then shifts it back inside the picture without
    // changing its size.
    out.left = std::max(0, std::min(width - w, cx - w / 2));
    out.right = out.left + w;
    const int32_t h = std::max(kCropMinimumSize, std::min(height, nh));
    out.top = std::max(0, std::min(height - h, cy - h / 2));
    out.bottom = out.top + h;
    return out;
}

RECT CommitCropRect(const RECT& rect, int32_t width, int32_t height)
{
    RECT out{};
    // The inner max keeps the upper bound from falling below 0 for an empty picture, since
    // std::clamp requires ordered bounds.
    out.left = std::clamp(static_cast<int32_t>(rect.left), 0, std::max(0, width - 1));
    out.top = std::clamp(static_cast<int32_t>(rect.top), 0, std::max(0, height - 1));
    // Taking the max last guarantees one pixel: in a picture 100 wide, 120 to 150 becomes 99 to
    // 100.
    out.right = std::max(std::min(static_cast<int32_t>(rect.right), width), static_cast<int32_t>(out.left) + 1);
    out.bottom = std::max(std::min(static_cast<int32_t>(rect.bottom), height), static_cast<int32_t>(out.top) + 1);
    return out;
}

LPCWSTR CropCursorFor(int32_t handle)
{
    // Opposite handles share a cursor because they resize along the same line.
    switch (handle) {
    case kCropHandleMove:
        return IDC_SIZEALL;
    case kCropHandleTopLeft:
    case kCropHandleBottomRight:
        return IDC_SIZENWSE;
    case kCropHandleTop:
    case kCropHandleBottom:
        return IDC_SIZENS;
    case kCropHandleTopRight:
    case kCropHandleBottomLeft:
        return IDC_SIZENESW;
    case kCropHandleRight:
    case kCropHandleLeft:
        return IDC_SIZEWE;
    default:
        return IDC_ARROW;
    }
}

int32_t CropButtonAt(const RECT (&buttons)[kCropButtonCount], POINT point)
{
    for (int32_t i = 0; i < kCropButtonCount; ++i) {
        // PtInRect leaves out the right and bottom edges, so a point on the shared edge of two
        // adjoining buttons belongs to the later one.
        if (PtInRect(&buttons[i], point)) {
            return i;
        }
    }
    return -1;
}

}  // namespace lorva
