// What the viewer's mouse handlers keep between messages: the drag that pans the picture, the
// leave-tracking request, the hovered navigation zone and animation control, and the part of a wheel
// turn that has not made a whole notch yet. The window owns one `PointerTracker`; the decisions are
// the pure rules of PointerInput.h and ZoomPan.h.
#pragma once

#include <windows.h>

#include <cstdint>

#include "viewer/input/PointerInput.h"
#include "viewer/input/ZoomPan.h"

namespace lorva {

class PointerTracker {
public:
    // Adds a wheel delta to what was carried over; returns the whole notches and keeps the rest.
    WheelTurn TakeWheel(std::int32_t delta);

    // A press starts dragging the picture from `point` with the pan it has; the mouse is captured.
    void BeginDrag(HWND window, POINT point, POINT pan);
    // The button went up: ends a drag and releases the capture.
    void EndDrag();
    bool Dragging() const { return dragging_; }
    // While dragging: the pan that follows the pointer at `point`.
    void DragTo(ZoomPanState& view, POINT point) const { view.DragTo(panAtDragStart_, dragStart_, point); }

    // Asks once for WM_MOUSELEAVE after the pointer entered; WM_MOUSELEAVE disarms it.
    void ArmLeaveTracking(HWND window);
    void OnMouseLeave() { leaveArmed_ = false; }

    NavHover hover;                      // the navigation zone and arrow under the pointer
    std::int32_t hoveredAnimationControl = -1;  // -1 none

private:
    bool dragging_ = false;
    POINT dragStart_ = {0, 0};
    POINT panAtDragStart_ = {0, 0};
    bool leaveArmed_ = false;
    std::int32_t wheelRemainder_ = 0;
};

}  // namespace lorva
