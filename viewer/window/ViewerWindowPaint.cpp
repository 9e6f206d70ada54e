// The viewer window's painting: WM_PAINT and WM_PRINTCLIENT hand the frame to show to the painter
// (render/ViewPainter.h), which draws it through Direct2D or GDI.
#include "viewer/window/ViewerWindow.h"

#include <algorithm>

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
    const Settings& settings = GetSettings();
    HWND strip = toolbar_.Window();
    // The strip's own visibility: the window is still hidden while the first picture is fitted.
    if (strip != nullptr && (GetWindowLongPtrW(strip, GWL_STYLE) & WS_VISIBLE) != 0 && !settings.toolbarAutoHide) {
        const LONG band = toolbar_.Metrics().band;
        if (settings.toolbarDock == 1) {
            client.bottom = std::max(client.top, client.bottom - band);
        } else {
            client.top = std::min(client.bottom, client.top + band);
        }
    }
    // Later: the filmstrip's band is taken off once it exists.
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
