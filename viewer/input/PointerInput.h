// The viewer's mouse rules that need no window: the wheel's notch accumulation and what a notch does,
// the double click on the picture, the hovered navigation zone, and when a navigation arrow acts.
// The window handlers gather the inputs (modifier keys, settings, hit tests) and apply the result.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace lorva {

// Wheel units per notch.
constexpr std::int32_t kWheelNotch = 120;

struct WheelTurn {
    std::int32_t notches = 0;    // whole notches, positive = away from the user ("up")
    std::int32_t remainder = 0;  // carried to the next message
};

// delta (the signed high word of wParam) plus the carried remainder, split into whole notches
// (truncated toward zero) and the rest (with the sign of the sum), so that small deltas of precision
// wheels add up.
WheelTurn AccumulateWheel(std::int32_t delta, std::int32_t remainder);

enum class WheelAction {
    None,       // no whole notch yet
    StepFrames, // |n| frame steps, forward when down
    Filmstrip,  // |n| times Next (down) or Previous (up)
    Zoom,       // zoom at the pointer by the wheel factor ^ |n|
    Navigate,   // |n| times Next (down) or Previous (up)
};

struct WheelContext {
    std::int32_t notches = 0;
    bool cropMode = false;
    bool multiFrame = false;           // the picture has more than one frame
    bool inAnimationBar = false;       // the pointer lies in the animation control bar
    bool filmstripShown = false;
    bool listEmpty = true;
    bool inFilmstrip = false;          // the pointer lies in the filmstrip band
    bool altDown = false;
    bool altWheelZoom = false;         // setting
    int wheelAction = 0;               // setting: 0 zoom, otherwise navigate
};

// What the wheel does, in this order: frame steps over the animation bar (not in crop mode, multi-frame
// picture), navigation over the filmstrip, then zoom (Alt held and altWheelZoom on, or no Alt and
// wheelAction 0) or navigation.
WheelAction ChooseWheelAction(const WheelContext& context);

enum class ImageDoubleClick {
    None,
    ToggleFullScreen,
    ActualSize,
    ZoomDouble,  // zoom × 2 at the pointer
};

// A double click on the picture area: Alt toggles full screen; Shift or dblAction 1 is actual size;
// dblAction 0 zooms × 2 at the pointer; dblAction 2 toggles full screen.
ImageDoubleClick ChooseImageDoubleClick(bool altDown, bool shiftDown, int dblAction);

struct NavHover {
    int zone = 0;    // -1 left, 0 none, 1 right
    int button = 0;  // -1 over the left arrow, 0 none, 1 over the right arrow
    bool operator==(const NavHover&) const = default;
};

// The navigation zone under `point`: none in crop mode, with fewer than two items, or outside `view`;
// left within `edge` pixels of the view's left side, else right within `edge` of its right side; over an
// arrow's rectangle the zone and button are that arrow's side. Rectangles exclude right and bottom.
NavHover ComputeNavHover(POINT point, const RECT& view, const RECT& leftArrow, const RECT& rightArrow,
                         std::int32_t edge, bool cropMode, std::size_t count);

// Whether the left (previous) and right (next) arrows are shown and act on a click: at least two items,
// and a move possible there (not at that end of the list, or looping on).
bool LeftArrowActive(std::size_t count, std::size_t current, bool loop);
bool RightArrowActive(std::size_t count, std::size_t current, bool loop);

}  // namespace lorva
