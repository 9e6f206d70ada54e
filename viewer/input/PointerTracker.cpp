// The mouse handlers' state (see PointerTracker.h).
#include "viewer/input/PointerTracker.h"

namespace lorva {

WheelTurn PointerTracker::TakeWheel(std::int32_t delta)
{
    const WheelTurn turn = AccumulateWheel(delta, wheelRemainder_);
    wheelRemainder_ = turn.remainder;
    return turn;
}

void PointerTracker::BeginDrag(HWND window, POINT point, POINT pan)
{
    dragStart_ = point;
    panAtDragStart_ = pan;
    dragging_ = true;
    SetCapture(window);
}

void PointerTracker::EndDrag()
{
    if (dragging_) {
        // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED synchronously; a nested
        // EndDrag then does nothing.
        dragging_ = false;
        ReleaseCapture();
    }
}

void PointerTracker::ArmLeaveTracking(HWND window)
{
    if (!leaveArmed_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        // A failed request leaves the flag false, so the next call tries again. While it is true,
        // further mouse moves skip the system call.
        leaveArmed_ = TrackMouseEvent(&track) != FALSE;
    }
}

}  // namespace lorva
