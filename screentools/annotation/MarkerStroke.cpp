// The Marker: a translucent stroke at most 85/255 opaque, whose pixels take the largest coverage of
// any of its segments, so that a stroke crossing itself does not get darker; edges antialiased.
#include "screentools/annotation/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

namespace annotation::render_detail {
namespace {

// Endpoints are doubles in the drawing's own coordinates, so the distance arithmetic needs no
// conversions.
struct Segment {
    double ax, ay, bx, by;
};

// Projects the point onto the segment's line and clamps the foot to the two ends, which gives the
// stroke round caps and joints. For (0,0)-(10,0) and the point (13,4), t is 1.3, clamped to 1, and
// the distance is 5.
double DistanceToSegment(double px, double py, const Segment& s)
{
    const double dx = s.bx - s.ax;
    const double dy = s.by - s.ay;
    const double length2 = dx * dx + dy * dy;
    double t = 0.0;
    // A zero-length segment would divide by zero; t then stays 0 and the distance is taken to its
    // first end.
    if (length2 > 0.0) {
        t = ((px - s.ax) * dx + (py - s.ay) * dy) / length2;
        t = std::clamp(t, 0.0, 1.0);
    }
    const double cx = s.ax + t * dx - px;
    const double cy = s.ay + t * dy - py;
    return std::sqrt(cx * cx + cy * cy);
}

}  // namespace

// Returns true when there is nothing to draw as well as after a successful blend; false means that
// the buffer, its DC or the blend failed.
bool DrawMarker(HDC target, const AnnotationShape& shape, const SIZE* sourceSize)
{
    const int width = std::max(shape.width, 1);
    const double radius = width / 2.0;
    const RECT box = NormalizedBox(shape.box);
    long left = box.left;
    long top = box.top;
    long right = box.right;
    long bottom = box.bottom;
    // The box holds only the start and end of the stroke, so the points between them may lie
    // outside it and have to widen the bounds.
    for (const POINT& p : shape.points) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    RECT bounds = {left - width, top - width, right + width + 1, bottom + width + 1};
    if (sourceSize != nullptr) {
        const RECT limit = {0, 0, sourceSize->cx, sourceSize->cy};
        if (!IntersectRect(&bounds, &bounds, &limit)) {
            return true;
        }
    }
    if (IsRectEmpty(&bounds)) {
        return true;
    }

    std::vector<Segment> segments;
    // The path runs from (x1, y1) through the points to (x2, y2). It uses the raw box because
    // normalizing could swap the ends. Repeated positions are skipped, so a stroke that never
    // moves leaves no segments.
    POINT previous = {shape.box.x1, shape.box.y1};
    for (const POINT& p : shape.points) {
        if (p.x == previous.x && p.y == previous.y) {
            continue;
        }
        segments.push_back({static_cast<double>(previous.x), static_cast<double>(previous.y),
                            static_cast<double>(p.x), static_cast<double>(p.y)});
        previous = p;
    }
    if (shape.box.x2 != previous.x || shape.box.y2 != previous.y) {
        segments.push_back({static_cast<double>(previous.x), static_cast<double>(previous.y),
                            static_cast<double>(shape.box.x2), static_cast<double>(shape.box.y2)});
    }
    if (segments.empty()) {
        return true;
    }

    const int bufferWidth = bounds.right - bounds.left;
    const int bufferHeight = bounds.bottom - bounds.top;
    lorva::DibSection buffer(bufferWidth, bufferHeight);
    lorva::MemoryDc bufferDc(target);
    if (!buffer || !bufferDc) {
        return false;
    }
    // Coverage reaches zero at radius + 0.5, so this limit skips no pixel that would be visible.
    const double reach = radius + 1.0;
    for (const Segment& s : segments) {
        // Only the pixels within reach of the segment.
        const long x0 = std::max<long>(bounds.left, static_cast<long>(std::floor(std::min(s.ax, s.bx) - reach)));
        const long x1 = std::min<long>(bounds.right, static_cast<long>(std::ceil(std::max(s.ax, s.bx) + reach)));
        const long y0 = std::max<long>(bounds.top, static_cast<long>(std::floor(std::min(s.ay, s.by) - reach)));
        const long y1 = std::min<long>(bounds.bottom, static_cast<long>(std::ceil(std::max(s.ay, s.by) + reach)));
        for (long y = y0; y < y1; ++y) {
            uint8_t* row = buffer.Row(y - bounds.top);
            for (long x = x0; x < x1; ++x) {
                const double d = DistanceToSegment(x + 0.5, y + 0.5, s);
                if (d > reach) {
                    continue;
                }
                // Fades over one pixel centred on the stroke's edge. At width 10, a distance of
                // 4.5 gives full coverage, 5 gives half (alpha 43 of 85) and 5.5 gives none.
                const double coverage = std::clamp(radius + 0.5 - d, 0.0, 1.0);
                const int alpha = static_cast<int>(std::floor(coverage * kMarkerMaxAlpha + 0.5));
                // The alpha byte itself keeps the maximum so far, which requires the buffer to
                // start at zero alpha.
                uint8_t& a = row[(x - bounds.left) * 4 + 3];
                if (alpha > a) {
                    a = static_cast<uint8_t>(alpha);
                }
            }
        }
    }
    // AlphaBlend with AC_SRC_ALPHA expects premultiplied colour in blue, green, red order. This
    // pass must follow all segments because it needs the final alpha: a channel of 255 at alpha 85
    // becomes 85.
    const int red = GetRValue(shape.color);
    const int green = GetGValue(shape.color);
    const int blue = GetBValue(shape.color);
    for (int y = 0; y < bufferHeight; ++y) {
        uint8_t* p = buffer.Row(y);
        for (int x = 0; x < bufferWidth; ++x, p += 4) {
            const int a = p[3];
            p[0] = static_cast<uint8_t>(blue * a / 255);
            p[1] = static_cast<uint8_t>(green * a / 255);
            p[2] = static_cast<uint8_t>(red * a / 255);
        }
    }
    lorva::SelectedObject selected(bufferDc.Get(), buffer.Get());
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(target, bounds.left, bounds.top, bufferWidth, bufferHeight, bufferDc.Get(), 0, 0, bufferWidth,
                      bufferHeight, blend) != FALSE;
}

}  // namespace annotation::render_detail
