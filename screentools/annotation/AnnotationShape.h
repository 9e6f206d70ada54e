// One annotation on a picture, in image pixel coordinates: the tool that made it, its geometry, its
// drawing settings and, for texts and numbers, its text. A value type: copies are deep.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace annotation {

// The canvas's tools; also the `kind` of a shape (Select is never stored).
enum AnnotationTool : int32_t {
    kToolSelect = 0,
    kToolRectangle = 1,
    kToolEllipse = 2,
    kToolArrow = 3,
    kToolPen = 4,
    kToolText = 5,
    kToolNumber = 6,
    kToolMosaic = 7,
    kToolMagnifier = 8,
    kToolLine = 9,
    kToolMarker = 10,
    kToolSpotlight = 11,
};

enum NumberStyle : uint32_t {
    kNumberPlain = 0,
    kNumberOutlinedCircle = 1,
    kNumberFilledCircle = 2,
};

enum SpotlightShape : uint32_t {
    kSpotlightRectangle = 0,
    kSpotlightEllipse = 1,
};

inline constexpr COLORREF kDefaultAnnotationColor = RGB(255, 60, 60);

// Two corners, not normalized: where a drag began and where it ended (see AnnotationShape::box).
struct ShapeBox {
    int32_t x1 = 0;
    int32_t y1 = 0;
    int32_t x2 = 0;
    int32_t y2 = 0;
};

struct AnnotationShape {
    uint32_t kind = kToolRectangle;
    // Rectangle, Ellipse, Mosaic, Spotlight: the drag's corners; Arrow, Line: start and end (the head
    // at the end); Pen, Marker: press point and last pointer position; Text, Number: both corners are
    // the text origin; Magnifier: the enlarged view, normalized.
    ShapeBox box;
    RECT sourceBox = {0, 0, 0, 0};  // Magnifier only: the region shown enlarged
    COLORREF color = kDefaultAnnotationColor;
    int32_t width = 3;              // stroke width in image pixels
    int32_t textSize = 22;          // font height in pixels (Text, Number)
    std::wstring fontFace = L"Segoe UI";
    uint32_t fontWeight = 700;
    bool italic = false;
    uint32_t numberStyle = kNumberFilledCircle;
    uint32_t spotlightShape = kSpotlightRectangle;
    bool feather = false;
    std::wstring text;              // a Text's text, or a Number's decimal digits
    std::vector<POINT> points;      // Pen and Marker: the path, starting with the press point
};

// The box with left <= right and top <= bottom.
inline RECT NormalizedBox(const ShapeBox& box)
{
    RECT r;
    r.left = box.x1 < box.x2 ? box.x1 : box.x2;
    r.right = box.x1 < box.x2 ? box.x2 : box.x1;
    r.top = box.y1 < box.y2 ? box.y1 : box.y2;
    r.bottom = box.y1 < box.y2 ? box.y2 : box.y1;
    return r;
}

// Moves both corners of the box and every point (the Magnifier's source stays).
inline void OffsetShape(AnnotationShape& shape, int32_t dx, int32_t dy)
{
    shape.box.x1 += dx;
    shape.box.x2 += dx;
    shape.box.y1 += dy;
    shape.box.y2 += dy;
    for (POINT& point : shape.points) {
        point.x += dx;
        point.y += dy;
    }
}

}  // namespace annotation
