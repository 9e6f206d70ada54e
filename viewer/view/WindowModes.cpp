// Full screen, borderless and always on top (see WindowModes.h).
#include "viewer/view/WindowModes.h"

#include <dwmapi.h>

#include "framework/platform/GdiHolders.h"

namespace lorva {
namespace {

// Switches the viewer's window between its modes by rewriting style bits, with the state held in
// variables the owner lends by reference. Entering full screen saves placement and style, and
// leaving reads them back, so the two must run as a pair. The guards keep full screen and
// borderless from overlapping, while always on top touches the z-order and not the style. After a
// style change SetWindowPos runs with SWP_FRAMECHANGED, because Windows keeps the old frame
// measurements until then.
constexpr LONG_PTR kFullScreenRemoved =
    WS_MAXIMIZE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr LONG_PTR kBorderlessRemoved = WS_CAPTION | WS_THICKFRAME;

// The result is ignored: if cloaking fails, the mode change still goes through, only visibly.
void SetCloak(HWND window, BOOL on)
{
    DwmSetWindowAttribute(window, DWMWA_CLOAK, &on, sizeof(on));
}

// A screen rectangle in the coordinates of the window's own DC (its top-left corner is 0, 0).
RECT ToWindowDc(const RECT& screen, const RECT& window)
{
    return RECT{screen.left - window.left, screen.top - window.top, screen.right - window.left,
                screen.bottom - window.top};
}

}  // namespace

LONG_PTR FullScreenStyle(LONG_PTR saved)
{
    return (saved & ~kFullScreenRemoved) | WS_POPUP;
}

LONG_PTR StyleAfterFullScreen(LONG_PTR saved, LONG_PTR current)
{
    const LONG_PTR style = saved != 0 ? saved : ((current & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_OVERLAPPEDWINDOW);
    return style & ~static_cast<LONG_PTR>(WS_MAXIMIZE);
}

LONG_PTR BorderlessStyle(LONG_PTR style, bool borderless)
{
    // Nothing is saved for the way back: both style groups are set again, whatever the window had
    // before it went borderless.
    return borderless ? (style & ~kBorderlessRemoved) : (style | kBorderlessRemoved);
}

bool MayToggleFullScreen(bool borderless)
{
    return !borderless;
}

bool MayToggleBorderless(bool fullScreen, bool borderless, bool maximized)
{
    // The maximised state matters only when switching on; a window that became maximised while
    // borderless can still get its frame back.
    return !fullScreen && (borderless || !maximized);
}

void WindowModes::ToggleFullScreen()
{
    HWND window = host_.ModesWindow();
    if (window == nullptr || !MayToggleFullScreen(borderless_)) {
        return;
    }
    if (fullScreen_) {
        LeaveFullScreen(window);
    } else {
        EnterFullScreen(window);
    }
}

void WindowModes::EnterFullScreen(HWND window)
{
    // Placement and style are read before anything is changed; read later, they would describe the
    // full-screen window and leaving could not restore the old one.
    placement_ = WINDOWPLACEMENT{};
    placement_.length = sizeof(placement_);
    // LeaveFullScreen compares the length with the structure's size, so a zero length makes it
    // skip the placement.
    if (!GetWindowPlacement(window, &placement_)) {
        placement_.length = 0;  // nothing to restore
    }
    style_ = GetWindowLongPtrW(window, GWL_STYLE);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    host_.HoldMenuBarAside();
    // Set before the style and size change, so that handlers of the messages SetWindowPos sends
    // already see the new mode.
    fullScreen_ = true;
    SetWindowLongPtrW(window, GWL_STYLE, FullScreenStyle(style_));
    // The monitor's whole rectangle, not its work area: the taskbar goes behind the picture too.
    const RECT& area = monitor.rcMonitor;
    // A null insert-after handle is HWND_TOP, and without SWP_NOZORDER the window is also raised
    // above its peers.
    SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    host_.RefitAfterFrameChange();
    InvalidateRect(window, nullptr, FALSE);
}

void WindowModes::LeaveFullScreen(HWND window)
{
    // Cloaked while style, menu bar and placement change, so the steps between never show.
    SetCloak(window, TRUE);
    fullScreen_ = false;
    host_.RestoreMenuBar();
    // The present style matters only when style_ is 0; otherwise the saved one is used.
    SetWindowLongPtrW(window, GWL_STYLE, StyleAfterFullScreen(style_, GetWindowLongPtrW(window, GWL_STYLE)));
    // The style is back by now, so a placement saved as maximised maximises a window that has its
    // frame again.
    if (placement_.length == sizeof(placement_)) {
        SetWindowPlacement(window, &placement_);
    }
    // Moves and sizes nothing; it makes Windows recalculate the frame, also when no placement was
    // restored.
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    host_.ApplyTheme();
    host_.RefitAfterFrameChange();
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // RDW_UPDATENOW has painted the window and its children by now; waiting for the compositor
    // lets that picture arrive before the cloak is lifted.
    DwmFlush();
    SetCloak(window, FALSE);
}

void WindowModes::ToggleBorderless()
{
    HWND window = host_.ModesWindow();
    if (window == nullptr || !MayToggleBorderless(fullScreen_, borderless_, IsZoomed(window) != FALSE)) {
        return;
    }
    // Done only on the way in and before the style changes, while there is still a frame to paint
    // over.
    if (!borderless_) {
        PaintFrameOnce(window);
    }
    borderless_ = !borderless_;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR wanted = BorderlessStyle(style, borderless_);
    // When the style bits already fit, the frame needs no recalculation and the redraw below is
    // enough.
    if (wanted != style) {
        SetWindowLongPtrW(window, GWL_STYLE, wanted);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void WindowModes::PaintFrameOnce(HWND window)
{
    RECT windowRect = {};
    RECT client = {};
    if (!GetWindowRect(window, &windowRect) || !GetClientRect(window, &client)) {
        return;
    }
    MENUBARINFO bar = {};
    bar.cbSize = sizeof(bar);
    const bool barKnown = GetMenuBarInfo(window, OBJID_MENU, 0, &bar) != FALSE;
    // A failed query with no menu attached just means there is no bar to spare, and painting goes
    // on.
    if (!barKnown && GetMenu(window) != nullptr) {
        return;  // the bar's place is unknown: painting could cover it
    }
    WindowDc dc(window, WindowDc::kWholeWindow);
    BrushHolder brush(CreateSolidBrush(host_.WindowColour()));
    if (!dc || !brush) {
        return;
    }
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    const RECT clientOnScreen = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // With the window at 100, 50 on the screen and its client area starting at 108, 81, the client
    // area begins at 8, 31 in the window's DC.
    const RECT clientArea = ToWindowDc(clientOnScreen, windowRect);
    ExcludeClipRect(dc.Get(), clientArea.left, clientArea.top, clientArea.right, clientArea.bottom);
    if (barKnown) {
        const RECT barArea = ToWindowDc(bar.rcBar, windowRect);
        ExcludeClipRect(dc.Get(), barArea.left, barArea.top, barArea.right, barArea.bottom);
    }
    // The fill covers the whole window, but the client area and the menu bar are clipped out, so
    // only caption and borders take the colour.
    const RECT whole = {0, 0, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top};
    FillRect(dc.Get(), &whole, brush.Get());
    // GDI batches its calls; the flush gets the fill drawn before the caller changes the style.
    GdiFlush();
}

void WindowModes::ToggleAlwaysOnTop()
{
    HWND window = host_.ModesWindow();
    if (window == nullptr) {
        return;
    }
    alwaysOnTop_ = !alwaysOnTop_;
    // SWP_NOACTIVATE is not given, so the toggle also activates the window.
    SetWindowPos(window, alwaysOnTop_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace lorva
