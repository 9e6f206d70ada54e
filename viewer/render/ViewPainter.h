// Painting of the viewer's client area for WM_PAINT and WM_PRINTCLIENT: Direct2D when GPU acceleration
// is on (a window render target, or a DC target for memory DCs), GDI into a back buffer otherwise and
// whenever Direct2D fails. The window owns one `ViewPainter`, which owns both renderers, their GDI
// objects and the theme colours they paint with; each paint gets the frame to show from the window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "viewer/render/D2DRenderer.h"
#include "viewer/render/GdiRenderer.h"
#include "viewer/render/RenderScene.h"

namespace lorva {

class CurrentImage;

// What one paint shows, gathered by the window.
struct ViewFrame {
    const CurrentImage* image = nullptr;  // its display bitmap is drawn; null or empty: none
    RECT destination = {0, 0, 0, 0};      // where the picture goes, in client pixels
    double zoom = 1.0;                    // screen pixels per image pixel (chooses the scaling)
    bool checkerboard = true;      // the transparency grid under the picture
    bool highestQuality = false;
    bool noInterpOnZoom = false;   // setting
    bool gpuAccel = true;          // setting
    OverlayCallback overlay = nullptr;
    void* overlayContext = nullptr;
};

class ViewPainter {
public:
    ViewPainter() = default;
    ViewPainter(const ViewPainter&) = delete;
    ViewPainter& operator=(const ViewPainter&) = delete;

    // WM_PAINT of `window`: BeginPaint, the frame, EndPaint.
    void Paint(HWND window, const ViewFrame& frame);
    // WM_PRINTCLIENT: the frame into `dc` (Direct2D's DC target or GDI); false for a null DC.
    bool PrintClient(HWND window, HDC dc, const ViewFrame& frame);
    // After a resize the next Direct2D paint fills the background first.
    void ForgetBackground() { backgroundPrefilled_ = false; }
    // Drops the Direct2D device resources and the GDI objects; the next paint makes them again.
    void Release();

    // The theme colours: background (window colour), filmstrip (secondary colour) and the checkerboard's
    // two shades. The theme replaces them; the brushes follow at the next paint.
    GdiColours colours{0x202020, 0x303030, 0x5A5A5A, 0x787878};

    const GdiRenderResources& Gdi() const { return gdi_; }

private:
    RenderScene BuildScene(const ViewFrame& frame) const;
    void PaintGdi(HDC dc, const RECT& client, const RenderScene& scene, const ViewFrame& frame);
    void SyncGdiColours();

    D2DRenderer renderer_;
    GdiRenderResources gdi_;
    bool backgroundPrefilled_ = false;
};

}  // namespace lorva
