/*
 * Finds the toolbar among the viewer's direct children by class name, then derives the view from
 * its rectangle.
 */
#include "viewer/support/ViewerGeometry.h"

namespace lorva::test {

HWND ToolbarOf(HWND viewer)
{
    return FindWindowExW(viewer, nullptr, kToolbarClass, nullptr);
}

RECT ToolbarRectOf(HWND viewer)
{
    RECT rect{};
    HWND toolbar = ToolbarOf(viewer);
    if (toolbar == nullptr) {
        return rect;
    }
    GetWindowRect(toolbar, &rect);
    // Two points map the rectangle's corners together, from screen to client coordinates.
    MapWindowPoints(nullptr, viewer, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

RECT ViewRectOf(HWND viewer)
{
    RECT view{};
    GetClientRect(viewer, &view);
    HWND toolbar = ToolbarOf(viewer);
    if (toolbar == nullptr || !IsWindowVisible(toolbar)) {
        return view;
    }
    const RECT strip = ToolbarRectOf(viewer);
    if (strip.bottom - strip.top <= 2) {
        return view;  // hiding itself: the picture has the whole client area
    }
    // In a client area 600 high, a strip at 0..40 leaves 40..600 and one at 560..600 leaves
    // 0..560.
    if (strip.top <= view.top) {
        view.top = strip.bottom;
    } else if (strip.bottom >= view.bottom) {
        view.bottom = strip.top;
    }
    return view;
}

}  // namespace lorva::test
