/*
 * Finds the DPI of a window by trying sources in order of precision. The system functions come
 * from DynamicApi as pointers that can be null, in which case an older source is used. The two
 * GetWindowDpi functions fall back differently, so they can disagree about the same window.
 */
#include "framework/dpi/WindowDpi.h"

#include "framework/platform/DynamicApi.h"

namespace lorva {

UINT ChooseWindowDpi(UINT fromWindow, UINT fromMonitor, UINT fromScreen)
{
    if (fromWindow) return fromWindow;
    if (fromMonitor) return fromMonitor;
    if (fromScreen) return fromScreen;
    return 96;
}

UINT GetScreenDpi()
{
    // The static runs the lambda on the first call only, so a failed read stays 0 for the life of
    // the process.
    static const UINT dpi = [] {
        UINT value = 0;
        if (HDC dc = ::GetDC(nullptr)) {
            const int pixels = ::GetDeviceCaps(dc, LOGPIXELSY);
            value = pixels > 0 ? static_cast<UINT>(pixels) : 0;
            ::ReleaseDC(nullptr, dc);
        }
        return value;
    }();
    return dpi;
}

namespace {

UINT MonitorDpi(HWND window)
{
    const auto getDpiForMonitor = DynamicApi::GetDpiForMonitor();
    if (!getDpiForMonitor) return 0;
    HMONITOR monitor = nullptr;
    if (window) {
        RECT rect{};
        // A window whose rectangle touches no monitor gives null here, so the lookup moves on to
        // the screen's DPI rather than taking the nearest monitor's.
        if (::GetWindowRect(window, &rect)) monitor = ::MonitorFromRect(&rect, MONITOR_DEFAULTTONULL);
    } else {
        const POINT origin{0, 0};
        monitor = ::MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
    }
    if (!monitor) return 0;
    UINT dpiX = 0, dpiY = 0;
    if (FAILED(getDpiForMonitor(monitor, 0 /* MDT_EFFECTIVE_DPI */, &dpiX, &dpiY))) return 0;
    return dpiX;
}

} // namespace

UINT GetWindowDpi(HWND window)
{
    UINT fromWindow = 0;
    if (window) {
        if (const auto getDpiForWindow = DynamicApi::GetDpiForWindow()) fromWindow = getDpiForWindow(window);
    }
    if (fromWindow) return fromWindow;
    const UINT fromMonitor = MonitorDpi(window);
    if (fromMonitor) return fromMonitor;
    // Both better sources gave 0 by now; this leaves the screen's value, or 96 if that is 0 as
    // well.
    return ChooseWindowDpi(0, 0, GetScreenDpi());
}

} // namespace lorva

namespace Vesk {

UINT GetWindowDpi(HWND window)
{
    if (window) {
        if (const auto getDpiForWindow = lorva::DynamicApi::GetDpiForWindow()) return getDpiForWindow(window);
    }
    UINT dpi = 0;
    if (HDC dc = ::GetDC(window)) {
        const int pixels = ::GetDeviceCaps(dc, LOGPIXELSY);
        dpi = pixels > 0 ? static_cast<UINT>(pixels) : 0;
        ::ReleaseDC(window, dc);
    }
    return dpi ? dpi : 96;
}

} // namespace Vesk
