/*
 * Turns mouse facts gathered by the caller into decisions, without touching a window or keeping
 * state. The wheel takes two steps: AccumulateWheel yields whole notches, then ChooseWheelAction
 * says what they do.
 */
#include "viewer/input/PointerInput.h"

namespace lorva {

namespace {

bool Contains(const RECT& r, POINT p) {
    // Half-open bounds: an empty rectangle contains no point.
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

WheelTurn AccumulateWheel(std::int32_t delta, std::int32_t remainder) {
    const std::int64_t total = static_cast<std::int64_t>(delta) + remainder;
    WheelTurn turn;
    // Three deltas of 50 give totals of 50, 100 and 150: the third yields one notch and carries
    // 30.
    turn.notches = static_cast<std::int32_t>(total / kWheelNotch);
    turn.remainder = static_cast<std::int32_t>(total % kWheelNotch);
    return turn;
}

WheelAction ChooseWheelAction(const WheelContext& c) {
    if (c.notches == 0) {
        return WheelAction::None;
    }
    if (!c.cropMode && c.multiFrame && c.inAnimationBar) {
        return WheelAction::StepFrames;
    }
    if (c.filmstripShown && !c.listEmpty && c.inFilmstrip) {
        return WheelAction::Filmstrip;
    }
    // With Alt held only altWheelZoom counts: when it is off, the wheel navigates even if
    // wheelAction is 0.
    const bool zoom = c.altDown ? c.altWheelZoom : (c.wheelAction == 0);
    return zoom ? WheelAction::Zoom : WheelAction::Navigate;
}

ImageDoubleClick ChooseImageDoubleClick(bool altDown, bool shiftDown, int dblAction) {
    if (altDown) {
        return ImageDoubleClick::ToggleFullScreen;
    }
    if (shiftDown || dblAction == 1) {
        return ImageDoubleClick::ActualSize;
    }
    if (dblAction == 0) {
        return ImageDoubleClick::ZoomDouble;
    }
    if (dblAction == 2) {
        return ImageDoubleClick::ToggleFullScreen;
    }
    return ImageDoubleClick::None;
}

NavHover ComputeNavHover(POINT point, const RECT& view, const RECT& leftArrow, const RECT& rightArrow,
                         std::int32_t edge, bool cropMode, std::size_t count) {
    NavHover hover;
    if (cropMode || count <= 1 || !Contains(view, point)) {
        return hover;
    }
    // Left is tested first, so it wins where the zones overlap in a narrow view. With edge 80 and
    // a view from 0 to 1000, x 79 is left and x 921 is right.
    if (static_cast<std::int64_t>(point.x) - view.left < edge) {
        hover.zone = -1;
    } else if (static_cast<std::int64_t>(view.right) - point.x < edge) {
        hover.zone = 1;
    }
    // Runs after the edge test so that an arrow reaching past the edge strip still sets its own
    // side.
    if (Contains(leftArrow, point)) {
        hover.zone = hover.button = -1;
    } else if (Contains(rightArrow, point)) {
        hover.zone = hover.button = 1;
    }
    return hover;
}

bool LeftArrowActive(std::size_t count, std::size_t current, bool loop) {
    return count >= 2 && (current != 0 || loop);
}

bool RightArrowActive(std::size_t count, std::size_t current, bool loop) {
    return count >= 2 && (current + 1 < count || loop);
}

}  // namespace lorva
