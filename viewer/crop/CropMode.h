// Crop mode: cutting the current image to a rectangle on the viewer, with handles, aspect presets and
// a small toolbar. The window owns one `CropMode`, which keeps the mode's state and changes it by the
// rules of crop/CropRules.h; the window asks it whether the mode is on (playback holds still, keys and
// clicks change their meaning), routes the pointer to it, and does what lies outside the state itself:
// stopping playback, cutting the picture with an undo step, refitting and repainting. The overlays draw
// the frame, its label and the toolbar from `State()`.
#pragma once

#include <windows.h>

#include <cstdint>

#include "viewer/crop/CropRules.h"

namespace lorva {

struct CropState {
    bool active = false;
    RECT rect = {};                 // in image pixels, right and bottom exclusive
    int32_t aspect = 0;             // 0 free, 1 1:1, 2 4:3, 3 16:9
    int32_t handle = 0;             // dragged handle: 0 none, 1 move, 2..9 corners and edges
    POINT dragStart = {0, 0};       // client pixels
    RECT rectAtDragStart = {};
    RECT buttons[6] = {};           // the crop toolbar, client pixels
    int32_t hoverButton = -1;       // -1 none
};

class CropMode {
public:
    CropMode() = default;
    CropMode(const CropMode&) = delete;
    CropMode& operator=(const CropMode&) = delete;

    bool Active() const { return state_.active; }
    bool Dragging() const { return state_.handle != kCropHandleNone; }
    const CropState& State() const { return state_; }

    // Turns the mode on over a picture of width × height: the rectangle inset by a tenth, free aspect,
    // no drag, no hovered button.
    void Enter(int32_t width, int32_t height);
    // Turns the mode off without cutting; a drag in progress ends and gives the capture back.
    void End();
    // The rectangle to cut from a picture of width × height (inside it, at least one pixel); the mode
    // ends as with End.
    RECT TakeCommitRect(int32_t width, int32_t height);

    // Chooses a preset; with a picture (width and height above 0) presets 1 to 3 reshape the rectangle.
    void SetAspect(int32_t mode, int32_t width, int32_t height);

    // A press on `handle` (not none) at `point`: the drag starts from the present rectangle and the
    // window takes the capture.
    void BeginDrag(HWND window, int32_t handle, POINT point);
    // The pointer at `point` while dragging, at `zoom`, on a picture of width × height.
    void DragTo(POINT point, double zoom, int32_t width, int32_t height);
    // The button's release: the drag ends and the capture goes; false when no drag was running.
    bool EndDrag();

    // The toolbar's buttons where the overlays lay them out, for hover and clicks.
    void PlaceButtons(const RECT (&buttons)[kCropButtonCount]);
    int32_t ButtonAt(POINT point) const { return CropButtonAt(state_.buttons, point); }
    // True when the hovered button changed.
    bool SetHoveredButton(int32_t button);

private:
    void StopDrag();

    CropState state_;
    HWND captureWindow_ = nullptr;  // the window that took the capture for the running drag
};

}  // namespace lorva
