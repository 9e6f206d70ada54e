// GDI painting of the viewer's client area (see GdiRenderer.h).
#include "viewer/render/GdiRenderer.h"

#include "viewer/render/RenderDecisions.h"

namespace lorva {
namespace {

// Keeps the GDI objects that painting needs and draws a scene with them. SetColours drops the
// brushes, Ensure makes what is missing and fits the back buffer to the given size, and
// PaintSceneGdi then reads the handles, so Ensure has to run after a colour change and before
// painting. Painting goes background, checkerboard, picture, overlays, each over the last. A brush
// that could not be made stays null, and the fill that needs it is skipped.
void DeleteObjectAndReset(HBRUSH& brush)
{
    if (brush != nullptr) {
        DeleteObject(brush);
        brush = nullptr;
    }
}

// Selects a bitmap into a fresh memory DC for one blit and undoes both on scope exit.
class SelectedBitmapDc {
public:
    SelectedBitmapDc(HDC compatible, HBITMAP bitmap) : dc_(CreateCompatibleDC(compatible))
    {
        if (dc_ != nullptr) {
            old_ = SelectObject(dc_, bitmap);
        }
    }
    ~SelectedBitmapDc()
    {
        if (dc_ != nullptr) {
            // The old bitmap goes back first, which frees the caller's bitmap for use elsewhere;
            // GDI lets a bitmap be selected into only one DC at a time.
            SelectObject(dc_, old_);
            DeleteDC(dc_);
        }
    }
    SelectedBitmapDc(const SelectedBitmapDc&) = delete;
    SelectedBitmapDc& operator=(const SelectedBitmapDc&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

void GdiRenderResources::SetColours(const GdiColours& colours)
{
    colours_ = colours;
    DropBrushes();
}

void GdiRenderResources::DropBrushes()
{
    DeleteObjectAndReset(background_);
    DeleteObjectAndReset(filmstrip_);
    DeleteObjectAndReset(checkerA_);
    DeleteObjectAndReset(checkerB_);
}

void GdiRenderResources::FreeBackBuffer()
{
    if (backDc_ != nullptr) {
        // A bitmap cannot be deleted while it is selected into a DC, so the original one is put
        // back before either object goes.
        SelectObject(backDc_, backOld_);
        DeleteDC(backDc_);
    }
    if (backBitmap_ != nullptr) {
        DeleteObject(backBitmap_);
    }
    backDc_ = nullptr;
    backBitmap_ = nullptr;
    backOld_ = nullptr;
    backWidth_ = 0;
    backHeight_ = 0;
}

void GdiRenderResources::Ensure(HDC dc, std::int32_t width, std::int32_t height)
{
    if (background_ == nullptr) background_ = CreateSolidBrush(colours_.background);
    if (filmstrip_ == nullptr) filmstrip_ = CreateSolidBrush(colours_.filmstrip);
    if (checkerA_ == nullptr) checkerA_ = CreateSolidBrush(colours_.checkerA);
    if (checkerB_ == nullptr) checkerB_ = CreateSolidBrush(colours_.checkerB);
    if (selectionPen_ == nullptr) selectionPen_ = CreatePen(PS_SOLID, 2, kSelectionPenColour);

    // A buffer of the same size is reused. Any other size, including an empty one, frees it first,
    // and BackBuffer() is then null until a new one is made.
    if (backDc_ != nullptr && backWidth_ == width && backHeight_ == height) {
        return;
    }
    FreeBackBuffer();
    if (width <= 0 || height <= 0) {
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    if (memory != nullptr && bitmap != nullptr) {
        backDc_ = memory;
        backBitmap_ = bitmap;
        backOld_ = SelectObject(memory, bitmap);
        backWidth_ = width;
        backHeight_ = height;
        return;
    }
    // When just one of the two was made, it is deleted here, and the members stay null from
    // FreeBackBuffer.
    if (memory != nullptr) DeleteDC(memory);
    if (bitmap != nullptr) DeleteObject(bitmap);
}

void GdiRenderResources::Release()
{
    FreeBackBuffer();
    DropBrushes();
    if (selectionPen_ != nullptr) {
        DeleteObject(selectionPen_);
        selectionPen_ = nullptr;
    }
}

// Works out the first and last squares that meet the clip box instead of walking the whole
// picture. With destination.left at -100 and clip.left at 0, firstColumn is 100 / 12 = 8 and its
// square starts at -100 + 96 = -4, so it covers the edge. Counting still starts at the picture's
// corner, so the colours do not shift with the clip.
void PaintCheckerboardGdi(HDC dc, const RECT& destination, HBRUSH a, HBRUSH b)
{
    if (a == nullptr || b == nullptr) {
        return;
    }
    // Only the squares that meet the client area are filled: a zoomed-in picture may reach far
    // beyond it.
    RECT clip{};
    if (GetClipBox(dc, &clip) == ERROR) {
        clip = destination;
    }
    // 64-bit sums keep the square edges from overflowing near the LONG limits.
    const std::int64_t left = destination.left, top = destination.top;
    std::int64_t firstRow = 0, firstColumn = 0;
    if (clip.top > top) firstRow = (clip.top - top) / kCheckerSquare;
    if (clip.left > left) firstColumn = (clip.left - left) / kCheckerSquare;
    const std::int64_t bottom = destination.bottom < clip.bottom ? destination.bottom : clip.bottom;
    const std::int64_t right = destination.right < clip.right ? destination.right : clip.right;
    for (std::int64_t row = firstRow; top + row * kCheckerSquare < bottom; ++row) {
        const std::int64_t y0 = top + row * kCheckerSquare;
        // Cut at the picture's edge, not at the clip's, which GDI applies itself.
        const std::int64_t y1 = y0 + kCheckerSquare < destination.bottom ? y0 + kCheckerSquare : destination.bottom;
        for (std::int64_t column = firstColumn; left + column * kCheckerSquare < right; ++column) {
            const std::int64_t x0 = left + column * kCheckerSquare;
            const std::int64_t x1 =
                x0 + kCheckerSquare < destination.right ? x0 + kCheckerSquare : destination.right;
            RECT square{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1), static_cast<LONG>(y1)};
            FillRect(dc, &square, CheckerSquareIsB(row, column) ? b : a);
        }
    }
}

void PaintSceneGdi(HDC dc, const RECT& client, const GdiRenderResources& resources, const GdiScene& gdi)
{
    if (resources.BackgroundBrush() != nullptr) {
        FillRect(dc, &client, resources.BackgroundBrush());
    }
    const RenderScene& scene = gdi.scene;
    if (scene.image.Present() && gdi.dib != nullptr) {
        const RECT& d = scene.destination;
        if (scene.showCheckerboard) {
            PaintCheckerboardGdi(dc, d, resources.CheckerBrushA(), resources.CheckerBrushB());
        }
        SetStretchBltMode(dc, gdi.stretchMode);
        if (gdi.stretchMode == kStretchHalftone) {
            // Windows asks for the brush origin to be set again after HALFTONE is chosen, or
            // brushes may be misaligned.
            SetBrushOrgEx(dc, 0, 0, nullptr);
        }
        SelectedBitmapDc source(dc, gdi.dib);
        if (source.Get() != nullptr) {
            const int w = d.right - d.left, h = d.bottom - d.top;
            if (gdi.hasAlpha) {
                // The constant alpha of 255 leaves only the pixels' own alpha in effect;
                // AC_SRC_ALPHA expects colours already premultiplied.
                BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
                AlphaBlend(dc, d.left, d.top, w, h, source.Get(), 0, 0, scene.image.width, scene.image.height, blend);
            } else {
                StretchBlt(dc, d.left, d.top, w, h, source.Get(), 0, 0, scene.image.width, scene.image.height, SRCCOPY);
            }
        }
    }
    if (scene.overlay != nullptr) {
        scene.overlay(dc, scene.overlayContext);
    }
}

}  // namespace lorva
