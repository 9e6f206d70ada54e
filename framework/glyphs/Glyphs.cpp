/*
 * Draws icons with GDI+ from coordinates on a 16 by 16 grid. DrawGlyph sets the drawing modes and
 * creates a GlyphPainter, which maps the grid onto the target square, and DrawCode issues the
 * strokes for the requested code. Lines, ellipses, arcs and dots reach the graphics at once, while
 * rounded rectangles and Bezier outlines collect in one path that is stroked when the painter is
 * destroyed. Controls can use the same rounded corners through AddRoundedRectPath, which only
 * extends the caller's path.
 */
#include "framework/glyphs/Glyphs.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace lorva {
namespace {

using Gdiplus::PointF;
using Gdiplus::REAL;

constexpr float kPi = 3.14159265358979f;

// Adds the four corner arcs clockwise from the top left. GDI+ joins each arc to the end of the one
// before with a straight line, which supplies three sides, and CloseFigure supplies the left one.
// The diameter must be positive and no larger than width or height; both callers limit it to the
// shorter side first.
void AddRoundedFigure(Gdiplus::GraphicsPath& path, REAL x, REAL y, REAL width, REAL height, REAL diameter)
{
    const REAL d = diameter;
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    path.AddArc(x + width - d, y, d, d, 270.0f, 90.0f);
    path.AddArc(x + width - d, y + height - d, d, d, 0.0f, 90.0f);
    path.AddArc(x, y + height - d, d, d, 90.0f, 90.0f);
    path.CloseFigure();
}

// Draws in glyph-grid units (16 x 16) mapped onto the target square.
class GlyphPainter {
public:
    // The pen grows with the glyph but stays at least 1.25 wide, so small icons do not fade: at 32
    // pixels the unit is 2 and the pen 2.9, while at 12 pixels the unit is 0.75 and 1.0875 is
    // raised to 1.25.
    GlyphPainter(Gdiplus::Graphics& graphics, float originX, float originY, float unit, COLORREF color, BYTE alpha)
        : graphics_(graphics),
          originX_(originX),
          originY_(originY),
          unit_(unit),
          pen_(Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color)),
               std::max(1.25f, 1.45f * unit)),
          brush_(Gdiplus::Color(alpha, GetRValue(color), GetGValue(color), GetBValue(color)))
    {
        // Many corners are made of separate Line calls, to which the line join does not apply; the
        // round caps are what closes those corners without a notch.
        pen_.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
        pen_.SetLineJoin(Gdiplus::LineJoinRound);
    }

    // Strokes the collected path, so the outlines in it land on top of everything the glyph drew
    // directly. Both the graphics and its drawing modes must still be in place at this point.
    ~GlyphPainter()
    {
        if (path_) {
            graphics_.DrawPath(&pen_, path_.get());
        }
    }

    // P moves and scales a position, whereas U only scales a length. For a 32 pixel glyph centred
    // on (100, 100) the origin is (84, 84) and the unit 2, so P(8, 8) is (100, 100) and U(3) is 6.
    PointF P(float gx, float gy) const { return PointF(originX_ + gx * unit_, originY_ + gy * unit_); }
    float U(float g) const { return g * unit_; }

    void Line(float x1, float y1, float x2, float y2) { graphics_.DrawLine(&pen_, P(x1, y1), P(x2, y2)); }

    // Takes raw grid points and converts them itself, so callers must not pass the result of P.
    // Points after the eighth are dropped; the longest list used here has seven. The line stays
    // open unless the first point is repeated at the end.
    void Polyline(std::initializer_list<PointF> gridPoints)
    {
        PointF points[8];
        int count = 0;
        for (const PointF& g : gridPoints) {
            if (count < 8) {
                points[count++] = P(g.X, g.Y);
            }
        }
        graphics_.DrawLines(&pen_, points, count);
    }

    void Ellipse(float x, float y, float w, float h)
    {
        PointF at = P(x, y);
        graphics_.DrawEllipse(&pen_, at.X, at.Y, U(w), U(h));
    }

    // Takes a centre and radius, unlike Ellipse, which takes the top left corner and size: Dot(8,
    // 10, 0.9) fills a circle 1.8 across whose box starts at (7.1, 9.1).
    void Dot(float x, float y, float r)
    {
        PointF at = P(x - r, y - r);
        graphics_.FillEllipse(&brush_, at.X, at.Y, U(2 * r), U(2 * r));
    }

    // Angles are in degrees, measured clockwise from the positive x axis as GDI+ does; a negative
    // sweep runs anticlockwise.
    void Arc(float x, float y, float w, float h, float start, float sweep)
    {
        PointF at = P(x, y);
        graphics_.DrawArc(&pen_, at.X, at.Y, U(w), U(h), start, sweep);
    }

    void Pie(float x, float y, float w, float h, float start, float sweep)
    {
        PointF at = P(x, y);
        graphics_.FillPie(&brush_, at.X, at.Y, U(w), U(h), start, sweep);
    }

    // Rounded outlines and closed curves share the glyph's one path, stroked when the glyph ends.
    void RoundRect(float x, float y, float w, float h, float r)
    {
        PointF at = P(x, y);
        // Keeps the corner arcs from overlapping when the radius is more than half of the shorter
        // side.
        float d = std::min({U(w), U(2 * r), U(h)});
        AddRoundedFigure(Path(), at.X, at.Y, U(w), U(h), d);
    }

    // Creates the path on first use, so a glyph that never asks for it leaves the destructor
    // nothing to stroke. Points added to it directly must go through P, because the path holds
    // graphics coordinates.
    Gdiplus::GraphicsPath& Path()
    {
        if (!path_) {
            path_ = std::make_unique<Gdiplus::GraphicsPath>();
        }
        return *path_;
    }

private:
    Gdiplus::Graphics& graphics_;
    float originX_;
    float originY_;
    float unit_;
    Gdiplus::Pen pen_;
    Gdiplus::SolidBrush brush_;
    std::unique_ptr<Gdiplus::GraphicsPath> path_;
};

// The outline is one closed figure in the shared path, and each segment starts where the previous
// one ended. The tick is drawn immediately, before the outline is stroked.
void DrawShield(GlyphPainter& g)
{
    Gdiplus::GraphicsPath& path = g.Path();
    path.StartFigure();
    path.AddLine(g.P(8, 2), g.P(13.2f, 4));
    path.AddLine(g.P(13.2f, 4), g.P(13.2f, 8));
    path.AddLine(g.P(13.2f, 8), g.P(13.2f, 10.8f));
    path.AddBezier(g.P(13.2f, 10.8f), g.P(11, 12.8f), g.P(8, 14), g.P(8, 14));
    path.AddBezier(g.P(8, 14), g.P(5, 12.8f), g.P(2.8f, 10.8f), g.P(2.8f, 8));
    path.AddLine(g.P(2.8f, 8), g.P(2.8f, 4));
    path.CloseFigure();
    g.Polyline({{5.6f, 8.1f}, {7.3f, 9.8f}, {10.6f, 6.3f}});
}

// Each side of the star is a Bezier whose two control points coincide near the middle, which pulls
// the side inwards and leaves four sharp tips. The two lines at the end form the small plus at the
// upper right.
void DrawSparkle(GlyphPainter& g)
{
    Gdiplus::GraphicsPath& path = g.Path();
    path.StartFigure();
    path.AddBezier(g.P(7.2f, 2.6f), g.P(7.6f, 7.2f), g.P(7.6f, 7.2f), g.P(12.2f, 8));
    path.AddBezier(g.P(12.2f, 8), g.P(7.6f, 8.8f), g.P(7.6f, 8.8f), g.P(7.2f, 13.4f));
    path.AddBezier(g.P(7.2f, 13.4f), g.P(6.8f, 8.8f), g.P(6.8f, 8.8f), g.P(2.2f, 8));
    path.AddBezier(g.P(2.2f, 8), g.P(6.8f, 7.2f), g.P(6.8f, 7.2f), g.P(7.2f, 2.6f));
    path.CloseFigure();
    g.Line(12.4f, 2.4f, 12.4f, 5);
    g.Line(11.1f, 3.7f, 13.7f, 3.7f);
}

// Everything is centred on (8, 8): a hub of radius 2.4, a ring of radius 4.4, and six teeth from
// radius 4.2 to 5.9, which therefore cross the ring. For i = 1 the angle is 60 degrees, and the
// tooth runs from about (10.1, 11.64) to (10.95, 13.11).
void DrawGear(GlyphPainter& g)
{
    g.Ellipse(5.6f, 5.6f, 4.8f, 4.8f);
    for (int i = 0; i < 6; ++i) {
        float angle = static_cast<float>(i) * 60.0f * kPi / 180.0f;
        float c = std::cos(angle);
        float s = std::sin(angle);
        g.Line(8 + 4.2f * c, 8 + 4.2f * s, 8 + 5.9f * c, 8 + 5.9f * s);
    }
    g.Ellipse(3.6f, 3.6f, 8.8f, 8.8f);
}

// Callers choose glyphs by these numbers, so they must keep their meaning. A new glyph needs a
// case here and a higher kGlyphCount, because DrawGlyph turns away codes above that count.
void DrawCode(GlyphPainter& g, int code)
{
    switch (code) {
    case 1:  // View: a picture
        g.RoundRect(2, 3, 12, 10, 1.8f);
        g.Polyline({{2.6f, 11.6f}, {6, 8}, {8.6f, 10.5f}, {11.2f, 7.4f}});
        g.Line(11.2f, 7.4f, 13.4f, 10.2f);
        g.Dot(5.4f, 5.7f, 1);
        break;
    case 2:  // General: sliders
        // Each track is split around its knob: this one stops at 8.2 and resumes at 11.8, leaving
        // room for the circle from 8.4 to 11.4, whose hollow middle would otherwise show the line.
        g.Line(2.2f, 4, 8.2f, 4);
        g.Line(11.8f, 4, 13.8f, 4);
        g.Ellipse(8.4f, 2.5f, 3, 3);
        g.Line(2.2f, 8, 4.2f, 8);
        g.Line(7.8f, 8, 13.8f, 8);
        g.Ellipse(4.4f, 6.5f, 3, 3);
        g.Line(2.2f, 12, 8.8f, 12);
        g.Line(12.4f, 12, 13.8f, 12);
        g.Ellipse(9, 10.5f, 3, 3);
        break;
    case 3:  // Toolbar: a window with a button row
        g.RoundRect(2, 3, 12, 10, 1.8f);
        g.Line(2.2f, 7.2f, 13.8f, 7.2f);
        g.Dot(4.6f, 5.1f, 0.85f);
        g.Dot(7.6f, 5.1f, 0.85f);
        g.Dot(10.6f, 5.1f, 0.85f);
        break;
    case 4:  // Association: a document
        g.Polyline({{3.2f, 2.2f}, {9.5f, 2.2f}, {12.8f, 5.5f}, {12.8f, 13.8f}, {3.2f, 13.8f}, {3.2f, 2.2f}});
        g.Line(9.5f, 2.2f, 9.5f, 5.5f);
        g.Line(9.5f, 5.5f, 12.8f, 5.5f);
        g.Line(5.4f, 8.6f, 10.4f, 8.6f);
        g.Line(5.4f, 11.2f, 8.8f, 11.2f);
        break;
    case 5:  // File Explorer: a folder
        g.Polyline({{2, 4}, {6.2f, 4}, {7.6f, 5.6f}, {14, 5.6f}, {14, 12.6f}, {2, 12.6f}, {2, 4}});
        break;
    case 6:  // Privacy: a shield with a tick
        DrawShield(g);
        break;
    case 7:  // Miscellaneous: four tiles
        // Each rounded figure is closed as it is added, so the four tiles share one path without
        // lines connecting them.
        g.RoundRect(2.4f, 2.4f, 4.6f, 4.6f, 1.1f);
        g.RoundRect(9, 2.4f, 4.6f, 4.6f, 1.1f);
        g.RoundRect(2.4f, 9, 4.6f, 4.6f, 1.1f);
        g.RoundRect(9, 9, 4.6f, 4.6f, 1.1f);
        break;
    case 8:  // Filmstrip
        g.RoundRect(2, 2.6f, 12, 10.8f, 1.6f);
        g.Line(2.2f, 9.8f, 13.8f, 9.8f);
        g.Line(6, 9.8f, 6, 13.2f);
        g.Line(10, 9.8f, 10, 13.2f);
        break;
    case 9:  // Open File Location: a folder with an arrow
        g.Polyline({{2, 4}, {6, 4}, {7.4f, 5.6f}, {13.8f, 5.6f}, {13.8f, 12.6f}, {2, 12.6f}, {2, 4}});
        g.Line(6.5f, 10.4f, 10.5f, 7.6f);
        g.Line(8.2f, 7.5f, 10.6f, 7.5f);
        g.Line(10.6f, 7.5f, 10.6f, 9.8f);
        break;
    case 10:  // Actual Size: 1:1
        g.Line(3.8f, 4.5f, 3.8f, 11.5f);
        g.Line(2.5f, 5.7f, 3.8f, 4.5f);
        g.Line(2.6f, 11.5f, 5, 11.5f);
        g.Dot(8, 6.2f, 0.9f);
        g.Dot(8, 10, 0.9f);
        g.Line(12.2f, 4.5f, 12.2f, 11.5f);
        g.Line(10.9f, 5.7f, 12.2f, 4.5f);
        g.Line(11, 11.5f, 13.4f, 11.5f);
        break;
    case 11:  // Fit to Window: corners around a box
        g.Line(2.4f, 5.4f, 2.4f, 2.4f);
        g.Line(2.4f, 2.4f, 5.4f, 2.4f);
        g.Line(10.6f, 2.4f, 13.6f, 2.4f);
        g.Line(13.6f, 2.4f, 13.6f, 5.4f);
        g.Line(2.4f, 10.6f, 2.4f, 13.6f);
        g.Line(2.4f, 13.6f, 5.4f, 13.6f);
        g.Line(10.6f, 13.6f, 13.6f, 13.6f);
        g.Line(13.6f, 13.6f, 13.6f, 10.6f);
        g.RoundRect(5.5f, 5.5f, 5, 5, 0.9f);
        break;
    case 12:  // Zoom In
        // The lens is centred on (6.8, 6.8) with radius 4.3, so the plus crosses at its centre. On
        // the diagonal the rim lies near (9.84, 9.84), and the handle starts just beyond it.
        g.Ellipse(2.5f, 2.5f, 8.6f, 8.6f);
        g.Line(10, 10, 13.6f, 13.6f);
        g.Line(6.8f, 4.8f, 6.8f, 8.8f);
        g.Line(4.8f, 6.8f, 8.8f, 6.8f);
        break;
    case 13:  // Zoom Out
        g.Ellipse(2.5f, 2.5f, 8.6f, 8.6f);
        g.Line(10, 10, 13.6f, 13.6f);
        g.Line(4.8f, 6.8f, 8.8f, 6.8f);
        break;
    case 14:  // Previous
        g.Polyline({{10.2f, 3.2f}, {5.2f, 8}, {10.2f, 12.8f}});
        break;
    case 15:  // Next
        g.Polyline({{5.8f, 3.2f}, {10.8f, 8}, {5.8f, 12.8f}});
        break;
    case 16:  // Rotate Left
        // The arc ends at 140 - 275 = -135 degrees. With centre (8, 8.2) and radius 4.8 that is
        // about (4.6, 4.8), the point from which both arrowhead lines start; changing the arc
        // means moving them too.
        g.Arc(3.2f, 3.4f, 9.6f, 9.6f, 140, -275);
        g.Line(4.6f, 4.8f, 4.4f, 2.1f);
        g.Line(4.6f, 4.8f, 7.3f, 5.7f);
        break;
    case 17:  // Rotate Right
        // Mirror image of Rotate Left about x = 8: the arc ends at 40 + 275 = 315 degrees, about
        // (11.4, 4.8).
        g.Arc(3.2f, 3.4f, 9.6f, 9.6f, 40, 275);
        g.Line(11.4f, 4.8f, 11.6f, 2.1f);
        g.Line(11.4f, 4.8f, 8.7f, 5.7f);
        break;
    case 18:  // Delete: a bin
        g.Line(2.8f, 4.4f, 13.2f, 4.4f);
        g.Line(6, 4.4f, 6.5f, 2.6f);
        g.Line(6.5f, 2.6f, 9.5f, 2.6f);
        g.Line(9.5f, 2.6f, 10, 4.4f);
        g.Polyline({{4.2f, 4.4f}, {4.9f, 13.4f}, {11.1f, 13.4f}, {11.8f, 4.4f}});
        g.Line(6.8f, 6.8f, 6.9f, 11.2f);
        g.Line(9.2f, 6.8f, 9.1f, 11.2f);
        break;
    case 19:  // Resize: a box with a diagonal double arrow
        g.RoundRect(2.4f, 2.4f, 11.2f, 11.2f, 1.5f);
        g.Line(5.4f, 10.6f, 10.6f, 5.4f);
        g.Line(7.8f, 5.4f, 10.6f, 5.4f);
        g.Line(10.6f, 5.4f, 10.6f, 8.2f);
        g.Line(5.4f, 7.8f, 5.4f, 10.6f);
        g.Line(5.4f, 10.6f, 8.2f, 10.6f);
        break;
    case 20:  // Enhance View: a sparkle
        DrawSparkle(g);
        break;
    case 21:  // Settings: a gear
        DrawGear(g);
        break;
    case 22:  // Full Screen: outward corners
        g.Line(2.4f, 5.8f, 2.4f, 2.4f);
        g.Line(2.4f, 2.4f, 5.8f, 2.4f);
        g.Line(10.2f, 2.4f, 13.6f, 2.4f);
        g.Line(13.6f, 2.4f, 13.6f, 5.8f);
        g.Line(2.4f, 10.2f, 2.4f, 13.6f);
        g.Line(2.4f, 13.6f, 5.8f, 13.6f);
        g.Line(10.2f, 13.6f, 13.6f, 13.6f);
        g.Line(13.6f, 13.6f, 13.6f, 10.2f);
        break;
    case 23:  // Exit Full Screen: inward corners
        g.Line(5.8f, 2.4f, 5.8f, 5.8f);
        g.Line(5.8f, 5.8f, 2.4f, 5.8f);
        g.Line(10.2f, 2.4f, 10.2f, 5.8f);
        g.Line(10.2f, 5.8f, 13.6f, 5.8f);
        g.Line(2.4f, 10.2f, 5.8f, 10.2f);
        g.Line(5.8f, 10.2f, 5.8f, 13.6f);
        g.Line(13.6f, 10.2f, 10.2f, 10.2f);
        g.Line(10.2f, 10.2f, 10.2f, 13.6f);
        break;
    case 24:  // Color Theme: a half-filled circle
        g.Ellipse(2.6f, 2.6f, 10.8f, 10.8f);
        // Starts at the top and sweeps clockwise through the right half. The 0.2 inset keeps the
        // fill inside the ring's stroke.
        g.Pie(2.8f, 2.8f, 10.4f, 10.4f, -90, 180);
        break;
    case 25:  // Search by Date Taken: a calendar
        g.RoundRect(2.4f, 3.6f, 11.2f, 10, 1.5f);
        g.Line(2.6f, 6.8f, 13.4f, 6.8f);
        g.Line(5.4f, 2.2f, 5.4f, 4.6f);
        g.Line(10.6f, 2.2f, 10.6f, 4.6f);
        g.Dot(5.6f, 9.4f, 0.85f);
        g.Dot(8, 9.4f, 0.85f);
        g.Dot(10.4f, 9.4f, 0.85f);
        g.Dot(5.6f, 11.6f, 0.85f);
        g.Dot(8, 11.6f, 0.85f);
        break;
    case 26:  // Update Available: a circular arrow
        // A sweep of 290 degrees from the upper right leaves a 70 degree opening at the top, with
        // the arrowhead beside the arc's starting end.
        g.Arc(3, 3, 10, 10, -45, 290);
        g.Line(11.4f, 3, 12.8f, 5.2f);
        g.Line(12.8f, 5.2f, 10.2f, 5.4f);
        break;
    case 27:  // Crop
        g.Line(4.6f, 2.2f, 4.6f, 11.4f);
        g.Line(4.6f, 11.4f, 13.8f, 11.4f);
        g.Line(2.2f, 4.6f, 11.4f, 4.6f);
        g.Line(11.4f, 4.6f, 11.4f, 13.8f);
        break;
    default:
        break;
    }
}

// Puts the caller's smoothing and pixel-offset modes back however the drawing ends.
class GraphicsModesKeeper {
public:
    // Reads the modes when constructed, so it has to be created before they are changed.
    explicit GraphicsModesKeeper(Gdiplus::Graphics& graphics)
        : graphics_(graphics), smoothing_(graphics.GetSmoothingMode()), pixelOffset_(graphics.GetPixelOffsetMode())
    {
    }
    ~GraphicsModesKeeper()
    {
        graphics_.SetSmoothingMode(smoothing_);
        graphics_.SetPixelOffsetMode(pixelOffset_);
    }

private:
    Gdiplus::Graphics& graphics_;
    Gdiplus::SmoothingMode smoothing_;
    Gdiplus::PixelOffsetMode pixelOffset_;
};

}  // namespace

void AddRoundedRectPath(Gdiplus::GraphicsPath& path, float x, float y, float width, float height, float radius)
{
    // Limiting the diameter to the shorter side turns an oversized radius into half-round ends: a
    // 40 by 20 rectangle with radius 15 gets a diameter of 20, not 30. A zero or negative radius
    // takes the plain rectangle below.
    float d = std::min({width, 2.0f * radius, height});
    if (d <= 0.5f) {
        path.AddRectangle(Gdiplus::RectF(x, y, width, height));
        return;
    }
    AddRoundedFigure(path, x, y, width, height, d);
}

void DrawGlyph(Gdiplus::Graphics& graphics, int code, float centerX, float centerY, float sizePx, COLORREF color,
               BYTE alpha)
{
    if (code == 0 || sizePx <= 1.0f) {
        return;
    }
    // Declared before the painter and so destroyed after it: the painter's destructor strokes its
    // path while anti-aliasing is still on, and only then do the caller's modes return.
    GraphicsModesKeeper modes(graphics);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
    if (code < 1 || code > kGlyphCount) {
        return;
    }
    // A 24 pixel glyph has a unit of 1.5, and centred on x = 100 its left edge is at 88.
    const float unit = sizePx / 16.0f;
    GlyphPainter painter(graphics, centerX - sizePx / 2.0f, centerY - sizePx / 2.0f, unit, color, alpha);
    DrawCode(painter, code);
}

}  // namespace lorva
