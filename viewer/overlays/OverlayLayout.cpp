// Where the overlays go (see OverlayLayout.h).
#include "viewer/overlays/OverlayLayout.h"

#include <algorithm>
#include <cmath>

namespace lorva {

namespace {

// Computes overlay rectangles from a view and the scaled metrics; nothing is kept between calls,
// so equal arguments give equal rectangles. Some functions work in sequence: text is wrapped to
// the width of EmptyTextArea, and its measured height then goes to EmptyTextPlacement;
// AnimControlLayout fills the layout that AnimControlHitTest reads. The label and toast boxes need
// text measured beforehand in the font that will draw it. Inside counts the left and top edges as
// in and the right and bottom ones as out, so rectangles that merely touch don't share a point.
bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

RECT EmptyTextArea(const RECT& view, const UiMetrics& metrics)
{
    const int32_t m = ScaleMetric(metrics, 32);
    RECT area = view;
    // The test keeps the width positive: at 96 dpi a view 65 wide leaves 1 pixel, and one 64 wide
    // is not narrowed.
    if (view.right - view.left > 2 * m) {
        area.left += m;
        area.right -= m;
    }
    return area;
}

RECT EmptyTextPlacement(const RECT& area, int32_t textHeight)
{
    RECT placed = area;
    // In an area from 0 to 100, a text 40 high goes from 30 to 70. One 140 high would start at
    // -20, so it starts at 0 and ends at 100.
    placed.top = area.top + std::max<LONG>(0, (area.bottom - area.top - textHeight) / 2);
    placed.bottom = std::min<LONG>(area.bottom, placed.top + textHeight);
    return placed;
}

NavButtons NavButtonRects(const RECT& view, const UiMetrics& metrics)
{
    const int32_t d = ScaleMetric(metrics, 44);
    const int32_t m = ScaleMetric(metrics, 18);
    const int32_t cy = (view.top + view.bottom) / 2;
    const int32_t half = d / 2;
    NavButtons buttons;
    // At 96 dpi a view of 800 by 600 gives a left button from 18 to 62 and a right one from 738 to
    // 782, both from 278 to 322 vertically.
    buttons.left = RECT{view.left + m, cy - half, view.left + m + d, cy + half};
    buttons.right = RECT{view.right - m - d, cy - half, view.right - m, cy + half};
    return buttons;
}

bool WideFrameCounter(bool streamAttached, uint64_t frameCount, size_t currentFrame)
{
    // The index counts from zero and is painted plus one, so 998 still shows "999" and 999 needs a
    // fourth digit.
    return streamAttached || frameCount >= 1000 || currentFrame > 998;
}

AnimBarLayout AnimControlLayout(const RECT& view, bool wideCounter, bool animating, const UiMetrics& metrics)
{
    const int32_t h = ScaleMetric(metrics, 36);
    const int32_t b = ScaleMetric(metrics, 28);
    const int32_t p = ScaleMetric(metrics, 8);
    const int32_t g = ScaleMetric(metrics, 4);
    const int32_t n = ScaleMetric(metrics, wideCounter ? 96 : 66);
    // At 96 dpi with the narrow counter this is 182 with the play button (84 + 8 + 66 + 10 + 6 +
    // 8) and 146 without it (72 + 66 + 8). The positions below are built from the same parts, so a
    // changed gap has to be changed here too.
    const int32_t w = animating ? 3 * b + 2 * g + n + ScaleMetric(metrics, 10) + ScaleMetric(metrics, 6) + p
                                : 2 * (b + p) + n + ScaleMetric(metrics, 8);
    AnimBarLayout layout;
    layout.hasPlay = animating;
    layout.bar.left = (view.left + view.right) / 2 - w / 2;
    layout.bar.right = layout.bar.left + w;
    layout.bar.bottom = view.bottom - ScaleMetric(metrics, 16);
    layout.bar.top = layout.bar.bottom - h;
    const int32_t top = layout.bar.top + (h - b) / 2;
    auto button = [&](int32_t left) { return RECT{left, top, left + b, top + b}; };
    layout.previous = button(layout.bar.left + p);
    if (animating) {
        // At 96 dpi, counted from the bar's left, the buttons start at 8, 40 and 72, and the
        // counter runs from 106 to 170.
        layout.play = button(layout.previous.left + b + g);
        layout.next = button(layout.play.left + b + g);
        layout.counter = RECT{layout.next.right + ScaleMetric(metrics, 6), layout.bar.top,
                              layout.bar.right - ScaleMetric(metrics, 12), layout.bar.bottom};
    } else {
        // Placed from the bar's right end, which leaves the counter exactly `n` wide at 96 dpi:
        // from 40 to 106.
        layout.next = button(layout.bar.left + w - p - b);
        layout.counter = RECT{layout.previous.right + ScaleMetric(metrics, 4), layout.bar.top,
                              layout.next.left - ScaleMetric(metrics, 4), layout.bar.bottom};
    }
    return layout;
}

// PaintAnimationBar compares `scene.hovered` with these same numbers. A point in the gaps or on
// the counter gives -1.
int AnimControlHitTest(const AnimBarLayout& layout, POINT point)
{
    if (Inside(layout.previous, point)) {
        return 0;
    }
    if (layout.hasPlay && Inside(layout.play, point)) {
        return 1;
    }
    if (Inside(layout.next, point)) {
        return 2;
    }
    return -1;
}

RECT CropScreenRect(const RECT& crop, double zoom, POINT pan)
{
    // The pan is in screen pixels and is added after the zoomed edge is rounded: edge 3 at zoom
    // 1.5 is 4.5, rounded to 5, and a pan of 10 makes it 15.
    return RECT{static_cast<LONG>(std::lround(crop.left * zoom)) + pan.x,
                static_cast<LONG>(std::lround(crop.top * zoom)) + pan.y,
                static_cast<LONG>(std::lround(crop.right * zoom)) + pan.x,
                static_cast<LONG>(std::lround(crop.bottom * zoom)) + pan.y};
}

RECT CropLabelBox(const RECT& screenCrop, SIZE text, const RECT& view, const UiMetrics& metrics)
{
    const int32_t width = text.cx + ScaleMetric(metrics, 16);
    const int32_t height = text.cy + ScaleMetric(metrics, 8);
    const int32_t inset = ScaleMetric(metrics, 8);
    int32_t x = screenCrop.left;
    x = std::min<int32_t>(x, view.right - inset - width);
    // The left limit comes last, so in a view too narrow for the label its start stays visible and
    // its end runs over.
    x = std::max<int32_t>(x, view.left + inset);
    int32_t y = screenCrop.top - ScaleMetric(metrics, 8) - height;
    // At 96 dpi a label 22 high over a crop top of 30 would start at 0, so it moves inside to 38;
    // with a crop top of 36 it starts at 6 and stays above.
    if (y < view.top + ScaleMetric(metrics, 6)) {
        y = screenCrop.top + ScaleMetric(metrics, 8);
    }
    return RECT{x, y, x + width, y + height};
}

CropToolbarGeometry CropToolbarLayout(const RECT& view, const UiMetrics& metrics)
{
    static const int kWidths[6] = {56, 48, 48, 54, 72, 72};
    const int32_t height = ScaleMetric(metrics, 30);
    const int32_t gap = ScaleMetric(metrics, 6);
    const int32_t extra = ScaleMetric(metrics, 10);
    int32_t widths[6];
    int32_t sum = 0;
    for (int i = 0; i < 6; ++i) {
        // The widths are scaled one by one and then added, so the sum matches what is laid out
        // even where scaling rounds.
        widths[i] = ScaleMetric(metrics, kWidths[i]);
        sum += widths[i];
    }
    CropToolbarGeometry geometry;
    // At 96 dpi the row is 390 wide (350 of buttons, 30 of gaps, 10 extra), so in a view 1000 wide
    // it runs from 305 to 695.
    int32_t x = (view.left + view.right - 5 * gap - extra - sum) / 2;
    const int32_t top = view.bottom - ScaleMetric(metrics, 22) - height;
    for (int i = 0; i < 6; ++i) {
        // Sets OK and Cancel apart from the four aspect buttons.
        if (i == 4) {
            x += extra;
        }
        geometry.buttons[i] = RECT{x, top, x + widths[i], top + height};
        x += widths[i] + gap;
    }
    geometry.panel = RECT{geometry.buttons[0].left - ScaleMetric(metrics, 8), top - ScaleMetric(metrics, 6),
                          geometry.buttons[5].right + ScaleMetric(metrics, 8),
                          geometry.buttons[0].bottom + ScaleMetric(metrics, 6)};
    return geometry;
}

RECT ToastBox(const RECT& view, SIZE text, bool barShown, LONG barTop, const UiMetrics& metrics)
{
    const int32_t viewWidth = view.right - view.left;
    const int32_t least = ScaleMetric(metrics, 120);
    // This limits the text, before the insets: a view 1000 wide allows 952, and one 150 wide would
    // allow 102 and gets 120.
    const int32_t widest = viewWidth - ScaleMetric(metrics, 48) < least ? least : viewWidth - ScaleMetric(metrics, 48);
    const int32_t inset = ScaleMetric(metrics, 14);
    const int32_t width = std::min<int32_t>(widest, text.cx) + 2 * inset;
    const int32_t height = std::max<int32_t>(ScaleMetric(metrics, 30), text.cy + 2 * ScaleMetric(metrics, 7));
    const int32_t anchor = barShown ? barTop : view.bottom;
    const int32_t gap = ScaleMetric(metrics, barShown ? 10 : 20);
    // With no bar, a view bottom of 600 and a height of 30 give a top of 550 at 96 dpi. In a low
    // view the limit at the top wins.
    const int32_t top = std::max<int32_t>(anchor - gap - height, view.top + ScaleMetric(metrics, 10));
    const int32_t left = view.left + (viewWidth - width) / 2;
    return RECT{left, top, left + width, top + height};
}

}  // namespace lorva
