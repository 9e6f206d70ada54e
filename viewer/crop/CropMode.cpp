// Crop mode's state and its changes (see CropMode.h).
#include "viewer/crop/CropMode.h"

namespace lorva {

void CropMode::Enter(int32_t width, int32_t height)
{
    // A drag left over from before would otherwise go on moving the new rectangle from its old
    // starting point.
    StopDrag();
    state_.rect = InitialCropRect(width, height);
    state_.aspect = kCropAspectFree;
    state_.hoverButton = -1;
    state_.active = true;
}

void CropMode::End()
{
    StopDrag();
    state_.hoverButton = -1;
    state_.active = false;
}

RECT CropMode::TakeCommitRect(int32_t width, int32_t height)
{
    const RECT rect = CommitCropRect(state_.rect, width, height);
    // The rectangle stays in the state after the mode ends; End clears only the drag, the hovered
    // button and the active flag.
    state_.rect = rect;
    End();
    return rect;
}

void CropMode::SetAspect(int32_t mode, int32_t width, int32_t height)
{
    // Kept even without a picture, so that later drags follow the preset although the rectangle
    // was not reshaped.
    state_.aspect = mode;
    if (width > 0 && height > 0) {
        state_.rect = ReshapedCropRect(state_.rect, mode, width, height);
    }
}

void CropMode::BeginDrag(HWND window, int32_t handle, POINT point)
{
    if (handle == kCropHandleNone) {
        return;
    }
    state_.handle = handle;
    state_.rectAtDragStart = state_.rect;
    state_.dragStart = point;
    captureWindow_ = window;
    SetCapture(window);
}

void CropMode::DragTo(POINT point, double zoom, int32_t width, int32_t height)
{
    if (!Dragging()) {
        return;
    }
    // Each move is computed from the rectangle and point at the start of the drag, not from the
    // previous move, so rounding does not add up.
    state_.rect = DraggedCropRect(state_.handle, state_.rectAtDragStart, state_.dragStart, point, zoom, state_.aspect,
                                  width, height);
}

bool CropMode::EndDrag()
{
    if (!Dragging()) {
        return false;
    }
    StopDrag();
    return true;
}

void CropMode::PlaceButtons(const RECT (&buttons)[kCropButtonCount])
{
    for (int32_t i = 0; i < kCropButtonCount; ++i) {
        state_.buttons[i] = buttons[i];
    }
}

bool CropMode::SetHoveredButton(int32_t button)
{
    if (button == state_.hoverButton) {
        // False lets the caller skip work when the pointer moves within the same button.
        return false;
    }
    state_.hoverButton = button;
    return true;
}

void CropMode::StopDrag()
{
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: an EndDrag called from
    // that message finds no drag and returns false. Without a running drag this whole method
    // changes nothing.
    state_.handle = kCropHandleNone;
    // Only the capture this drag took goes: a pan or another window's capture is not ours to end.
    if (captureWindow_ != nullptr && GetCapture() == captureWindow_) {
        ReleaseCapture();
    }
    captureWindow_ = nullptr;
}

}  // namespace lorva
