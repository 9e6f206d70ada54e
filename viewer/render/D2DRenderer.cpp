// Direct2D painting of the viewer's client area (see D2DRenderer.h).
#include "viewer/render/D2DRenderer.h"

#include "viewer/render/RenderDecisions.h"

namespace lorva {
namespace {

// Draws a RenderScene with Direct2D, into a window through a cached HWND target or into a given
// device context through a DC target. Both routes make sure of the factory and their target, get a
// bitmap and a checker brush made on that target, and finish in DrawScene. The window route keeps
// bitmap and brush between frames, while the DC route makes them for each call. When EndDraw
// returns the code below, the route drops its target and reports false, and a later call builds it
// again.
constexpr HRESULT kRecreateTarget = static_cast<HRESULT>(0x8899000C);

D2D1_RENDER_TARGET_PROPERTIES TargetProperties()
{
    D2D1_RENDER_TARGET_PROPERTIES p{};
    p.type = D2D1_RENDER_TARGET_TYPE_DEFAULT;
    p.pixelFormat.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    p.pixelFormat.alphaMode = D2D1_ALPHA_MODE_IGNORE;
    // At 96 DPI one Direct2D unit is one pixel, so the scene's pixel rectangles are used unscaled.
    p.dpiX = 96.0f;
    p.dpiY = 96.0f;
    // ID2D1GdiInteropRenderTarget::GetDC, which DrawScene uses for the overlays, works only on a
    // GDI-compatible target.
    p.usage = D2D1_RENDER_TARGET_USAGE_GDI_COMPATIBLE;
    p.minLevel = D2D1_FEATURE_LEVEL_DEFAULT;
    return p;
}

D2D1_BITMAP_PROPERTIES BitmapProperties()
{
    D2D1_BITMAP_PROPERTIES p{};
    p.pixelFormat.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    p.pixelFormat.alphaMode = D2D1_ALPHA_MODE_PREMULTIPLIED;
    p.dpiX = 96.0f;
    p.dpiY = 96.0f;
    return p;
}

// Bytes per row at 4 bytes a pixel, so a width of 100 gives 400; the width must not be negative,
// because the cast would wrap.
UINT32 Pitch(std::int32_t width) { return static_cast<UINT32>(width) * 4u; }

// A bitmap of the display pixels on `target`, or nothing when Direct2D cannot hold it.
bool MakeBitmap(ID2D1RenderTarget* target, const DisplayPixels& image, ID2D1Bitmap** out)
{
    if (!FitsDirect2DBitmap(image.width, image.height, target->GetMaximumBitmapSize(), image.bits != nullptr)) {
        return false;
    }
    D2D1_SIZE_U size{static_cast<UINT32>(image.width), static_cast<UINT32>(image.height)};
    D2D1_BITMAP_PROPERTIES props = BitmapProperties();
    return SUCCEEDED(target->CreateBitmap(size, image.bits, Pitch(image.width), &props, out)) && *out != nullptr;
}

}  // namespace

D2DRenderer::~D2DRenderer()
{
    ReleaseDeviceResources();
    factory_.Reset();
}

bool D2DRenderer::EnsureFactory()
{
    if (factory_) {
        return true;
    }
    D2D1_FACTORY_OPTIONS options{};
    return SUCCEEDED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), &options,
                                       reinterpret_cast<void**>(factory_.Put())));
}

// Reuses, resizes or creates the window target. The handle is read only on creation, so the
// renderer stays tied to that window until ReleaseDeviceResources. Sizes must already be
// non-negative, which RenderToWindow checks.
bool D2DRenderer::EnsureTarget(HWND window, std::int32_t width, std::int32_t height)
{
    if (!EnsureFactory()) {
        return false;
    }
    D2D1_SIZE_U size{static_cast<UINT32>(width), static_cast<UINT32>(height)};
    if (windowTarget_) {
        if (width == targetWidth_ && height == targetHeight_) {
            return true;
        }
        // Resize keeps the target object, so the bitmap and brush made on it stay usable; on
        // failure all are dropped and the next call starts afresh.
        if (FAILED(windowTarget_->Resize(&size))) {
            ReleaseDeviceResources();
            return false;
        }
    } else {
        D2D1_RENDER_TARGET_PROPERTIES props = TargetProperties();
        D2D1_HWND_RENDER_TARGET_PROPERTIES hwndProps{window, size, D2D1_PRESENT_OPTIONS_NONE};
        if (FAILED(factory_->CreateHwndRenderTarget(&props, &hwndProps, windowTarget_.Put())) || !windowTarget_) {
            windowTarget_.Reset();
            return false;
        }
        // Without interop the overlays are skipped in Direct2D frames.
        if (FAILED(windowTarget_->QueryInterface(__uuidof(ID2D1GdiInteropRenderTarget),
                                                 reinterpret_cast<void**>(interop_.Put())))) {
            interop_.Reset();
        }
    }
    targetWidth_ = width;
    targetHeight_ = height;
    return true;
}

// Brings bitmap_ in line with the picture at the least cost. With an 800 × 600 bitmap of
// generation 5, generation 5 again does nothing, generation 6 at 800 × 600 is copied into it, and
// generation 7 at 640 × 480 needs a new bitmap. If bitmap_ is empty afterwards although a picture
// is present, RenderToWindow returns false.
void D2DRenderer::UploadBitmap(const DisplayPixels& image)
{
    if (!windowTarget_) {
        return;
    }
    if (image.bits != nullptr && image.Present()) {
        // Only the generation is compared, so changed pixels must come with a new number or the
        // old picture stays on screen.
        if (bitmap_ && bitmapGeneration_ == image.generation) {
            return;
        }
        if (bitmap_ && bitmapWidth_ == image.width && bitmapHeight_ == image.height) {
            D2D1_RECT_U whole{0, 0, static_cast<UINT32>(image.width), static_cast<UINT32>(image.height)};
            if (SUCCEEDED(bitmap_->CopyFromMemory(&whole, image.bits, Pitch(image.width)))) {
                bitmapGeneration_ = image.generation;
                ++uploads_;
                return;
            }
        }
        // Also reached when the copy fails. Clearing the record first means a failed MakeBitmap
        // leaves nothing that looks current.
        bitmap_.Reset();
        bitmapWidth_ = 0;
        bitmapHeight_ = 0;
        bitmapGeneration_ = 0;
        if (MakeBitmap(windowTarget_.Get(), image, bitmap_.Put())) {
            bitmapGeneration_ = image.generation;
            bitmapWidth_ = image.width;
            bitmapHeight_ = image.height;
            ++uploads_;
        }
        return;
    }
    bitmap_.Reset();
    bitmapGeneration_ = 0;
    bitmapWidth_ = 0;
    bitmapHeight_ = 0;
}

// Builds one tile of two by two squares and a brush that repeats it in both directions. The brush
// holds its own reference to the bitmap, so the local pointer may let go on return.
bool D2DRenderer::CreateCheckerBitmap(ID2D1RenderTarget* target, COLORREF a, COLORREF b, ID2D1BitmapBrush** brush)
{
    *brush = nullptr;
    std::uint32_t pixels[kCheckerBitmapEdge * kCheckerBitmapEdge];
    for (int y = 0; y < kCheckerBitmapEdge; ++y) {
        for (int x = 0; x < kCheckerBitmapEdge; ++x) {
            pixels[y * kCheckerBitmapEdge + x] = CheckerBitmapPixel(x, y, a, b);
        }
    }
    D2D1_SIZE_U size{kCheckerBitmapEdge, kCheckerBitmapEdge};
    D2D1_BITMAP_PROPERTIES props = BitmapProperties();
    ComPtr<ID2D1Bitmap> bitmap;
    if (FAILED(target->CreateBitmap(size, pixels, kCheckerBitmapEdge * 4, &props, bitmap.Put())) || !bitmap) {
        return false;
    }
    D2D1_BITMAP_BRUSH_PROPERTIES brushProps{D2D1_EXTEND_MODE_WRAP, D2D1_EXTEND_MODE_WRAP,
                                            D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR};
    return SUCCEEDED(target->CreateBitmapBrush(bitmap.Get(), &brushProps, nullptr, brush)) && *brush != nullptr;
}

void D2DRenderer::EnsureCheckerBrush(COLORREF a, COLORREF b)
{
    // ReleaseDeviceResources leaves the two colours as they were, so the brush itself must be
    // tested too.
    if (checker_ && checkerA_ == a && checkerB_ == b) {
        return;
    }
    checker_.Reset();
    if (windowTarget_ && CreateCheckerBitmap(windowTarget_.Get(), a, b, checker_.Put())) {
        checkerA_ = a;
        checkerB_ = b;
    }
}

HRESULT D2DRenderer::DrawScene(ID2D1RenderTarget* target, ID2D1GdiInteropRenderTarget* interop, ID2D1Bitmap* bitmap,
                               ID2D1BitmapBrush* checker, const RenderScene& scene)
{
    target->BeginDraw();
    D2D1_MATRIX_3X2_F identity{1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
    target->SetTransform(&identity);
    D2D1_COLOR_F background{GetRValue(scene.background) / 255.0f, GetGValue(scene.background) / 255.0f,
                            GetBValue(scene.background) / 255.0f, 1.0f};
    target->Clear(&background);
    if (scene.image.Present() && bitmap != nullptr) {
        const RECT& r = scene.destination;
        D2D1_RECT_F dest{static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                         static_cast<float>(r.bottom)};
        if (scene.showCheckerboard && checker != nullptr) {
            D2D1_MATRIX_3X2_F shift{1.0f, 0.0f, 0.0f, 1.0f, dest.left, dest.top};
            // Moves the tile's corner to the picture's corner, as in the GDI path. With left at
            // 30, pixel 30 takes tile column 0 instead of 30 mod 24 = 6. The kept brush needs this
            // each frame because the destination can change.
            checker->SetTransform(&shift);
            target->FillRectangle(&dest, checker);
        }
        target->DrawBitmap(bitmap, &dest, 1.0f,
                           scene.nearestNeighbour ? D2D1_BITMAP_INTERPOLATION_MODE_NEAREST_NEIGHBOR
                                                  : D2D1_BITMAP_INTERPOLATION_MODE_LINEAR,
                           nullptr);
    }
    if (scene.overlay != nullptr && interop != nullptr) {
        HDC dc = nullptr;
        // COPY starts the DC with what has been drawn so far, so the overlays land on top of the
        // picture. The DC is valid only between BeginDraw and EndDraw and must be released before
        // EndDraw.
        if (SUCCEEDED(interop->GetDC(D2D1_DC_INITIALIZE_MODE_COPY, &dc)) && dc != nullptr) {
            scene.overlay(dc, scene.overlayContext);
            interop->ReleaseDC(nullptr);
        }
    }
    // Clear, FillRectangle and DrawBitmap return no status; their errors surface here.
    return target->EndDraw(nullptr, nullptr);
}

bool D2DRenderer::RenderToWindow(HWND window, std::int32_t width, std::int32_t height, const RenderScene& scene)
{
    if (width <= 0 || height <= 0 || !EnsureTarget(window, width, height)) {
        return false;
    }
    UploadBitmap(scene.image);
    // A picture that Direct2D could not take is drawn by GDI rather than leaving the window blank.
    if (scene.image.Present() && !bitmap_) {
        return false;
    }
    if (scene.showCheckerboard && bitmap_) {
        EnsureCheckerBrush(scene.checkerA, scene.checkerB);
    }
    HRESULT hr = DrawScene(windowTarget_.Get(), interop_.Get(), bitmap_.Get(),
                           scene.showCheckerboard ? checker_.Get() : nullptr, scene);
    if (hr == kRecreateTarget) {
        ReleaseDeviceResources();
        return false;
    }
    return SUCCEEDED(hr);
}

// Paints into a caller's DC. Only the target is kept: Direct2D bitmaps and brushes belong to the
// target that made them, so the window's own cannot serve here, and uploads_ does not count the
// bitmaps made here.
bool D2DRenderer::RenderToDC(HDC dc, std::int32_t width, std::int32_t height, const RenderScene& scene)
{
    if (dc == nullptr || width <= 0 || height <= 0 || !EnsureFactory()) {
        return false;
    }
    if (!dcTarget_) {
        D2D1_RENDER_TARGET_PROPERTIES props = TargetProperties();
        if (FAILED(factory_->CreateDCRenderTarget(&props, dcTarget_.Put())) || !dcTarget_) {
            dcTarget_.Reset();
            return false;
        }
    }
    RECT bounds{0, 0, width, height};
    if (FAILED(dcTarget_->BindDC(dc, &bounds))) {
        return false;
    }
    ComPtr<ID2D1Bitmap> bitmap;
    if (scene.image.Present() && !MakeBitmap(dcTarget_.Get(), scene.image, bitmap.Put())) {
        return false;
    }
    ComPtr<ID2D1BitmapBrush> checker;
    if (scene.showCheckerboard && scene.image.Present()) {
        CreateCheckerBitmap(dcTarget_.Get(), scene.checkerA, scene.checkerB, checker.Put());
    }
    ComPtr<ID2D1GdiInteropRenderTarget> interop;
    if (scene.overlay != nullptr &&
        FAILED(dcTarget_->QueryInterface(__uuidof(ID2D1GdiInteropRenderTarget),
                                         reinterpret_cast<void**>(interop.Put())))) {
        interop.Reset();
    }
    HRESULT hr = DrawScene(dcTarget_.Get(), interop.Get(), bitmap.Get(), checker.Get(), scene);
    if (hr == kRecreateTarget) {
        dcTarget_.Reset();
        return false;
    }
    return SUCCEEDED(hr);
}

// Drops everything tied to a render target. The factory stays, so the next call only has to make
// targets and their resources again.
void D2DRenderer::ReleaseDeviceResources()
{
    checker_.Reset();
    bitmap_.Reset();
    bitmapGeneration_ = 0;
    bitmapWidth_ = 0;
    bitmapHeight_ = 0;
    interop_.Reset();
    windowTarget_.Reset();
    targetWidth_ = 0;
    targetHeight_ = 0;
    dcTarget_.Reset();
}

}  // namespace lorva
