// The viewer window's painting: WM_PAINT and WM_PRINTCLIENT hand the frame to show to the painter
// (render/ViewPainter.h), which draws it through Direct2D or GDI.
#include "viewer/window/ViewerWindow.h"

#include "framework/settings/Settings.h"

namespace lorva {

ImageExtent ViewerWindow::ShownExtent() const
{
    if (image_.Dib() == nullptr) {
        return ImageExtent{};
    }
    return ImageExtent{image_.DibWidth(), image_.DibHeight()};
}

RECT ViewerWindow::GetViewRect() const
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // Later: the toolbar's and the filmstrip's bands are taken off once they exist.
    return client;
}

ViewFrame ViewerWindow::FrameToPaint() const
{
    const Settings& settings = GetSettings();
    ViewFrame frame;
    frame.image = &image_;
    frame.destination = ImageDestination(view_.pan, ShownExtent(), view_.zoom);
    frame.zoom = view_.zoom;
    frame.checkerboard = transparencyGrid_;
    frame.highestQuality = highestQuality_;
    frame.noInterpOnZoom = settings.noInterpOnZoom;
    frame.gpuAccel = settings.gpuAccel;
    // Later: the overlays (empty-window text, navigation arrows, toasts) through the overlay callback.
    return frame;
}

void ViewerWindow::OnPaint()
{
    painter_.Paint(hwnd, FrameToPaint());
}

bool ViewerWindow::OnPrintClient(HDC dc)
{
    return painter_.PrintClient(hwnd, dc, FrameToPaint());
}

}  // namespace lorva
