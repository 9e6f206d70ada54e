// Painting of the viewer's client area (see ViewPainter.h).
#include "viewer/render/ViewPainter.h"

#include "imaging/CurrentImage.h"
#include "viewer/render/RenderDecisions.h"

namespace lorva {

// Paints the client area, trying Direct2D first when it is enabled and falling back to GDI. Each
// paint brings the GDI colours and objects up to date, turns the ViewFrame into one RenderScene
// and hands that same scene to whichever path draws. SyncGdiColours must come before gdi_.Ensure,
// because new colours drop the brushes that Ensure makes again. Release empties both renderers,
// and later paints rebuild what they need.
RenderScene ViewPainter::BuildScene(const ViewFrame& frame) const
{
    RenderScene scene;
    scene.background = colours.background;
    scene.checkerA = colours.checkerA;
    scene.checkerB = colours.checkerB;
    scene.showCheckerboard = frame.checkerboard;
    scene.nearestNeighbour = UseNearestNeighbour(frame.highestQuality, frame.zoom, frame.noInterpOnZoom);
    if (frame.image != nullptr) {
        scene.image = DisplayPixelsOf(*frame.image);
    }
    scene.destination = frame.destination;
    scene.overlay = frame.overlay;
    scene.overlayContext = frame.overlayContext;
    return scene;
}

void ViewPainter::SyncGdiColours()
{
    const GdiColours& kept = gdi_.Colours();
    if (kept.background != colours.background || kept.filmstrip != colours.filmstrip ||
        kept.checkerA != colours.checkerA || kept.checkerB != colours.checkerB) {
        gdi_.SetColours(colours);
    }
}

void ViewPainter::Paint(HWND window, const ViewFrame& frame)
{
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(window, &paint);
    if (dc == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const std::int32_t width = client.right - client.left;
    const std::int32_t height = client.bottom - client.top;
    SyncGdiColours();
    gdi_.Ensure(dc, width, height);
    const RenderScene scene = BuildScene(frame);
    if (TryDirect2D(frame.gpuAccel, width, height)) {
        bool drawn = false;
        // RenderToWindow draws to the window itself and would miss a memory DC, so that case goes
        // through RenderToDC.
        if (GetObjectType(dc) != OBJ_MEMDC) {
            // Fills the window with the background ahead of the first Direct2D frame only; Release
            // does not clear the flag.
            if (!backgroundPrefilled_ && gdi_.BackgroundBrush() != nullptr) {
                FillRect(dc, &client, gdi_.BackgroundBrush());
                backgroundPrefilled_ = true;
            }
            drawn = renderer_.RenderToWindow(window, width, height, scene);
        } else {
            drawn = renderer_.RenderToDC(dc, width, height, scene);
        }
        if (drawn) {
            EndPaint(window, &paint);
            return;
        }
    }
    // After a failed Direct2D frame this repaints the whole client area. Drawing into the back
    // buffer and copying once avoids flicker; without a buffer GDI draws straight to the paint DC.
    if (gdi_.BackBuffer() != nullptr) {
        PaintGdi(gdi_.BackBuffer(), client, scene, frame);
        BitBlt(dc, 0, 0, width, height, gdi_.BackBuffer(), 0, 0, SRCCOPY);
    } else {
        PaintGdi(dc, client, scene, frame);
    }
    EndPaint(window, &paint);
}

// Paints into a DC the caller supplies, so the window target is never used. False means a null DC;
// an empty client area paints nothing and still returns true.
bool ViewPainter::PrintClient(HWND window, HDC dc, const ViewFrame& frame)
{
    if (dc == nullptr) {
        return false;
    }
    RECT client{};
    GetClientRect(window, &client);
    const std::int32_t width = client.right - client.left;
    const std::int32_t height = client.bottom - client.top;
    if (width >= 1 && height >= 1) {
        SyncGdiColours();
        gdi_.Ensure(dc, width, height);
        const RenderScene scene = BuildScene(frame);
        if (!frame.gpuAccel || !renderer_.RenderToDC(dc, width, height, scene)) {
            PaintGdi(dc, client, scene, frame);
        }
    }
    return true;
}

void ViewPainter::PaintGdi(HDC dc, const RECT& client, const RenderScene& scene, const ViewFrame& frame)
{
    GdiScene gdi;
    gdi.scene = scene;
    gdi.dib = frame.image != nullptr ? frame.image->Dib() : nullptr;
    gdi.hasAlpha = frame.image != nullptr && frame.image->HasAlpha();
    // The same three settings decide scene.nearestNeighbour, so the two paths agree on when to
    // interpolate.
    gdi.stretchMode = GdiStretchMode(frame.highestQuality, frame.zoom, frame.noInterpOnZoom);
    PaintSceneGdi(dc, client, gdi_, gdi);
}

void ViewPainter::Release()
{
    renderer_.ReleaseDeviceResources();
    gdi_.Release();
}

}  // namespace lorva
