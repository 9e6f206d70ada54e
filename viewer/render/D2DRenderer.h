// Direct2D painting of the viewer's client area: one window render target (with GDI interop for the
// overlays) kept across paints, one DC render target for memory device contexts, the picture uploaded
// as one bitmap that follows the display bitmap's generation, and the tiled checker brush.
//
// The renderer knows nothing of the window: each call receives the scene (RenderScene.h). A false
// result means "paint this frame with GDI": any Direct2D failure, and also a picture that is present
// but cannot be made into a Direct2D bitmap.
#pragma once

#include <windows.h>
#include <d2d1.h>

#include <cstdint>

#include "framework/platform/ComPtr.h"
#include "viewer/render/RenderScene.h"

namespace lorva {

class D2DRenderer {
public:
    D2DRenderer() = default;
    ~D2DRenderer();
    D2DRenderer(const D2DRenderer&) = delete;
    D2DRenderer& operator=(const D2DRenderer&) = delete;

    bool EnsureTarget(HWND window, std::int32_t width, std::int32_t height);
    void UploadBitmap(const DisplayPixels& image);
    void EnsureCheckerBrush(COLORREF a, COLORREF b);
    static bool CreateCheckerBitmap(ID2D1RenderTarget* target, COLORREF a, COLORREF b, ID2D1BitmapBrush** brush);
    static HRESULT DrawScene(ID2D1RenderTarget* target, ID2D1GdiInteropRenderTarget* interop, ID2D1Bitmap* bitmap,
                             ID2D1BitmapBrush* checker, const RenderScene& scene);

    bool RenderToWindow(HWND window, std::int32_t width, std::int32_t height, const RenderScene& scene);
    bool RenderToDC(HDC dc, std::int32_t width, std::int32_t height, const RenderScene& scene);

    void ReleaseDeviceResources();

    // For tests and measurements: how often the picture was uploaded (new bitmap or copy).
    std::uint64_t UploadCount() const { return uploads_; }

private:
    bool EnsureFactory();

    ComPtr<ID2D1Factory> factory_;
    ComPtr<ID2D1HwndRenderTarget> windowTarget_;
    ComPtr<ID2D1GdiInteropRenderTarget> interop_;
    std::int32_t targetWidth_ = 0;
    std::int32_t targetHeight_ = 0;
    ComPtr<ID2D1DCRenderTarget> dcTarget_;
    ComPtr<ID2D1Bitmap> bitmap_;
    std::uint64_t bitmapGeneration_ = 0;
    std::int32_t bitmapWidth_ = 0;
    std::int32_t bitmapHeight_ = 0;
    ComPtr<ID2D1BitmapBrush> checker_;
    COLORREF checkerA_ = 0;
    COLORREF checkerB_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace lorva
