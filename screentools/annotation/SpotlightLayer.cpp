// The Spotlights: one dimming layer (black at 140/255) over the picture with a clear window for each
// spotlight, composed in strips of at most 64 rows so that the buffer stays small whatever the size of
// the selection, and blended in device pixels so that the edges stay sharp at every zoom.
#include "screentools/annotation/ShapeRenderer.h"

#include <algorithm>
#include <cmath>

namespace annotation::render_detail {
namespace {

// Positions are device pixels. The half sizes rx and ry are nonzero for every stored spot, because
// the drawing loop divides by them.
struct Spot {
    double cx, cy, rx, ry;
    bool ellipse, feather;
    RECT box;
};

// A mapping mode can flip an axis, so the converted corners are sorted again; IntersectRect would
// take an inverted rectangle for an empty one.
RECT ToDeviceRect(HDC dc, long x1, long y1, long x2, long y2)
{
    POINT corners[2] = {{x1, y1}, {x2, y2}};
    LPtoDP(dc, corners, 2);
    return RECT{std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

}  // namespace

// nx and ny are distances from the centre as fractions of the half sizes, already made
// non-negative by the caller: 0 is the centre, 1 the edge. The result runs from 1 (clear) to 0
// (fully dimmed).
double SpotlightClearness(double nx, double ny, bool ellipse, bool feather, double minHalfSize)
{
    const double s = ellipse ? std::sqrt(nx * nx + ny * ny) : std::max(nx, ny);
    if (s >= 1.0) {
        return 0.0;
    }
    if (feather) {
        // The feather is a smoothstep over the outer 30 percent: up to s = 0.7 the window is fully
        // clear, and s = 0.85 gives t = 0.5 and a clearness of 0.5.
        const double t = std::clamp((s - 0.7) / 0.3, 0.0, 1.0);
        return 1.0 - (3.0 - 2.0 * t) * t * t;
    }
    // Without feather the edge fades over about one pixel: with a half size of 50, s = 0.99 gives
    // 0.5 and anything up to 0.98 is clear.
    return std::min(1.0, (1.0 - s) * minHalfSize);
}

bool DrawSpotlights(HDC target, const std::vector<const AnnotationShape*>& spotlights, SIZE extent)
{
    RECT area = ToDeviceRect(target, 0, 0, extent.cx, extent.cy);
    RECT clip;
    if (GetClipBox(target, &clip) == ERROR) {
        return true;
    }
    // GetClipBox answers in logical units, so the clip has to go through the same conversion as
    // the picture before the two can be intersected.
    const RECT deviceClip = ToDeviceRect(target, clip.left, clip.top, clip.right, clip.bottom);
    // Nothing visible counts as success; false is left for a buffer that could not be made or a
    // blend that failed.
    if (!IntersectRect(&area, &area, &deviceClip)) {
        return true;
    }

    std::vector<Spot> spots;
    for (const AnnotationShape* shape : spotlights) {
        POINT corners[2] = {{shape->box.x1, shape->box.y1}, {shape->box.x2, shape->box.y2}};
        // The spots must be converted here, while the target still has its own mapping; further
        // down it is switched to plain device pixels.
        LPtoDP(target, corners, 2);
        Spot spot;
        spot.cx = (corners[0].x + corners[1].x) / 2.0;
        spot.cy = (corners[0].y + corners[1].y) / 2.0;
        spot.rx = std::abs(corners[1].x - corners[0].x) / 2.0;
        spot.ry = std::abs(corners[1].y - corners[0].y) / 2.0;
        // A spot without width or height opens no window and would cause a division by zero below.
        // The dimming itself is still drawn.
        if (spot.rx == 0.0 || spot.ry == 0.0) {
            continue;
        }
        spot.ellipse = shape->spotlightShape == kSpotlightEllipse;
        spot.feather = shape->feather;
        spot.box = RECT{static_cast<long>(std::floor(spot.cx - spot.rx)), static_cast<long>(std::floor(spot.cy - spot.ry)),
                        static_cast<long>(std::ceil(spot.cx + spot.rx)), static_cast<long>(std::ceil(spot.cy + spot.ry))};
        spots.push_back(spot);
    }

    const int width = area.right - area.left;
    const int stripRows = std::min<int>(kSpotlightStripRows, area.bottom - area.top);
    lorva::DibSection strip(width, stripRows);
    lorva::MemoryDc stripDc(target);
    if (!strip || !stripDc) {
        return false;
    }
    lorva::SelectedObject selected(stripDc.Get(), strip.Get());
    lorva::SavedDcState saved(target);
    SetMapMode(target, MM_TEXT);
    SetViewportOrgEx(target, 0, 0, nullptr);
    SetWindowOrgEx(target, 0, 0, nullptr);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Black has colour bytes of 0 at any alpha, so the pixels are correctly premultiplied by
    // setting the top byte alone.
    constexpr uint32_t kDimmed = static_cast<uint32_t>(kSpotlightDimAlpha) << 24;

    for (long top = area.top; top < area.bottom; top += stripRows) {
        // The last strip may be shorter: 150 rows are drawn as 64, 64 and 22.
        const int rows = static_cast<int>(std::min<long>(stripRows, area.bottom - top));
        // GDI may batch calls, so the previous strip's blend has to be finished before its pixels
        // are overwritten directly.
        GdiFlush();
        for (int y = 0; y < rows; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(strip.Row(y));
            std::fill(row, row + width, kDimmed);
        }
        const RECT band = {area.left, top, area.right, top + rows};
        for (const Spot& spot : spots) {
            RECT part;
            if (!IntersectRect(&part, &spot.box, &band)) {
                continue;
            }
            // A plain rectangle ends on whole device pixels and needs no partial coverage, so its
            // part of the strip is simply cleared.
            if (!spot.ellipse && !spot.feather) {
                for (long y = part.top; y < part.bottom; ++y) {
                    uint32_t* row = reinterpret_cast<uint32_t*>(strip.Row(y - top));
                    std::fill(row + (part.left - area.left), row + (part.right - area.left), 0u);
                }
                continue;
            }
            const double minHalf = std::min(spot.rx, spot.ry);
            for (long y = part.top; y < part.bottom; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(strip.Row(y - top));
                // The 0.5 measures from the pixel's centre, which keeps the window symmetrical
                // about the spot's centre.
                const double ny = std::abs(y + 0.5 - spot.cy) / spot.ry;
                for (long x = part.left; x < part.right; ++x) {
                    uint32_t& pixel = row[x - area.left];
                    const uint32_t alpha = pixel >> 24;
                    if (alpha == 0) {
                        continue;
                    }
                    const double nx = std::abs(x + 0.5 - spot.cx) / spot.rx;
                    const double u = SpotlightClearness(nx, ny, spot.ellipse, spot.feather, minHalf);
                    if (u <= 0.0) {
                        continue;
                    }
                    const uint32_t value = static_cast<uint32_t>(std::floor((1.0 - u) * kSpotlightDimAlpha + 0.5));
                    // The lower alpha wins, so overlapping spots merge into one window and their
                    // order does not matter. A clearness of 0.25 gives 105, which replaces 140 but
                    // not a 60 left by another spot.
                    if (value < alpha) {
                        pixel = value << 24;
                    }
                }
            }
        }
        // A failure here can leave earlier strips already blended onto the target.
        if (!AlphaBlend(target, area.left, top, width, rows, stripDc.Get(), 0, 0, width, rows, blend)) {
            return false;
        }
    }
    return true;
}

}  // namespace annotation::render_detail
