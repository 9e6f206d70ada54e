// Number badges: the digits' ink bounds, the badge's layout (a circle, or a pill for long numbers, or
// the bare digits), and its drawing from an antialiased text mask made at twice the size, so that the
// badge stays sharp at every zoom of the screen view.
#include "screentools/annotation/ShapeRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace annotation {

using lorva::DibSection;
using lorva::FontHolder;
using lorva::MemoryDc;
using lorva::SelectedObject;

namespace {

// Undoes the sRGB curve, turning a 0..255 channel into linear light from 0 to 1; luminance weights
// are only meaningful on linear values.
double LinearChannel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Rounds halves symmetrically around zero: 2.5 becomes 3 and -2.5 becomes -3. Coordinates can be
// negative, where a plain cast would round towards zero.
long RoundHalfAway(double value)
{
    return static_cast<long>(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Computes relative luminance and compares it with 0.179, the point where black and white text
// contrast about equally. Pure red (0.2126) gets black digits, pure blue (0.0722) gets white ones.
COLORREF ContrastTextColor(COLORREF color)
{
    const double luminance = 0.2126 * LinearChannel(GetRValue(color)) + 0.7152 * LinearChannel(GetGValue(color)) +
                             0.0722 * LinearChannel(GetBValue(color));
    return luminance > 0.179 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

// Unites the black boxes of the characters, relative to the top-left corner of the text. The font
// must already be selected into the DC. The result is never empty, because failures and inkless
// text yield the fallback.
RECT GlyphInkBounds(HDC dc, const std::wstring& text)
{
    HDC measure = dc;
    MemoryDc ownDc;
    std::optional<SelectedObject> ownFont;
    // Under a scaling map mode the measurements would not be plain pixels, so the same font is
    // measured in a separate DC. If that DC cannot be made, the given one is used.
    if (GetMapMode(dc) != MM_TEXT) {
        ownDc = MemoryDc(dc);
        if (ownDc) {
            ownFont.emplace(ownDc.Get(), GetCurrentObject(dc, OBJ_FONT));
            measure = ownDc.Get();
        }
    }
    SIZE whole = {0, 0};
    GetTextExtentPoint32W(measure, text.c_str(), static_cast<int>(text.size()), &whole);
    const RECT fallback = {0, 0, std::max<long>(1, whole.cx), std::max<long>(1, whole.cy)};
    TEXTMETRICW metrics = {};
    if (!GetTextMetricsW(measure, &metrics)) {
        return fallback;
    }
    // GetGlyphOutlineW requires a transform; each pair is fraction then whole part, so this is the
    // unit matrix.
    const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    RECT ink = {0, 0, 0, 0};
    for (size_t i = 0; i < text.size(); ++i) {
        SIZE before = {0, 0};
        // The extent of the preceding characters is the pen position of character i. The first one
        // starts at 0 without a call.
        if (i > 0 && !GetTextExtentPoint32W(measure, text.c_str(), static_cast<int>(i), &before)) {
            return fallback;
        }
        GLYPHMETRICS glyph = {};
        if (GetGlyphOutlineW(measure, text[i], GGO_METRICS, &glyph, 0, nullptr, &identity) == GDI_ERROR) {
            return fallback;
        }
        const long x = before.cx + glyph.gmptGlyphOrigin.x;
        // The glyph origin is measured upwards from the baseline, while the rectangle counts down
        // from the top of the text. With an ascent of 20 and an origin of 15, the ink starts at y
        // = 5.
        const long y = metrics.tmAscent - glyph.gmptGlyphOrigin.y;
        const RECT box = {x, y, x + static_cast<long>(glyph.gmBlackBoxX), y + static_cast<long>(glyph.gmBlackBoxY)};
        // UnionRect ignores an empty rectangle, so the initial zeros do not drag the bounds to the
        // corner.
        UnionRect(&ink, &ink, &box);
    }
    return IsRectEmpty(&ink) ? fallback : ink;
}

// Works in the units of the shape's box and needs the shape's font selected into the DC. The
// diameter follows the digit cell, padding and ring; only the width depends on how long the number
// is.
NumberBadgeLayout MeasureNumberBadge(HDC dc, const AnnotationShape& shape)
{
    NumberBadgeLayout layout;
    const RECT ink = GlyphInkBounds(dc, shape.text);
    const int inkWidth = std::max(1, Width(ink));
    const int inkHeight = std::max(1, Height(ink));
    int cellWidth = 1;
    int cellHeight = inkHeight;
    // Uses the widest and tallest of all ten digits, so that badges with 1 and 8 in the same font
    // come out equally large.
    for (wchar_t digit = L'0'; digit <= L'9'; ++digit) {
        const RECT d = GlyphInkBounds(dc, std::wstring(1, digit));
        cellWidth = std::max(cellWidth, Width(d));
        cellHeight = std::max(cellHeight, Height(d));
    }
    const int padding = std::max(3, static_cast<int>(std::floor(shape.textSize * 0.24 + 0.5)));
    int ring = 0;
    if (shape.numberStyle == kNumberOutlinedCircle) {
        // The ring is the larger of the line width and 8.5% of the text size, at least 2. Width 3
        // with text size 22 compares 3 with 1.87 and gives 3.
        ring = std::max(2, static_cast<int>(std::floor(std::max<double>(shape.width, shape.textSize * 0.085) + 0.5)));
    }
    // The circle has to enclose the corners of the cell, hence the half diagonal. A 12 by 16 cell
    // gives 10; with padding 5 and no ring the diameter is 30.
    const double halfDiagonal = std::sqrt((cellWidth / 2.0) * (cellWidth / 2.0) + (cellHeight / 2.0) * (cellHeight / 2.0));
    int diameter = std::max(8, static_cast<int>(std::ceil(2.0 * (halfDiagonal + padding + ring))));
    // An even diameter keeps the radius a whole number.
    if (diameter % 2 != 0) {
        ++diameter;
    }
    int width = diameter;
    if (shape.numberStyle != kNumberPlain) {
        // Long numbers widen the circle into a pill.
        const double f = std::max(0.0, diameter / 2.0 - padding - ring);
        const double halfInk = inkHeight / 2.0;
        // e is half the width available inside the padding at the ink's top and bottom edges. With
        // diameter 30, padding 5 and ink height 16, f is 10 and e is 6: ink 12 wide fits the
        // circle, ink 40 wide adds 28 and makes the badge 58 wide.
        const double e = f > halfInk ? std::sqrt(f * f - halfInk * halfInk) : 0.0;
        width += static_cast<int>(std::ceil(2.0 * std::max(0.0, inkWidth / 2.0 - e)));
    }
    layout.width = width;
    layout.height = diameter;
    layout.ringWidth = ring;
    // The badge is centred on the ink, not on the text cell, so uneven blank space around the
    // digits does not push them off centre.
    layout.centerX = shape.box.x1 + (ink.left + ink.right) / 2.0;
    layout.centerY = shape.box.y1 + (ink.top + ink.bottom) / 2.0;
    layout.box.left = RoundHalfAway(layout.centerX - width / 2.0);
    layout.box.top = RoundHalfAway(layout.centerY - diameter / 2.0);
    // Derived from the rounded left edge; rounding both edges separately could change the width by
    // a pixel.
    layout.box.right = layout.box.left + width;
    layout.box.bottom = layout.box.top + diameter;
    layout.bounds = layout.box;
    InflateRect(&layout.bounds, 2, 2);
    return layout;
}

// The result is relative to the text's origin, so callers have to add the shape's position. The
// selection is declared last and therefore destroyed before the font and the DC it refers to.
RECT ShapeTextInkBounds(const AnnotationShape& shape)
{
    MemoryDc dc(nullptr);
    FontHolder font = CreateShapeFont(shape);
    SelectedObject selected(dc.Get(), font.Get());
    return GlyphInkBounds(dc.Get(), shape.text);
}

// Measures the advance width and line height, including blank space that the ink bounds leave out.
// The size stays zero if the measurement fails.
SIZE ShapeTextExtent(const AnnotationShape& shape)
{
    MemoryDc dc(nullptr);
    FontHolder font = CreateShapeFont(shape);
    SelectedObject selected(dc.Get(), font.Get());
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc.Get(), shape.text.c_str(), static_cast<int>(shape.text.size()), &size);
    return size;
}

// Gives the layout without a target DC, through the same measurement that DrawNumberBadge starts
// with, so both follow the same sizing rules.
NumberBadgeLayout MeasureShapeBadge(const AnnotationShape& shape)
{
    MemoryDc dc(nullptr);
    FontHolder font = CreateShapeFont(shape);
    SelectedObject selected(dc.Get(), font.Get());
    return MeasureNumberBadge(dc.Get(), shape);
}

namespace render_detail {
namespace {

// The text's coverage (0..255) at mask resolution, from two drawings at twice the size.
struct TextMask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
    // The box around nonzero coverage, right and bottom exclusive; the whole mask when no pixel is
    // covered.
    RECT ink = {0, 0, 0, 0};

    // Coordinates outside the mask read as no ink, because a badge usually extends beyond the text
    // it surrounds.
    uint8_t At(long x, long y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return coverage[static_cast<size_t>(y) * width + x];
    }
};

bool DrawTextOn(DibSection& dib, HDC compatible, HFONT font, const std::wstring& text, int at, COLORREF back, COLORREF ink)
{
    MemoryDc dc(compatible);
    if (!dc) {
        return false;
    }
    SelectedObject bitmap(dc.Get(), dib.Get());
    SelectedObject selectedFont(dc.Get(), font);
    const RECT all = {0, 0, dib.Width(), dib.Height()};
    SetDCBrushColor(dc.Get(), back);
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), ink);
    TextOutW(dc.Get(), at, at, text.c_str(), static_cast<int>(text.size()));
    // GDI may still hold batched drawing, and the caller reads the bitmap's memory directly
    // afterwards.
    GdiFlush();
    return true;
}

// Draws the text white on black and black on white, compares the two and averages each 2 by 2
// block into one mask pixel. Averaging the channels also removes colour fringes from subpixel text
// smoothing.
bool MakeTextMask(HDC compatible, const AnnotationShape& shape, int textSize, TextMask& mask)
{
    FontHolder font = CreateShapeFontOfHeight(shape, 2 * textSize);
    if (!font) {
        return false;
    }
    SIZE extent = {0, 0};
    {
        MemoryDc dc(compatible);
        SelectedObject selected(dc.Get(), font.Get());
        GetTextExtentPoint32W(dc.Get(), shape.text.c_str(), static_cast<int>(shape.text.size()), &extent);
    }
    // The margin leaves room for ink that overhangs the text extent. It is in mask pixels, so the
    // text is drawn at twice this offset in the double-size bitmaps.
    const int margin = std::max(4, textSize / 4);
    mask.width = std::max(4, 2 * margin + static_cast<int>((extent.cx + 1) / 2));
    mask.height = std::max(4, 2 * margin + static_cast<int>((extent.cy + 1) / 2));
    DibSection whiteOnBlack(2 * mask.width, 2 * mask.height);
    DibSection blackOnWhite(2 * mask.width, 2 * mask.height);
    if (!whiteOnBlack || !blackOnWhite ||
        !DrawTextOn(whiteOnBlack, compatible, font.Get(), shape.text, 2 * margin, RGB(0, 0, 0), RGB(255, 255, 255)) ||
        !DrawTextOn(blackOnWhite, compatible, font.Get(), shape.text, 2 * margin, RGB(255, 255, 255), RGB(0, 0, 0))) {
        return false;
    }
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    // Starts inside out, so that the first covered pixel sets all four edges.
    RECT ink = {mask.width, mask.height, 0, 0};
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            int sum = 0;
            for (int sy = 0; sy < 2; ++sy) {
                const uint8_t* w = whiteOnBlack.Row(2 * y + sy) + static_cast<size_t>(2 * x) * 4;
                const uint8_t* b = blackOnWhite.Row(2 * y + sy) + static_cast<size_t>(2 * x) * 4;
                for (int sx = 0; sx < 2; ++sx, w += 4, b += 4) {
                    // Background gives 0 - 255, which adds 0; solid ink gives 255 - 0, which adds
                    // 255. In between, means of 100 and 155 add 200, and a pixel counts as full
                    // once the white drawing is the brighter one.
                    const int difference = (w[0] + w[1] + w[2]) / 3 - (b[0] + b[1] + b[2]) / 3;
                    sum += difference > 0 ? 255 : difference + 255;
                }
            }
            // Adding 2 rounds the average of four samples to the nearest value; the largest sum,
            // 1020, still gives 255.
            const uint8_t value = static_cast<uint8_t>((sum + 2) / 4);
            mask.coverage[static_cast<size_t>(y) * mask.width + x] = value;
            if (value != 0) {
                ink.left = std::min<long>(ink.left, x);
                ink.top = std::min<long>(ink.top, y);
                ink.right = std::max<long>(ink.right, x + 1);
                ink.bottom = std::max<long>(ink.bottom, y + 1);
            }
        }
    }
    mask.ink = ink.right > ink.left ? ink : RECT{0, 0, mask.width, mask.height};
    return true;
}

}  // namespace

// Measures in image pixels, maps the centre and sizes to device pixels, renders the digits anew at
// that size and blends the result one to one. Returns false if a GDI object or the blend fails.
bool DrawNumberBadge(HDC target, const AnnotationShape& shape)
{
    // The layout in image pixels.
    NumberBadgeLayout layout;
    {
        MemoryDc dc(target);
        FontHolder font = CreateShapeFont(shape);
        if (!dc || !font) {
            return false;
        }
        SelectedObject selected(dc.Get(), font.Get());
        layout = MeasureNumberBadge(dc.Get(), shape);
    }
    // Mapped to device pixels.
    double centerX = layout.centerX;
    double centerY = layout.centerY;
    double width = layout.width;
    double height = layout.height;
    double ring = layout.ringWidth;
    int maskTextSize = shape.textSize;
    if (GetMapMode(target) == MM_TEXT) {
        POINT origin = {0, 0};
        // In this mode only the origin can be shifted here, so sizes stay as measured.
        LPtoDP(target, &origin, 1);
        centerX += origin.x;
        centerY += origin.y;
    } else {
        SIZE windowExtent = {1, 1};
        SIZE viewportExtent = {1, 1};
        POINT windowOrigin = {0, 0};
        POINT viewportOrigin = {0, 0};
        GetWindowExtEx(target, &windowExtent);
        GetViewportExtEx(target, &viewportExtent);
        GetWindowOrgEx(target, &windowOrigin);
        GetViewportOrgEx(target, &viewportOrigin);
        const double sx = windowExtent.cx != 0 ? static_cast<double>(viewportExtent.cx) / windowExtent.cx : 1.0;
        const double sy = windowExtent.cy != 0 ? static_cast<double>(viewportExtent.cy) / windowExtent.cy : 1.0;
        // One averaged scale for both axes keeps the badge round even if they differ slightly; the
        // centre still uses each axis's own scale. At 1.5, a width of 30 becomes 45 and text size
        // 22 becomes 33.
        const double s = std::max(0.05, (std::abs(sx) + std::abs(sy)) / 2.0);
        centerX = (centerX - windowOrigin.x) * sx + viewportOrigin.x;
        centerY = (centerY - windowOrigin.y) * sy + viewportOrigin.y;
        width *= s;
        height *= s;
        if (ring > 0) {
            // Keeps a thin ring visible when zoomed out: 3 at scale 0.25 would be 0.75 and is
            // raised to 1.25. A badge without a ring keeps 0.
            ring = std::max(1.25, ring * s);
        }
        maskTextSize = std::max(4, static_cast<int>(std::floor(shape.textSize * s + 0.5)));
    }

    TextMask mask;
    if (!MakeTextMask(target, shape, maskTextSize, mask)) {
        return false;
    }
    // Centres the ink actually rendered, whose shape may differ slightly from the scaled layout.
    // Whole-pixel offsets let the mask be read without resampling.
    const long maskX = RoundHalfAway(centerX - (mask.ink.left + mask.ink.right) / 2.0);
    const long maskY = RoundHalfAway(centerY - (mask.ink.top + mask.ink.bottom) / 2.0);
    RECT placedInk = mask.ink;
    OffsetRect(&placedInk, maskX, maskY);
    InflateRect(&placedInk, 1, 1);
    RECT area = placedInk;
    const bool circle = shape.numberStyle != kNumberPlain;
    if (circle) {
        const RECT box = {RoundHalfAway(centerX - width / 2.0), RoundHalfAway(centerY - height / 2.0),
                          RoundHalfAway(centerX - width / 2.0) + RoundHalfAway(width),
                          RoundHalfAway(centerY - height / 2.0) + RoundHalfAway(height)};
        // The area covers both ink and badge, so digits reaching past the badge are not cut off.
        UnionRect(&area, &area, &box);
    }
    const int areaWidth = Width(area);
    const int areaHeight = Height(area);
    DibSection buffer(areaWidth, areaHeight);
    MemoryDc bufferDc(target);
    if (!buffer || !bufferDc) {
        return false;
    }
    const double badge[3] = {static_cast<double>(GetBValue(shape.color)), static_cast<double>(GetGValue(shape.color)),
                             static_cast<double>(GetRValue(shape.color))};
    // Only the filled badge puts digits on its own colour and needs a contrasting one; the other
    // styles draw them in the shape's colour.
    const COLORREF digitColor = shape.numberStyle == kNumberFilledCircle ? ContrastTextColor(shape.color) : shape.color;
    const double digit[3] = {static_cast<double>(GetBValue(digitColor)), static_cast<double>(GetGValue(digitColor)),
                             static_cast<double>(GetRValue(digitColor))};
    // Half the length of the pill's straight part: 14 for a 58 by 30 badge, 0 for a circle.
    const double stretch = std::max(0.0, (width - height) / 2.0);
    const double radius = height / 2.0;
    for (int y = 0; y < areaHeight; ++y) {
        uint8_t* p = buffer.Row(y);
        const double py = area.top + y + 0.5;
        for (int x = 0; x < areaWidth; ++x, p += 4) {
            const double px = area.left + x + 0.5;
            double b = 0.0;
            if (circle) {
                // Removing the straight part from the horizontal distance lets one circle formula
                // serve both circle and pill.
                const double along = std::max(0.0, std::abs(px - centerX) - stretch);
                const double dist = std::sqrt(along * along + (py - centerY) * (py - centerY));
                const double outer = std::clamp(radius + 0.5 - dist, 0.0, 1.0);
                b = outer;
                if (shape.numberStyle == kNumberOutlinedCircle) {
                    // The ring is the outer disc's coverage minus that of a disc smaller by the
                    // ring width, so both of its edges are antialiased.
                    b = std::max(0.0, outer - std::clamp(radius - ring + 0.5 - dist, 0.0, 1.0));
                }
            }
            const double o = mask.At(area.left + x - maskX, area.top + y - maskY) / 255.0;
            // Digits lie over the badge: ink coverage o hides that share of the badge, and the
            // rest of b shows through.
            const double a = std::min(1.0, (1.0 - o) * b + o);
            const int alpha = static_cast<int>(std::floor(a * 255.0 + 0.5));
            for (int c = 0; c < 3; ++c) {
                const int value = static_cast<int>(std::floor(b * badge[c] * (1.0 - o) + o * digit[c] + 0.5));
                // Premultiplied colour must not exceed its alpha, which separate rounding of the
                // two could otherwise cause.
                p[c] = static_cast<uint8_t>(std::min(value, alpha));
            }
            p[3] = static_cast<uint8_t>(alpha);
        }
    }
    SelectedObject selected(bufferDc.Get(), buffer.Get());
    lorva::SavedDcState saved(target);
    // The area is already in device pixels, so the mapping is reset to avoid applying scale and
    // origin twice. This has to come after the mapping was read above.
    SetMapMode(target, MM_TEXT);
    SetViewportOrgEx(target, 0, 0, nullptr);
    SetWindowOrgEx(target, 0, 0, nullptr);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(target, area.left, area.top, areaWidth, areaHeight, bufferDc.Get(), 0, 0, areaWidth, areaHeight,
                      blend) != FALSE;
}

}  // namespace render_detail

}  // namespace annotation
