// Crop mode: cutting the current image to a rectangle on the viewer, with handles, aspect presets and
// a small toolbar. The window owns one `CropMode`; for now it holds only the state, and every other
// concern asks it whether the mode is on (playback holds still, keys and clicks change their meaning).
// Entering, dragging, drawing and committing arrive here with the mode's own code.
#pragma once

#include <windows.h>

#include <cstdint>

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
    bool Active() const { return state_.active; }
    const CropState& State() const { return state_; }

private:
    CropState state_;
};

}  // namespace lorva
