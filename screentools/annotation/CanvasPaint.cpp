// Painting the canvas through a memory bitmap of the update area: the picture (dimmed outside the
// selection in capture and region modes), the shapes clipped to the selection, the selection's frame,
// handles and size label, the pixel loupe, and the toolbar's and panel's backgrounds.
#include "screentools/annotation/CanvasWindow.h"

#include <algorithm>
#include <cmath>

#include "framework/vesk/WideFormat.h"
#include "screentools/annotation/AnnotationText.h"
#include "screentools/annotation/ShapeRenderer.h"

namespace annotation {

using lorva::DibSection;
using lorva::MemoryDc;
using lorva::PenHolder;
using lorva::SavedDcState;
using lorva::SelectedObject;

namespace {

// The stock DC brush takes its colour from the DC, so no brush has to be created or deleted for
// each fill. The colour stays set in the DC, which is why each helper sets its own first.
void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color)
{
    SetDCBrushColor(dc, color);
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Gives width and height in the units of the rectangle passed in; the callers pass image pixels,
// so the label shows the picture's size and not the zoomed one. {10, 20, 110, 70} gives "100 ×
// 50".
std::wstring SizeText(const RECT& r)
{
    wchar_t text[64];
    Vesk::FormatW(text, L"%ld \u00D7 %ld", static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
    return text;
}

}  // namespace

void CanvasWindow::OnPaint()
{
    // A dragged selection invalidates bands along its frames, not the area between them: the paint
    // is clipped to the update region, and only its rectangles are copied to the window.
    lorva::RegionHolder update(CreateRectRgn(0, 0, 0, 0));
    // GetUpdateRgn has to run before BeginPaint, which validates the window and leaves the update
    // region empty. It fills an existing region, hence the empty one created above. A simple
    // region equals its bounding box, so rcPaint is enough for it and no clip is passed.
    const bool complex = update && GetUpdateRgn(hwnd, update.Get(), FALSE) == COMPLEXREGION;
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc != nullptr) {
        PaintArea(dc, paint.rcPaint, complex ? update.Get() : nullptr);
        EndPaint(hwnd, &paint);
    }
}

// Returns a DC with a client-sized bitmap selected, kept between paints and rebuilt when the
// client size differs from the bitmap's. On failure it returns null, and PaintArea then draws
// nothing. The DC belongs to the window object and is released through ReleaseBackBuffer.
HDC CanvasWindow::BackBuffer()
{
    if (backBuffer_ && backBuffer_.Width() == clientWidth_ && backBuffer_.Height() == clientHeight_) {
        return backDc_.Get();
    }
    ReleaseBackBuffer();
    if (!backBuffer_.Create(clientWidth_, clientHeight_)) {
        return nullptr;
    }
    backDc_ = MemoryDc(nullptr);
    if (!backDc_) {
        backBuffer_.Reset();
        return nullptr;
    }
    // The DC's initial bitmap is kept because it must be selected back before the back buffer is
    // deleted: GDI does not delete a bitmap that is still selected into a DC.
    backOld_ = SelectObject(backDc_.Get(), backBuffer_.Get());
    return backDc_.Get();
}

void CanvasWindow::ReleaseBackBuffer()
{
    if (backDc_ && backOld_ != nullptr) {
        SelectObject(backDc_.Get(), backOld_);
    }
    backOld_ = nullptr;
    backDc_.Reset();
    backBuffer_.Reset();
}

// Composes the area in the back buffer from bottom to top (background, picture and shapes, frame,
// loupe, control bands) and then copies the finished pixels to the target. The window therefore
// does not show half-drawn states.
void CanvasWindow::PaintArea(HDC target, const RECT& requested, HRGN clip)
{
    RECT area;
    const RECT client = {0, 0, clientWidth_, clientHeight_};
    if (!IntersectRect(&area, &requested, &client)) {
        return;
    }
    HDC dc = BackBuffer();
    if (dc == nullptr) {
        return;
    }
    {
        // The back buffer's DC outlives this paint, so the clip set here must not stay in it. The
        // inner block ends the saved state before the copying starts.
        SavedDcState saved(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        if (clip != nullptr) {
            ExtSelectClipRgn(dc, clip, RGN_AND);
        }
        if (imageMode_) {
            FillSolid(dc, area, kImageBackground);
        }
        if (base_) {
            PaintPicture(dc, area);
        }
        PaintSelectionFrame(dc);
        if (loupe_ && clientWidth_ >= 180 && clientHeight_ >= 220 && base_) {
            PaintLoupe(dc);
        }
        for (const RECT& band : {toolbarRect_, panelRect_}) {
            if (!IsRectEmpty(&band)) {
                FillSolid(dc, band, kPanelBackground);
                FrameSolid(dc, band, kPanelFrame);
            }
        }
    }
    std::vector<RECT> parts;
    if (clip != nullptr) {
        // The first call asks for the size in bytes, the second fills the buffer. The region's
        // rectangles are then copied one by one, so the area between two distant bands is not
        // transferred.
        const DWORD size = GetRegionData(clip, 0, nullptr);
        std::vector<uint8_t> data(size);
        RGNDATA* region = reinterpret_cast<RGNDATA*>(data.data());
        if (size >= sizeof(RGNDATAHEADER) && GetRegionData(clip, size, region) == size) {
            const RECT* rects = reinterpret_cast<const RECT*>(region->Buffer);
            for (DWORD i = 0; i < region->rdh.nCount; ++i) {
                RECT part;
                if (IntersectRect(&part, &rects[i], &area)) {
                    parts.push_back(part);
                }
            }
        }
    }
    // Without a clip, or when the region's data cannot be read, the whole area is copied. The DC
    // from BeginPaint is itself clipped to the update region, so this costs time but does not
    // change other pixels.
    if (parts.empty()) {
        parts.push_back(area);
    }
    for (const RECT& part : parts) {
        BitBlt(target, part.left, part.top, part.right - part.left, part.bottom - part.top, dc, part.left, part.top,
               SRCCOPY);
    }
}

// Builds the list to draw from a copy of the document's shapes, so a move or an edit in progress
// shows on screen while the document stays as it was. The pointer code writes a move to the
// document when the button is released.
std::vector<AnnotationShape> CanvasWindow::ShapesForPaint() const
{
    std::vector<AnnotationShape> shapes = document_.Shapes();
    if (movingShape_ && selectedShape_ >= 0 && static_cast<size_t>(selectedShape_) < shapes.size()) {
        AnnotationShape& moved = shapes[static_cast<size_t>(selectedShape_)];
        if (movingSourceBox_) {
            OffsetRect(&moved.sourceBox, moveDx_, moveDy_);
        } else {
            OffsetShape(moved, moveDx_, moveDy_);
        }
    }
    // The shape being edited is left out, as its text is shown by the editor or by inProgress_
    // instead. This comes after the move above because erasing shifts the indexes that
    // selectedShape_ relies on.
    if (textEditing_ && editedIndex_ >= 0 && static_cast<size_t>(editedIndex_) < shapes.size()) {
        shapes.erase(shapes.begin() + static_cast<std::ptrdiff_t>(editedIndex_));
    }
    if (drawing_ || (textEditing_ && edit_ == nullptr)) {
        shapes.push_back(inProgress_);
    }
    return shapes;
}

void CanvasWindow::PaintPicture(HDC dc, const RECT& area)
{
    SavedDcState saved(dc);
    // From here on the DC takes image pixels as coordinates: the window extent is the picture's
    // size and the viewport extent its scaled size. An 800 px wide picture at scale 0.5 covers 400
    // device pixels. The lower bound of 1 avoids a zero extent, which GDI rejects.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, imageWidth_, imageHeight_, nullptr);
    SetViewportExtEx(dc, std::max(1, static_cast<int>(std::floor(imageWidth_ * scale_))),
                     std::max(1, static_cast<int>(std::floor(imageHeight_ * scale_))), nullptr);
    SetViewportOrgEx(dc, originX_, originY_, nullptr);

    // The image pixels under the update area (one more on each side for the rounding of the scale).
    RECT visible = {static_cast<long>(std::floor((area.left - originX_) / scale_)) - 1,
                    static_cast<long>(std::floor((area.top - originY_) / scale_)) - 1,
                    static_cast<long>(std::ceil((area.right - originX_) / scale_)) + 1,
                    static_cast<long>(std::ceil((area.bottom - originY_) / scale_)) + 1};
    const RECT picture = {0, 0, imageWidth_, imageHeight_};
    if (!IntersectRect(&visible, &visible, &picture)) {
        return;
    }
    {
        MemoryDc pictureDc(dc);
        if (!pictureDc) {
            return;
        }
        // In capture and region modes the dimmed copy is drawn first over the visible part, and
        // the bright rectangle is then drawn again from the original. Without a dimmed copy the
        // original is shown everywhere.
        HBITMAP shown = (!imageMode_ && dimmed_) ? dimmed_.Get() : base_.Get();
        SelectedObject selected(pictureDc.Get(), shown);
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                   pictureDc.Get(), visible.left, visible.top, visible.right - visible.left,
                   visible.bottom - visible.top, SRCCOPY);
        if (!imageMode_ && shown != base_.Get()) {
            const RECT bright = BrightRect();
            RECT part;
            if (!IsRectEmpty(&bright) && IntersectRect(&part, &bright, &visible)) {
                // One memory DC serves both bitmaps, so the dimmed one is given up before the
                // original is selected.
                selected.Restore();
                SelectedObject original(pictureDc.Get(), base_.Get());
                StretchBlt(dc, part.left, part.top, part.right - part.left, part.bottom - part.top, pictureDc.Get(),
                           part.left, part.top, part.right - part.left, part.bottom - part.top, SRCCOPY);
            }
        }
    }
    const std::vector<AnnotationShape> shapes = ShapesForPaint();
    if (!shapes.empty() && !IsRectEmpty(&selection_)) {
        // The selection is in image pixels, so this clip relies on the mapping set above. It
        // follows the picture's drawing because it would otherwise cut off the picture outside the
        // selection.
        IntersectClipRect(dc, selection_.left, selection_.top, selection_.right, selection_.bottom);
        RenderShapes(dc, shapes, base_.Get());  // failures are ignored on screen
    }
}

// Made on first use and kept, so measuring text does not need the window's DC. The font is
// selected again when uiFont_ holds another handle, for instance after it was replaced.
HDC CanvasWindow::MeasureDc() const
{
    if (!measureDc_) {
        measureDc_ = MemoryDc(nullptr);
    }
    if (measureDc_ && uiFont_ && measuredFont_ != uiFont_.Get()) {
        SelectObject(measureDc_.Get(), uiFont_.Get());
        measuredFont_ = uiFont_.Get();
    }
    return measureDc_.Get();
}

// Both the painting of the label and the invalidation of a changed selection call this, so the
// area repainted matches the area drawn. An empty rectangle gives an empty label.
RECT CanvasWindow::SizeLabelFor(const RECT& imageRect) const
{
    if (IsRectEmpty(&imageRect)) {
        return RECT{0, 0, 0, 0};
    }
    const std::wstring text = SizeText(imageRect);
    SIZE extent = {0, 0};
    GetTextExtentPoint32W(MeasureDc(), text.c_str(), static_cast<int>(text.size()), &extent);
    return SizeLabelRect(ImageRectToClient(imageRect, Mapping()), extent.cx, clientWidth_, dpi_);
}

void CanvasWindow::PaintSelectionFrame(HDC dc)
{
    const RECT bright = BrightRect();
    if (IsRectEmpty(&bright)) {
        return;
    }
    const RECT frame = ImageRectToClient(bright, Mapping());
    FrameSolid(dc, frame, kSelectionBlue);
    if (!imageMode_ && selectionMade_ && !selecting_) {
        const int32_t h = ScaleDip(3, dpi_);
        // The last column and row are right - 1 and bottom - 1 because a RECT excludes its right
        // and bottom. At 96 dpi, for a frame from 100 to 200, the handles are centred on 100, 150
        // and 199, and the last covers 196 to 202. Skipping the centre leaves eight handles.
        const long xs[3] = {frame.left, (frame.left + frame.right) / 2, frame.right - 1};
        const long ys[3] = {frame.top, (frame.top + frame.bottom) / 2, frame.bottom - 1};
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                if (row == 1 && column == 1) {
                    continue;
                }
                const RECT handle = {xs[column] - h, ys[row] - h, xs[column] + h + 1, ys[row] + h + 1};
                FillSolid(dc, handle, kSelectionBlue);
                FrameSolid(dc, handle, RGB(255, 255, 255));
            }
        }
    }
    const RECT label = SizeLabelFor(bright);
    if (!IsRectEmpty(&label)) {
        FillSolid(dc, label, RGB(0, 0, 0));
        SelectedObject font(dc, uiFont_.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        std::wstring text = SizeText(bright);
        RECT box = label;
        DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

// Collects what the loupe should not cover, in client coordinates, and leaves the choice of the
// place to PlaceLoupe. It depends on pointerClient_, so OnMouseMove stores that before it asks for
// the new rectangle.
RECT CanvasWindow::LoupeRect() const
{
    std::vector<RECT> obstacles;
    const int32_t grow = ScaleDip(6, dpi_);
    for (const RECT& band : {toolbarRect_, panelRect_}) {
        if (!IsRectEmpty(&band)) {
            RECT grown = band;
            InflateRect(&grown, grow, grow);
            obstacles.push_back(grown);
        }
    }
    if (edit_ != nullptr) {
        RECT editRect;
        GetWindowRect(edit_, &editRect);
        // GetWindowRect gives screen coordinates. The RECT is passed as its two corner points,
        // hence the count of 2.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&editRect), 2);
        obstacles.push_back(editRect);
    }
    return PlaceLoupe(pointerClient_, clientWidth_, clientHeight_, obstacles);
}

COLORREF CanvasWindow::PixelAt(POINT image) const
{
    if (!base_ || image.x < 0 || image.y < 0 || image.x >= imageWidth_ || image.y >= imageHeight_) {
        return RGB(0, 0, 0);
    }
    // GDI may batch its drawing calls, so the batch is flushed before the bitmap's memory is read
    // directly. Each pixel takes 4 bytes with blue first, so red is p[2].
    GdiFlush();
    const uint8_t* p = base_.Row(image.y) + static_cast<size_t>(image.x) * 4;
    return RGB(p[2], p[1], p[0]);
}

void CanvasWindow::PaintLoupe(HDC dc)
{
    const RECT box = LoupeRect();
    FillSolid(dc, box, RGB(0, 0, 0));
    // Takes 15 × 15 image pixels with the pointer's pixel in the middle and shows them ten times
    // enlarged. Near an edge the square is held inside the picture: at a width of 1000 and pointer
    // x 998, 991 becomes 985. The inner max keeps the upper bound at 0 for pictures smaller than
    // 15.
    const long sourceX = std::clamp<long>(pointer_.x - 7, 0, std::max(0, imageWidth_ - 15));
    const long sourceY = std::clamp<long>(pointer_.y - 7, 0, std::max(0, imageHeight_ - 15));
    {
        MemoryDc pictureDc(dc);
        SelectedObject selected(pictureDc.Get(), base_.Get());
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, box.left + 3, box.top + 3, 150, 150, pictureDc.Get(), sourceX, sourceY, 15, 15, SRCCOPY);
    }
    {
        PenHolder cross(CreatePen(PS_SOLID, 1, kSelectionBlue));
        SelectedObject pen(dc, cross.Get());
        // The cross runs through the centre of the eighth of the 15 enlarged pixels: a border of
        // 3, seven pixels of 10 and half a pixel make 78.
        MoveToEx(dc, box.left + 78, box.top + 3, nullptr);
        LineTo(dc, box.left + 78, box.top + 153);
        MoveToEx(dc, box.left + 3, box.top + 78, nullptr);
        LineTo(dc, box.left + 153, box.top + 78);
    }
    const COLORREF pixel = PixelAt(pointer_);
    wchar_t text[128];
    Vesk::FormatW(text, AnnotationText(499).c_str(), GetRValue(pixel), GetGValue(pixel), GetBValue(pixel));
    SelectedObject font(dc, uiFont_.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    TextOutW(dc, box.left + 3, box.top + 158, text, static_cast<int>(wcslen(text)));
}

}  // namespace annotation
