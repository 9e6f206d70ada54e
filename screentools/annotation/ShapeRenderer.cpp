/*
 * Draws a list of annotation shapes onto a DC in layers. RenderShapes first scans the list for
 * what it needs, selects the picture into a DC of its own if a shape reads it, then runs the
 * mosaic pass, the spotlight pass and finally DrawShape for each entry. DrawShape does the
 * outlines, text and magnifier here and hands number badges and markers to render_detail. A
 * failure in one of the later passes is remembered in the result while the remaining shapes are
 * still drawn.
 */
#include "screentools/annotation/ShapeRenderer.h"

#include <cmath>
#include <cstdlib>
#include <optional>

namespace annotation {

using lorva::FontHolder;
using lorva::MemoryDc;
using lorva::PenHolder;
using lorva::SelectedObject;

FontHolder CreateShapeFontOfHeight(const AnnotationShape& shape, int height)
{
    // A negative height asks for the character height rather than the cell height, which would
    // include internal leading.
    return FontHolder(CreateFontW(-height, 0, 0, 0, static_cast<int>(shape.fontWeight), shape.italic ? TRUE : FALSE, FALSE,
                            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                            DEFAULT_PITCH, shape.fontFace.c_str()));
}

FontHolder CreateShapeFont(const AnnotationShape& shape, int scale)
{
    return CreateShapeFontOfHeight(shape, scale * shape.textSize);
}

namespace {

// The size of a bitmap, or 0 × 0 when it cannot be read.
SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP info = {};
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof(info), &info) == 0) {
        return SIZE{0, 0};
    }
    return SIZE{info.bmWidth, std::abs(info.bmHeight)};
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

void DrawArrow(HDC dc, const AnnotationShape& shape)
{
    const ShapeBox& b = shape.box;
    DrawLine(dc, b.x1, b.y1, b.x2, b.y2);
    // The head grows with the pen: width 3 gives strokes of 18. Each leaves the tip 0.5 radians to
    // one side of the shaft, so an arrow pointing right gets ends 15 back and 8 up or down. With
    // both ends on one point atan2 returns 0 and the head points right.
    const double length = 2.0 * shape.width + 12.0;
    const double angle = std::atan2(static_cast<double>(b.y2 - b.y1), static_cast<double>(b.x2 - b.x1));
    for (double side : {-0.5, 0.5}) {
        // Offsets truncated toward zero.
        const int dx = static_cast<int>(std::cos(angle + side) * length);
        const int dy = static_cast<int>(std::sin(angle + side) * length);
        DrawLine(dc, b.x2, b.y2, b.x2 - dx, b.y2 - dy);
    }
}

void DrawText(HDC dc, const AnnotationShape& shape)
{
    if (shape.text.empty()) {
        return;
    }
    FontHolder font = CreateShapeFont(shape);
    SelectedObject selected(dc, font.Get());
    SetTextColor(dc, shape.color);
    TextOutW(dc, shape.box.x1, shape.box.y1, shape.text.c_str(), static_cast<int>(shape.text.size()));
}

void DrawMagnifier(HDC dc, HDC sourceDc, const AnnotationShape& shape, HPEN shapePen)
{
    const RECT view = NormalizedBox(shape.box);
    const RECT& source = shape.sourceBox;
    const bool hasSource = !IsRectEmpty(&source);
    if (hasSource && sourceDc != nullptr) {
        // COLORONCOLOR drops or repeats pixels instead of combining them, so enlarged pixels keep
        // their exact colours.
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, view.left, view.top, view.right - view.left, view.bottom - view.top, sourceDc, source.left,
                   source.top, source.right - source.left, source.bottom - source.top, SRCCOPY);
    }
    {
        // The inner scope puts the previous pen back before the dotted one is selected.
        SelectedObject pen(dc, shapePen);
        // Rectangle also fills its inside; the hollow brush that DrawShape selected is what keeps
        // the enlarged picture visible.
        Rectangle(dc, view.left, view.top, view.right, view.bottom);
    }
    if (hasSource) {
        // Dotted pens of this kind need a width of 1, so the source frame ignores the shape's own
        // width.
        PenHolder dotted(CreatePen(PS_DOT, 1, shape.color));
        SelectedObject pen(dc, dotted.Get());
        Rectangle(dc, source.left, source.top, source.right, source.bottom);
    }
}

// Pass 3 for one shape.
bool DrawShape(HDC dc, HDC sourceDc, const SIZE* sourceSize, const AnnotationShape& shape)
{
    switch (shape.kind) {
    case kToolRectangle:
    case kToolEllipse:
    case kToolArrow:
    case kToolPen:
    case kToolMagnifier:
    case kToolLine: {
        // Created before it is selected, so the pen is deselected again before it is deleted. The
        // magnifier gets it unselected because it switches between two pens.
        PenHolder pen(CreatePen(PS_SOLID, shape.width, shape.color));
        SelectedObject brush(dc, GetStockObject(HOLLOW_BRUSH));
        if (shape.kind == kToolMagnifier) {
            DrawMagnifier(dc, sourceDc, shape, pen.Get());
            return true;
        }
        SelectedObject selectedPen(dc, pen.Get());
        const RECT r = NormalizedBox(shape.box);
        switch (shape.kind) {
        case kToolRectangle:
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
            break;
        case kToolEllipse:
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
            break;
        case kToolArrow:
            DrawArrow(dc, shape);
            break;
        case kToolPen:
            if (!shape.points.empty()) {
                Polyline(dc, shape.points.data(), static_cast<int>(shape.points.size()));
            }
            break;
        default:
            DrawLine(dc, shape.box.x1, shape.box.y1, shape.box.x2, shape.box.y2);
            break;
        }
        return true;
    }
    case kToolText:
        DrawText(dc, shape);
        return true;
    case kToolNumber:
        return render_detail::DrawNumberBadge(dc, shape);
    case kToolMarker:
        return render_detail::DrawMarker(dc, shape, sourceSize);
    default:
        return true;  // Mosaic and Spotlight are drawn by their own passes
    }
}

}  // namespace

namespace render_detail {

// Averages blocks of 12 by 12 pixels from a private copy of the source and fills each block with
// its mean. If there is no source DC, or the copy cannot be made, it samples one pixel per block
// instead.
void DrawMosaic(HDC target, HDC sourceDc, SIZE sourceSize, const AnnotationShape& shape)
{
    const RECT box = NormalizedBox(shape.box);
    if (sourceDc != nullptr) {
        RECT area;
        const RECT bitmap = {0, 0, sourceSize.cx, sourceSize.cy};
        // Blocks start at the corner of the part that overlaps the picture; a box wholly outside
        // it draws nothing.
        if (!IntersectRect(&area, &box, &bitmap)) {
            return;
        }
        const int width = area.right - area.left;
        const int height = area.bottom - area.top;
        lorva::DibSection copy(width, height);
        MemoryDc copyDc(target);
        if (copy && copyDc) {
            SelectedObject selected(copyDc.Get(), copy.Get());
            if (selected.Ok() && BitBlt(copyDc.Get(), 0, 0, width, height, sourceDc, area.left, area.top, SRCCOPY)) {
                // The copy is deselected and pending GDI work finished before its memory is read
                // through Row.
                selected.Restore();
                GdiFlush();
                HGDIOBJ brush = GetStockObject(DC_BRUSH);
                for (int by = 0; by < height; by += kMosaicBlock) {
                    // The last row and column of blocks may be smaller: a width of 30 splits into
                    // 12, 12 and 6.
                    const int bh = height - by < kMosaicBlock ? height - by : kMosaicBlock;
                    for (int bx = 0; bx < width; bx += kMosaicBlock) {
                        const int bw = width - bx < kMosaicBlock ? width - bx : kMosaicBlock;
                        uint64_t sum[3] = {0, 0, 0};
                        for (int y = by; y < by + bh; ++y) {
                            const uint8_t* p = copy.Row(y) + static_cast<size_t>(bx) * 4;
                            for (int x = 0; x < bw; ++x, p += 4) {
                                sum[0] += p[0];
                                sum[1] += p[1];
                                sum[2] += p[2];
                            }
                        }
                        const uint64_t n = static_cast<uint64_t>(bw) * bh;
                        // Adding n / 2 rounds to nearest: a sum of 1000 over 144 pixels gives 1072
                        // / 144 = 7. The sums are in B, G, R order, so they go into RGB reversed.
                        const COLORREF mean = RGB((sum[2] + n / 2) / n, (sum[1] + n / 2) / n, (sum[0] + n / 2) / n);
                        SetDCBrushColor(target, mean);
                        const RECT block = {area.left + bx, area.top + by, area.left + bx + bw, area.top + by + bh};
                        FillRect(target, &block, static_cast<HBRUSH>(brush));
                    }
                }
                return;
            }
        }
    }
    // Without a readable copy: each block takes the colour of its top-left pixel, within the clip.
    HDC readDc = sourceDc != nullptr ? sourceDc : target;
    RECT clip;
    RECT area = box;
    // An empty or failed clip query leaves the whole box as the area.
    if (GetClipBox(target, &clip) != ERROR && clip.right > clip.left) {
        // Blocks stay aligned to the box's corner; only those that meet the clip are read.
        const int skipX = clip.left > box.left ? (clip.left - box.left) / kMosaicBlock * kMosaicBlock : 0;
        // Whole blocks are skipped so the grid does not shift with the clip. Horizontally, a box
        // at 10 and a clip at 50 skip 40 / 12 * 12 = 36, so drawing starts at 46 and that block
        // still covers 50.
        const int skipY = clip.top > box.top ? (clip.top - box.top) / kMosaicBlock * kMosaicBlock : 0;
        area.left = box.left + skipX;
        area.top = box.top + skipY;
        if (clip.right < area.right) {
            area.right = clip.right;
        }
        if (clip.bottom < area.bottom) {
            area.bottom = clip.bottom;
        }
    }
    HGDIOBJ brush = GetStockObject(DC_BRUSH);
    for (int y = area.top; y < area.bottom; y += kMosaicBlock) {
        for (int x = area.left; x < area.right; x += kMosaicBlock) {
            // When the target itself is read, this still finds unpainted pixels, because a block's
            // corner lies outside the blocks filled before it in this call.
            const COLORREF color = GetPixel(readDc, x, y);
            // GetPixel reports this for a point it cannot read, such as one outside the clip; that
            // block is left as it is.
            if (color == CLR_INVALID) {
                continue;
            }
            SetDCBrushColor(target, color);
            // The block ends at the box's edge, not the clip's; GDI trims the rest.
            const RECT block = {x, y, x + kMosaicBlock < box.right ? x + kMosaicBlock : box.right,
                                y + kMosaicBlock < box.bottom ? y + kMosaicBlock : box.bottom};
            FillRect(target, &block, static_cast<HBRUSH>(brush));
        }
    }
}

}  // namespace render_detail

bool RenderShapes(HDC target, const std::vector<AnnotationShape>& shapes, HBITMAP source)
{
    bool needsSource = false;
    bool magnifier = false;
    std::vector<const AnnotationShape*> spotlights;
    for (const AnnotationShape& shape : shapes) {
        if (shape.kind == kToolMagnifier && !IsRectEmpty(&shape.sourceBox)) {
            magnifier = true;
            needsSource = true;
        } else if (shape.kind == kToolMosaic && source != nullptr) {
            needsSource = true;
        } else if (shape.kind == kToolSpotlight && shape.box.x1 != shape.box.x2 && shape.box.y1 != shape.box.y2) {
            spotlights.push_back(&shape);
        }
    }
    // A magnifier with a source area cannot work without a picture, so the call ends before
    // anything is drawn.
    if (magnifier && source == nullptr) {
        return false;
    }
    const SIZE sourceSize = BitmapSize(source);

    // Declared in this order so that the source is deselected before its DC and copy go.
    lorva::BitmapHolder sourceCopy;
    MemoryDc sourceDc;
    std::optional<SelectedObject> sourceSelection;
    if (needsSource) {
        HBITMAP read = source;
        // A bitmap can be selected into one DC at a time, so a picture that is also the target is
        // copied. The copy also keeps mosaics and magnifiers from reading what this call has
        // already drawn.
        if (GetCurrentObject(target, OBJ_BITMAP) == source) {
            sourceCopy.Reset(static_cast<HBITMAP>(CopyImage(source, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
            if (!sourceCopy) {
                return false;
            }
            read = sourceCopy.Get();
        }
        sourceDc = MemoryDc(target);
        if (!sourceDc) {
            return false;
        }
        sourceSelection.emplace(sourceDc.Get(), read);
        if (!sourceSelection->Ok()) {
            return false;
        }
    }

    bool ok = true;
    // Changes to the target's state, such as the transparent background mode, are undone when this
    // goes out of scope.
    lorva::SavedDcState saved(target);
    SetBkMode(target, TRANSPARENT);
    for (const AnnotationShape& shape : shapes) {
        if (shape.kind == kToolMosaic) {
            render_detail::DrawMosaic(target, sourceDc.Get(), sourceSize, shape);
        }
    }
    if (!spotlights.empty()) {
        // Without a source picture, the size of the bitmap selected into the target sets the
        // extent of the dimming.
        const SIZE extent = source != nullptr
                                ? sourceSize
                                : BitmapSize(static_cast<HBITMAP>(GetCurrentObject(target, OBJ_BITMAP)));
        if (!render_detail::DrawSpotlights(target, spotlights, extent)) {
            ok = false;
        }
    }
    const SIZE* markerClip = source != nullptr ? &sourceSize : nullptr;
    // Mosaics and spotlights come by again here, and DrawShape passes over them, so the other
    // shapes end up on top in list order.
    for (const AnnotationShape& shape : shapes) {
        if (!DrawShape(target, sourceDc.Get(), markerClip, shape)) {
            ok = false;
        }
    }
    return ok;
}

}  // namespace annotation
