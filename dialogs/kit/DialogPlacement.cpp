/*
 * Computes where dialogs and flyouts go and how far a dialog's children are enlarged.
 * CenterRectOnOwner and PlaceFlyoutInWorkArea find the work area of the right monitor, and
 * CenterRectInWorkArea and PlaceFlyoutInRect do the arithmetic on plain rectangles.
 */
#include "dialogs/kit/DialogPlacement.h"

namespace lorva {

namespace {

RECT ScreenRect()
{
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

bool MonitorWorkArea(HMONITOR monitor, RECT* work)
{
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize is filled in first.
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info))
        return false;
    *work = info.rcWork;
    return true;
}

} // namespace

POINT CenterRectInWorkArea(const RECT* ownerRect, const RECT& work, int width, int height)
{
    const RECT& around = ownerRect ? *ownerRect : work;
    const int centerX = (around.left + around.right) / 2;
    const int centerY = (around.top + around.bottom) / 2;
    int x = centerX - width / 2;
    int y = centerY - height / 2;
    // The right and bottom limits come first so that left and top win: a window larger than the
    // work area keeps its upper left corner visible. An owner from 1700 to 1900 and a width of 400
    // give x = 1600, moved to 1520 when the work area ends at 1920.
    if (x > work.right - width)
        x = work.right - width;
    if (x < work.left)
        x = work.left;
    if (y > work.bottom - height)
        y = work.bottom - height;
    if (y < work.top)
        y = work.top;
    return POINT{x, y};
}

POINT CenterRectOnOwner(HWND owner, int width, int height)
{
    RECT ownerRect{};
    const bool live = owner && IsWindow(owner) && GetWindowRect(owner, &ownerRect);
    HMONITOR monitor = live ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                            : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    RECT work{};
    if (!MonitorWorkArea(monitor, &work))
        work = ScreenRect();
    return CenterRectInWorkArea(live ? &ownerRect : nullptr, work, width, height);
}

POINT PlaceFlyoutInRect(const RECT& anchor, const RECT& work, int width, int height, int gap)
{
    // Above the anchor is preferred, below it is second. With the anchor from 100 to 130, height
    // 200, gap 8 and the work area starting at 0, y = -108 does not fit and becomes 138.
    int y = anchor.top - height - gap;
    if (y < work.top)
        y = anchor.bottom + gap;
    int x = (anchor.left + anchor.right - width) / 2;
    if (x > work.right - width - gap)
        x = work.right - width - gap;
    if (x < work.left + gap)
        x = work.left + gap;
    if (y > work.bottom - height - gap)
        y = work.bottom - height - gap;
    if (y < work.top + gap)
        y = work.top + gap;
    return POINT{x, y};
}

POINT PlaceFlyoutInWorkArea(const RECT& anchor, int width, int height, int gap)
{
    RECT work{};
    if (!MonitorWorkArea(MonitorFromRect(&anchor, MONITOR_DEFAULTTONEAREST), &work) &&
        !SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = ScreenRect();
    return PlaceFlyoutInRect(anchor, work, width, height, gap);
}

double ModalScaleFactor(bool scaleChildren, UINT dpi, double textScale)
{
    double d = 1.0;
    if (scaleChildren) {
        // The larger of the two factors counts: 144 dpi gives 1.5, which a text scale of 1.25
        // leaves alone and one of 2.0 replaces.
        d = static_cast<double>(dpi) / 96.0;
        if (textScale > d)
            d = textScale;
    }
    return d < 1.001 ? 1.0 : d;
}

RECT ScaledChildRect(const RECT& rect, double scale)
{
    const int left = static_cast<int>(rect.left * scale);
    const int top = static_cast<int>(rect.top * scale);
    int width = static_cast<int>((rect.right - rect.left) * scale);
    int height = static_cast<int>((rect.bottom - rect.top) * scale);
    if (width < 1)
        width = 1;
    if (height < 1)
        height = 1;
    return RECT{left, top, left + width, top + height};
}

BOOL CALLBACK ScaleChildWindowProc(HWND child, LPARAM scale)
{
    // `scale` is the address of a double, which must stay valid throughout the enumeration.
    const double factor = *reinterpret_cast<const double*>(scale);
    RECT rect{};
    if (GetWindowRect(child, &rect)) {
        // GetWindowRect gives screen coordinates, but SetWindowPos expects a child's position
        // relative to its parent's client area.
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
        const RECT scaled = ScaledChildRect(rect, factor);
        SetWindowPos(child, nullptr, scaled.left, scaled.top, scaled.right - scaled.left, scaled.bottom - scaled.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return TRUE;
}

} // namespace lorva
