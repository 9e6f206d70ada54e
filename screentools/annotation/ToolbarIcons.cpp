/*
 * Draws each icon with ordinary GDI calls on an enlarged bitmap and averages it down to the wanted
 * size. RenderToolbarIcon prepares the bitmap, has DrawIconStrokes draw the chosen shape and
 * passes the bits to ReduceFourfold; DrawToolbarIcon copies the result to a device context. The
 * background colour is mixed into the stroke edges during averaging, so it has to match the
 * surface the icon will stand on. Most shapes are given in small grid units and scaled through
 * Grid, while the chevron and the dot work directly in enlarged pixels.
 */
#include "screentools/annotation/ToolbarIcons.h"

#include <algorithm>

#include "framework/platform/GdiHolders.h"

namespace annotation {

using lorva::BrushHolder;
using lorva::DibSection;
using lorva::MemoryDc;
using lorva::PenHolder;
using lorva::SelectedObject;

// The input must hold 4 × width by 4 × height pixels of four bytes, top row first and without row
// padding; out needs width × height × 4 bytes.
void ReduceFourfold(const uint8_t* big, int32_t width, int32_t height, uint8_t* out)
{
    // One output pixel covers four input pixels of four bytes across, hence 16 bytes per output
    // pixel in a row.
    const size_t bigStride = static_cast<size_t>(width) * 16;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x, out += 4) {
            unsigned sum[3] = {0, 0, 0};
            for (int sy = 0; sy < 4; ++sy) {
                const uint8_t* p = big + bigStride * (static_cast<size_t>(y) * 4 + sy) + static_cast<size_t>(x) * 16;
                for (int sx = 0; sx < 4; ++sx, p += 4) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            // Adding 8 rounds to the nearest value. Sixteen samples of 255 give (4080 + 8) / 16 =
            // 255, so the result always fits a byte.
            out[0] = static_cast<uint8_t>((sum[0] + 8) / 16);
            out[1] = static_cast<uint8_t>((sum[1] + 8) / 16);
            out[2] = static_cast<uint8_t>((sum[2] + 8) / 16);
            // GDI drawing does not maintain the fourth byte, so it is set to opaque and not
            // averaged.
            out[3] = 255;
        }
    }
}

namespace {

// Scales grid units to the fourfold drawing.
struct Grid {
    int32_t size;   // the drawing's side in pixels
    int32_t units;  // the grid's side in units
    // MulDiv rounds to the nearest pixel: with a side of 64 and 40 units, unit 5 lands on 8 and
    // unit 35 on 56. The same scale serves both axes.
    int X(int u) const { return MulDiv(u, size, units); }
    POINT P(int x, int y) const { return POINT{X(x), X(y)}; }
};

// A weight of 0 gives back and 255 gives fore; the 127 rounds to nearest. Back 240, fore 0 and
// weight 150 give 99.
COLORREF Mix(COLORREF back, COLORREF fore, int weight)
{
    const auto channel = [&](int b, int f) { return (b * (255 - weight) + f * weight + 127) / 255; };
    return RGB(channel(GetRValue(back), GetRValue(fore)), channel(GetGValue(back), GetGValue(fore)),
               channel(GetBValue(back), GetBValue(fore)));
}

void Line(HDC dc, const Grid& g, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, g.X(x1), g.X(y1), nullptr);
    LineTo(dc, g.X(x2), g.X(y2));
}

void FillBox(HDC dc, const Grid& g, int x1, int y1, int x2, int y2, COLORREF color)
{
    // The stock DC brush takes its colour from the device context, so no brush has to be created
    // or deleted for each box.
    SetDCBrushColor(dc, color);
    const RECT r = {g.X(x1), g.X(y1), g.X(x2), g.X(y2)};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// The icons' strokes: a solid geometric pen 3/40 of the fourfold icon's side wide.
PenHolder StrokePen(COLORREF color, int32_t side)
{
    // With no cap or join flag, a geometric pen has round ends and round joins. A side of 64 gives
    // a width of 4, one pixel after the reduction; the minimum of 1 covers very small sides.
    LOGBRUSH brush = {BS_SOLID, color, 0};
    return PenHolder(ExtCreatePen(PS_GEOMETRIC | PS_SOLID, std::max(1, side * 3 / 40), &brush, 0, nullptr));
}

void DrawIconStrokes(HDC dc, ToolbarIcon icon, int32_t bigWidth, int32_t bigHeight, COLORREF fore, COLORREF back)
{
    // Grid shapes use the shorter side and start at the top left, so in an icon that is not square
    // they fill a square there and are not centred.
    const int32_t side = std::min(bigWidth, bigHeight);
    const Grid g40{side, 40};
    PenHolder pen = StrokePen(fore, side);
    // The selection is declared after its pen and therefore ends first. Keep that order: GDI
    // cannot properly delete an object that is still selected.
    SelectedObject selectedPen(dc, pen.Get());
    // The hollow brush keeps the inside of outlined shapes in the background colour unless a case
    // selects a filling brush.
    SelectedObject hollow(dc, GetStockObject(HOLLOW_BRUSH));
    switch (icon) {
    case ToolbarIcon::Line:
        Line(dc, g40, 5, 35, 35, 5);
        break;
    case ToolbarIcon::Arrow:
        Line(dc, g40, 5, 35, 35, 5);
        Line(dc, g40, 21, 9, 35, 5);
        Line(dc, g40, 35, 5, 31, 19);
        break;
    case ToolbarIcon::Mosaic: {
        const Grid g20{side, 20};
        // Weights for Mix, row by row from the top left. Each cell is 5 units wide with a gap of
        // 1, so the columns cover units 1 to 6, 7 to 12 and 13 to 18.
        static constexpr int kWeights[9] = {150, 225, 185, 235, 180, 255, 205, 255, 130};
        int i = 0;
        for (int r : {6, 12, 18}) {
            for (int c : {6, 12, 18}) {
                FillBox(dc, g20, c - 5, r - 5, c, r, Mix(back, fore, kWeights[i++]));
            }
        }
        break;
    }
    case ToolbarIcon::Marker: {
        const POINT outline[5] = {g40.P(7, 25), g40.P(25, 7), g40.P(35, 17), g40.P(17, 35), g40.P(7, 35)};
        Polygon(dc, outline, 5);
        {
            SelectedObject noPen(dc, GetStockObject(NULL_PEN));
            BrushHolder fill(CreateSolidBrush(fore));
            SelectedObject filled(dc, fill.Get());
            // The points (13, 19) and (23, 29) lie on the outline's two long edges, so the filled
            // tip joins the body exactly.
            const POINT tip[5] = {g40.P(7, 25), g40.P(13, 19), g40.P(23, 29), g40.P(17, 35), g40.P(7, 35)};
            Polygon(dc, tip, 5);
        }
        Line(dc, g40, 13, 19, 23, 29);
        FillBox(dc, g40, 2, 37, 30, 39, fore);
        break;
    }
    case ToolbarIcon::SpotlightRectangle:
    case ToolbarIcon::SpotlightEllipse:
        if (icon == ToolbarIcon::SpotlightEllipse) {
            Ellipse(dc, g40.X(9), g40.X(9), g40.X(29), g40.X(29));
        } else {
            Rectangle(dc, g40.X(9), g40.X(9), g40.X(29), g40.X(29));
        }
        // The four ticks stop 2 units short of the frame, which spans 9 to 29 around the centre at
        // 19.
        Line(dc, g40, 3, 19, 7, 19);
        Line(dc, g40, 31, 19, 35, 19);
        Line(dc, g40, 19, 3, 19, 7);
        Line(dc, g40, 19, 31, 19, 35);
        break;
    case ToolbarIcon::Text: {
        const Grid g16{side, 16};
        FillBox(dc, g16, 1, 1, 15, 3, fore);
        FillBox(dc, g16, 7, 3, 9, 15, fore);
        break;
    }
    case ToolbarIcon::NumberPlain:
        Line(dc, g40, 11, 13, 19, 5);
        Line(dc, g40, 19, 5, 19, 35);
        Line(dc, g40, 11, 35, 27, 35);
        break;
    case ToolbarIcon::NumberOutlined:
    case ToolbarIcon::NumberFilled: {
        COLORREF digit = fore;
        if (icon == ToolbarIcon::NumberFilled) {
            BrushHolder fill(CreateSolidBrush(fore));
            SelectedObject filled(dc, fill.Get());
            Ellipse(dc, g40.X(3), g40.X(3), g40.X(35), g40.X(35));
            // On the filled disc the digit is drawn in the background colour; in the foreground
            // colour it would not be visible.
            digit = back;
        } else {
            Ellipse(dc, g40.X(3), g40.X(3), g40.X(35), g40.X(35));
        }
        // The digit needs its own pen because its colour can differ from that of the pen selected
        // at the top.
        PenHolder digitPen = StrokePen(digit, side);
        SelectedObject selectedDigit(dc, digitPen.Get());
        Line(dc, g40, 13, 15, 19, 9);
        Line(dc, g40, 19, 9, 19, 29);
        Line(dc, g40, 13, 29, 25, 29);
        break;
    }
    case ToolbarIcon::Chevron: {
        const int n = bigWidth;
        const int d = n / 2;
        const int c = 3 * n / 16;
        const int top = (bigHeight - d) / 2;
        // A downward V with flat upper ends. For a 64 × 64 drawing n = 64, d = 32, c = 12 and top
        // = 16, so the outer edge runs (0, 16), (32, 48), (64, 16) and the inner one returns
        // through (52, 16), (32, 36), (12, 16).
        const POINT shape[6] = {{0, top}, {d, top + d}, {n, top}, {n - c, top}, {d, top + d - c}, {c, top}};
        SelectedObject noPen(dc, GetStockObject(NULL_PEN));
        BrushHolder fill(CreateSolidBrush(fore));
        SelectedObject filled(dc, fill.Get());
        Polygon(dc, shape, 6);
        break;
    }
    case ToolbarIcon::Dot: {
        // A filled circle one unit in from each side of a square of the dot's size + 2.
        SelectedObject noPen(dc, GetStockObject(NULL_PEN));
        BrushHolder fill(CreateSolidBrush(fore));
        SelectedObject filled(dc, fill.Get());
        // Four enlarged pixels are one pixel of the result, so a 10-pixel icon has its circle
        // drawn from 4 to 36 and shows a dot 8 pixels across.
        Ellipse(dc, 4, 4, side - 4, side - 4);
        break;
    }
    }
}

}  // namespace

// Returns an empty vector when a size is not positive or when the bitmap or its device context
// cannot be made.
std::vector<uint8_t> RenderToolbarIcon(ToolbarIcon icon, int32_t width, int32_t height, COLORREF foreground,
                                       COLORREF background)
{
    std::vector<uint8_t> out;
    if (width <= 0 || height <= 0) {
        return out;
    }
    DibSection big(width * 4, height * 4);
    MemoryDc dc(nullptr);
    if (!big || !dc) {
        return out;
    }
    {
        SelectedObject selected(dc.Get(), big.Get());
        SetDCBrushColor(dc.Get(), background);
        const RECT all = {0, 0, width * 4, height * 4};
        FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        DrawIconStrokes(dc.Get(), icon, width * 4, height * 4, foreground, background);
    }
    // Batched drawing must reach the bitmap before its bits are read directly.
    GdiFlush();
    // The cast comes first so that the whole product is computed in size_t.
    out.resize(static_cast<size_t>(width) * height * 4);
    ReduceFourfold(big.Bits(), width, height, out.data());
    return out;
}

// Copies opaque pixels without blending, so the whole width × height rectangle is overwritten,
// background included. When rendering fails nothing is drawn.
void DrawToolbarIcon(HDC dc, ToolbarIcon icon, int32_t x, int32_t y, int32_t width, int32_t height,
                     COLORREF foreground, COLORREF background)
{
    const std::vector<uint8_t> pixels = RenderToolbarIcon(icon, width, height, foreground, background);
    if (pixels.empty()) {
        return;
    }
    const BITMAPINFO info = lorva::TopDownBitmapInfo(width, height);
    SetDIBitsToDevice(dc, x, y, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
}

}  // namespace annotation
