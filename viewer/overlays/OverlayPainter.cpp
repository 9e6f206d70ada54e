// Drawing of the overlays (see OverlayPainter.h).
#include "viewer/overlays/OverlayPainter.h"

#include <gdiplus.h>

#include <algorithm>

#include "framework/glyphs/Glyphs.h"
#include "framework/vesk/WideFormat.h"

namespace lorva {

namespace {

using Gdiplus::Color;

// Paints the viewer's overlays into a DC that the caller owns, keeping no state between calls.
// Overlays with both shapes and text draw the shapes through GDI+ and then the text over them
// through GDI, with text measured first where a box depends on its size. Rectangles come from the
// layout functions or arrive ready in the scene, so this code decides colours and stacking order.
// GDI+ has to be started before a painter that draws shapes is called. Argb takes the alpha in the
// top byte, then red, green and blue.
Color Argb(uint32_t argb)
{
    return Color(static_cast<Gdiplus::ARGB>(argb));
}

// A COLORREF holds red in its lowest byte and ARGB holds blue there, so the channels are moved one
// by one; a plain cast would swap red and blue. 0x00D47800 becomes red 0x00, green 0x78, blue
// 0xD4.
Color SlotColour(COLORREF colour, BYTE alpha)
{
    return Color(alpha, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// A GDI+ surface over the DC with anti-aliased shapes. It is destroyed before GDI draws text on the
// same DC, so that both draw in the order they were asked.
class Shapes {
public:
    explicit Shapes(HDC dc) : graphics_(dc) { graphics_.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias); }

    void FillRounded(const RECT& r, float radius, Color fill)
    {
        Gdiplus::GraphicsPath path;
        AddRoundedRectPath(path, static_cast<float>(r.left), static_cast<float>(r.top),
                           static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top), radius);
        Gdiplus::SolidBrush brush(fill);
        graphics_.FillPath(&brush, &path);
    }
    void StrokeRounded(const RECT& r, float radius, Color colour, float width)
    {
        Gdiplus::GraphicsPath path;
        AddRoundedRectPath(path, static_cast<float>(r.left), static_cast<float>(r.top),
                           static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top), radius);
        Gdiplus::Pen pen(colour, width);
        graphics_.DrawPath(&pen, &path);
    }
    void FillRect(LONG left, LONG top, LONG right, LONG bottom, Color fill)
    {
        // The crop overlay relies on this: a dimming strip has no or negative size where the crop
        // reaches the image's edge. GDI+ takes a width and a height, not the right and bottom
        // edges.
        if (right <= left || bottom <= top) {
            return;
        }
        Gdiplus::SolidBrush brush(fill);
        graphics_.FillRectangle(&brush, static_cast<INT>(left), static_cast<INT>(top), static_cast<INT>(right - left),
                                static_cast<INT>(bottom - top));
    }
    // An open polyline with round caps and joins.
    void Chevron(const Gdiplus::PointF (&points)[3], Color colour, float width)
    {
        Gdiplus::Pen pen(colour, width);
        pen.SetStartCap(Gdiplus::LineCapRound);
        pen.SetEndCap(Gdiplus::LineCapRound);
        pen.SetLineJoin(Gdiplus::LineJoinRound);
        graphics_.DrawLines(&pen, points, 3);
    }
    // For drawing the helpers don't cover; the reference is good only while this object lives.
    Gdiplus::Graphics& Graphics() { return graphics_; }

private:
    Gdiplus::Graphics graphics_;
};

float CentreX(const RECT& r)
{
    // Dividing by a float keeps the half pixel: edges 0 and 45 give 22.5.
    return (r.left + r.right) / 2.0f;
}
float CentreY(const RECT& r)
{
    return (r.top + r.bottom) / 2.0f;
}

// GDI text in one colour with a transparent background, the DC's state restored afterwards.
class TextScope {
public:
    // The state is saved in the initialiser, before the first change, so the destructor brings
    // back the caller's font, colour and background mode together. A null font keeps the one
    // already selected.
    TextScope(HDC dc, HFONT font, COLORREF colour) : dc_(dc), saved_(SaveDC(dc))
    {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colour);
        if (font != nullptr) {
            SelectObject(dc, font);
        }
    }
    ~TextScope() { RestoreDC(dc_, saved_); }
    TextScope(const TextScope&) = delete;
    TextScope& operator=(const TextScope&) = delete;

    void Colour(COLORREF colour) { SetTextColor(dc_, colour); }
    SIZE Measure(const wchar_t* text) const
    {
        RECT r{0, 0, 0, 0};
        // DT_CALCRECT draws nothing and only sizes the rectangle. The single-line and no-prefix
        // flags match those in Centred, so a box built from this size fits the text, and an "&"
        // counts as a character.
        DrawTextW(dc_, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    void Centred(const wchar_t* text, RECT r, UINT extra = 0) const
    {
        // Vertical centring works only together with DT_SINGLELINE. The rectangle is a copy
        // because DrawTextW takes one it may change.
        DrawTextW(dc_, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | extra);
    }

private:
    HDC dc_;
    int saved_;
};

}  // namespace

void PaintEmptyWindowText(HDC dc, const RECT& view, const std::wstring& text, COLORREF colour,
                          const OverlayStyle& style)
{
    const RECT area = EmptyTextArea(view, style.metrics);
    TextScope scope(dc, style.largeFont != nullptr ? style.largeFont : style.font, colour);
    RECT measured = area;
    // With word breaks, DT_CALCRECT wraps to the area's width and moves the bottom edge. The
    // drawing call below has to keep the same break and prefix flags, or the lines would break
    // differently from the height measured here.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    RECT placed = EmptyTextPlacement(area, measured.bottom - measured.top);
    // Text taller than the area is clipped at the bottom, since EmptyTextPlacement ends the
    // rectangle there.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &placed, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
}

void PaintNavButton(HDC dc, const RECT& rect, bool pointsLeft, bool hot, bool circle, const OverlayStyle& style)
{
    const float width = static_cast<float>(rect.right - rect.left);
    const float height = static_cast<float>(rect.bottom - rect.top);
    const float smaller = std::min(width, height);
    // Half the smaller side turns a square into a circle; otherwise the corners are slightly
    // rounded.
    const float radius = circle ? smaller / 2.0f : static_cast<float>(ScaleMetric(style.metrics, 8));
    // In these three choices hovering changes just the alpha, so the button grows more solid in
    // the same colour: 0x91 to 0xD7 for the fill.
    const uint32_t fill = style.dark ? (hot ? 0xD7202020u : 0x91202020u) : (hot ? 0xD7FAFAFAu : 0x91FAFAFAu);
    const uint32_t border = style.dark ? (hot ? 0xA0FFFFFFu : 0x5AFFFFFFu) : (hot ? 0x82000000u : 0x4B000000u);
    const uint32_t ink = style.dark ? (hot ? 0xFFF5F5F5u : 0xE1F5F5F5u) : (hot ? 0xFF1E1E1Eu : 0xDC1E1E1Eu);
    Shapes shapes(dc);
    shapes.FillRounded(rect, radius, Argb(fill));
    shapes.StrokeRounded(rect, radius, Argb(border), 1.2f);
    const float e = 0.19f * smaller;
    // The sign mirrors the arrow about the centre: 1 puts the tip on the left, -1 on the right.
    const float s = pointsLeft ? 1.0f : -1.0f;
    const float cx = CentreX(rect), cy = CentreY(rect);
    // For a button of 44 pixels `e` is 8.36, so the tip lies 5.4 from the centre, the ends 4.6 on
    // the other side, and the arms reach 8.4 up and down.
    const Gdiplus::PointF points[3] = {{cx + 0.55f * s * e, cy - e}, {cx - 0.65f * s * e, cy}, {cx + 0.55f * s * e, cy + e}};
    shapes.Chevron(points, Argb(ink), 2.2f);
}

void PaintCropOverlay(HDC dc, const CropOverlayScene& scene, const OverlayStyle& style)
{
    const UiMetrics& m = style.metrics;
    const RECT& image = scene.image;
    const LONG l = scene.crop.left, t = scene.crop.top, r = scene.crop.right, b = scene.crop.bottom;
    const LONG w = r - l, h = b - t;
    const CropToolbarGeometry toolbar = CropToolbarLayout(scene.view, m);

    // Two numbers of at most ten digits with " × " and " px" make 26 characters, well within the
    // buffer.
    wchar_t label[64];
    // The numbers come from the scene's own crop size, not from the rectangle drawn, and a
    // negative one shows as 0.
    Vesk::FormatW(label, L"%d \u00D7 %d px", static_cast<int>(std::max(0, scene.cropWidth)),
                  static_cast<int>(std::max(0, scene.cropHeight)));
    SIZE labelSize{};
    {
        // The label's box depends on this size, so the text is measured in its own scope, which
        // ends before the shapes start. The colour is irrelevant because nothing is drawn.
        TextScope measure(dc, style.font, 0);
        labelSize = measure.Measure(label);
    }
    const RECT labelBox = CropLabelBox(scene.crop, labelSize, scene.view, m);

    {
        Shapes shapes(dc);
        // Four strips dim the image around the crop. They must not overlap, since the
        // half-transparent black would show darker there. For an image of 800 by 600 and a crop
        // from (200, 150) to (600, 450), the top and bottom strips take the full width, and the
        // side ones cover 0 to 200 and 600 to 800, between 150 and 450.
        const Color dim = Argb(0x96000000u);
        shapes.FillRect(image.left, image.top, image.right, std::min(t, image.bottom), dim);
        shapes.FillRect(image.left, std::max(b, image.top), image.right, image.bottom, dim);
        shapes.FillRect(image.left, std::max(t, image.top), std::min(l, image.right), std::min(b, image.bottom), dim);
        shapes.FillRect(std::max(r, image.left), std::max(t, image.top), image.right, std::min(b, image.bottom), dim);
        Gdiplus::Graphics& g = shapes.Graphics();
        // In a crop of 24 pixels or less on either side the guide lines are left out.
        if (w > 24 && h > 24) {
            Gdiplus::Pen thirds(Argb(0x6EFFFFFFu), 1.0f);
            for (int i = 1; i <= 2; ++i) {
                // Multiplying before dividing loses less to rounding: a width of 101 puts the
                // second line at 67, where 101 / 3 * 2 would give 66.
                const INT x = static_cast<INT>(l + w * i / 3);
                const INT y = static_cast<INT>(t + h * i / 3);
                g.DrawLine(&thirds, x, static_cast<INT>(t), x, static_cast<INT>(b));
                g.DrawLine(&thirds, static_cast<INT>(l), y, static_cast<INT>(r), y);
            }
        }
        Gdiplus::Pen frame(Argb(0xF5FFFFFFu), 1.5f);
        g.DrawRectangle(&frame, static_cast<INT>(l), static_cast<INT>(t), static_cast<INT>(w), static_cast<INT>(h));
        const LONG k = ScaleMetric(m, 8);
        const LONG mx = (l + r) / 2, my = (t + b) / 2;
        // The corners and the middles of the sides, clockwise from the top left.
        const POINT handles[8] = {{l, t}, {mx, t}, {r, t}, {r, my}, {r, b}, {mx, b}, {l, b}, {l, my}};
        Gdiplus::SolidBrush white(Argb(0xFFFFFFFFu));
        Gdiplus::Pen handleBorder(Argb(0xDC181818u), 1.2f);
        for (const POINT& p : handles) {
            // Moves each square back by half its size, so a handle of 8 pixels spans 4 on either
            // side of its point.
            const INT x = static_cast<INT>(p.x - k / 2), y = static_cast<INT>(p.y - k / 2);
            g.FillRectangle(&white, x, y, static_cast<INT>(k), static_cast<INT>(k));
            g.DrawRectangle(&handleBorder, x, y, static_cast<INT>(k), static_cast<INT>(k));
        }
        // Filled after the handles, so the label stays readable where it meets them.
        shapes.FillRounded(labelBox, static_cast<float>(ScaleMetric(m, 5)), Argb(0xD2181818u));

        const float panelRadius = static_cast<float>(ScaleMetric(m, 10));
        shapes.FillRounded(toolbar.panel, panelRadius, Argb(0xE41E1E1Eu));
        shapes.StrokeRounded(toolbar.panel, panelRadius, Argb(0x6EFFFFFFu), 1.0f);
        const float buttonRadius = static_cast<float>(ScaleMetric(m, 6));
        for (int i = 0; i < 6; ++i) {
            const bool hovered = scene.hoveredButton == i;
            // The order of these tests sets the priority: OK has its accent fill in every state, a
            // chosen aspect keeps its fill even under the pointer, and the rest, Cancel among
            // them, are filled only while hovered. An `aspect` outside 0 to 3 marks none.
            if (i == 4) {
                // The toolbar is dark in both themes, so the accent comes from the dark palette
                // whatever `style.dark` says.
                const COLORREF ok = hovered ? style.darkPalette.accentHover : style.darkPalette.accent;
                shapes.FillRounded(toolbar.buttons[i], buttonRadius, SlotColour(ok, 255));
            } else if (i < 4 && scene.aspect == i) {
                shapes.FillRounded(toolbar.buttons[i], buttonRadius, Argb(0xFF444444u));
            } else if (hovered) {
                shapes.FillRounded(toolbar.buttons[i], buttonRadius, Argb(0xDC383838u));
            }
        }
    }

    // These text colours are greys, with equal bytes, so the COLORREF byte order makes no
    // difference.
    TextScope text(dc, style.font, 0xF5F5F5);
    text.Centred(label, labelBox);
    for (int i = 0; i < 6; ++i) {
        // OK gets dark text because it stands on the accent fill.
        text.Colour(i == 4 ? 0x101010 : 0xF2F2F2);
        if (scene.labels[i] != nullptr) {
            text.Centred(scene.labels[i], toolbar.buttons[i]);
        }
    }
}

void PaintAnimationBar(HDC dc, const AnimBarScene& scene, const OverlayStyle& style)
{
    const AnimBarLayout& layout = scene.layout;
    const UiPalette& palette = style.palette;
    {
        Shapes shapes(dc);
        // Half the height as radius makes the bar's ends semicircles: 18 for a bar 36 high.
        const float barRadius = (layout.bar.bottom - layout.bar.top) / 2.0f;
        shapes.FillRounded(layout.bar, barRadius, SlotColour(palette.surface, style.dark ? 0xD2 : 0xE4));
        shapes.StrokeRounded(layout.bar, barRadius, Argb(style.dark ? 0x6EFFFFFFu : 0x46000000u), 1.0f);
        // Takes the numbers AnimControlHitTest returns. Hovering 1 without a play button, or any
        // other number, gives no highlight.
        const RECT* hoveredRect = scene.hovered == 0   ? &layout.previous
                                  : scene.hovered == 1 ? (layout.hasPlay ? &layout.play : nullptr)
                                  : scene.hovered == 2 ? &layout.next
                                                       : nullptr;
        if (hoveredRect != nullptr) {
            shapes.FillRounded(*hoveredRect, (hoveredRect->bottom - hoveredRect->top) / 2.0f,
                               Argb(style.dark ? 0x37FFFFFFu : 0x1E000000u));
        }
        const Color normal = SlotColour(palette.text, 0xEB);
        const Color hot = SlotColour(palette.accent, 0xFF);

        const float buttonHeight = static_cast<float>(layout.previous.bottom - layout.previous.top);
        const float e = 0.19f * buttonHeight;
        {
            const float cx = CentreX(layout.previous), cy = CentreY(layout.previous);
            const Gdiplus::PointF points[3] = {{cx + 0.5f * e, cy - e}, {cx - 0.6f * e, cy}, {cx + 0.5f * e, cy + e}};
            // A step back that isn't possible is drawn faint even under the pointer, so this test
            // comes before the hover colour.
            const Color ink = !scene.canStepBack ? SlotColour(palette.text, 0x64) : scene.hovered == 0 ? hot : normal;
            shapes.Chevron(points, ink, 1.8f);
        }
        {
            const float cx = CentreX(layout.next), cy = CentreY(layout.next);
            const Gdiplus::PointF points[3] = {{cx - 0.5f * e, cy - e}, {cx + 0.6f * e, cy}, {cx - 0.5f * e, cy + e}};
            shapes.Chevron(points, scene.hovered == 2 ? hot : normal, 1.8f);
        }
        if (layout.hasPlay) {
            // For a button of 28 pixels `q` is 6.16, so the symbol is about 12 high.
            const float q = 0.22f * static_cast<float>(layout.play.bottom - layout.play.top);
            const float cx = CentreX(layout.play), cy = CentreY(layout.play);
            Gdiplus::SolidBrush brush(scene.hovered == 1 ? hot : normal);
            if (scene.playing) {
                // The minimum of 2 pixels keeps the pause bars and the gap between them visible on
                // small buttons; at 28 pixels they are about 2.6 and 2.8 wide.
                const float barWidth = std::max(2.0f, 0.42f * q);
                const float separation = std::max(2.0f, 0.45f * q);
                shapes.Graphics().FillRectangle(&brush, cx - separation / 2 - barWidth, cy - q, barWidth, 2 * q);
                shapes.Graphics().FillRectangle(&brush, cx + separation / 2, cy - q, barWidth, 2 * q);
            } else {
                // The button shows what a click would do, so the triangle appears while playback
                // is stopped.
                const Gdiplus::PointF triangle[3] = {{cx - 0.65f * q, cy - q}, {cx + 0.95f * q, cy}, {cx - 0.65f * q, cy + q}};
                shapes.Graphics().FillPolygon(&brush, triangle, 3);
            }
        }
    }
    wchar_t counter[64];
    if (scene.countKnown) {
        // The index counts from zero, so the first of 24 frames reads "1 / 24". Two 64-bit numbers
        // of up to 20 digits and the separator fit in the buffer.
        Vesk::FormatW(counter, L"%zu / %ju", scene.currentFrame + 1, static_cast<uintmax_t>(scene.frameCount));
    } else {
        Vesk::FormatW(counter, L"%zu / ...", scene.currentFrame + 1);
    }
    TextScope text(dc, style.font, palette.text);
    text.Centred(counter, layout.counter);
}

void PaintToast(HDC dc, const std::wstring& text, const RECT& view, bool barShown, LONG barTop,
                const OverlayStyle& style)
{
    const UiMetrics& m = style.metrics;
    // Covers the measuring as well as the drawing, so the size passed to ToastBox belongs to the
    // font that is used at the end.
    TextScope scope(dc, style.font, style.palette.text);
    const SIZE size = scope.Measure(text.c_str());
    const RECT box = ToastBox(view, size, barShown, barTop, m);
    {
        Shapes shapes(dc);
        const float radius = (box.bottom - box.top) / 2.0f;
        shapes.FillRounded(box, radius, SlotColour(style.palette.surface, style.dark ? 0xE8 : 0xF2));
        shapes.StrokeRounded(box, radius, SlotColour(style.palette.accent, 0xB4), 1.2f);
    }
    // This has to equal the inset that ToastBox adds on both sides, or the text would get less or
    // more room than was measured.
    const int32_t inset = ScaleMetric(m, 14);
    const RECT inner{box.left + inset, box.top, box.right - inset, box.bottom};
    // The ellipsis matters when ToastBox has capped the width: at 96 dpi a text 600 wide in a view
    // 500 wide gets a box of 480 and room for 452, and its end is cut with dots.
    scope.Centred(text.c_str(), inner, DT_END_ELLIPSIS);
}

}  // namespace lorva
