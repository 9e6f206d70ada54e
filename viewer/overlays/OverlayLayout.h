// Where the viewer's overlays go: the empty window's text, the two navigation arrows, the animation
// control bar with its buttons and counter, the crop frame's screen rectangle, size label and toolbar,
// and the toast. All lengths are given at 96 dpi and scaled with ScaleMetric; painting and the mouse's
// hit tests share these functions. Pure.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "framework/dpi/UiMetrics.h"

namespace lorva {

// Within this distance of a side (ScaleMetric) the pointer shows that side's arrow.
constexpr int32_t kNavZoneWidth = 120;

// The text of an empty window: the view narrowed by ScaleMetric (32) on both sides when it is wider
// than twice that, then the text's height centred vertically (never above the view's top, never
// below its bottom).
RECT EmptyTextArea(const RECT& view, const UiMetrics& metrics);
RECT EmptyTextPlacement(const RECT& area, int32_t textHeight);

struct NavButtons {
    RECT left = {};
    RECT right = {};
};
// Squares of ScaleMetric (44), ScaleMetric (18) in from the view's sides, centred vertically.
NavButtons NavButtonRects(const RECT& view, const UiMetrics& metrics);

// The animation control bar. The play button is there only while the picture animates.
struct AnimBarLayout {
    RECT bar = {};
    RECT previous = {};
    RECT play = {};       // empty without the play button
    RECT next = {};
    RECT counter = {};    // where the "k / N" text is centred
    bool hasPlay = false;
};

// The counter is wide for a stream, a thousand frames or more, or a frame index above 998.
bool WideFrameCounter(bool streamAttached, uint64_t frameCount, size_t currentFrame);

AnimBarLayout AnimControlLayout(const RECT& view, bool wideCounter, bool animating, const UiMetrics& metrics);

// -1 outside the buttons, 0 previous frame, 1 play/pause (only with the play button), 2 next frame.
int AnimControlHitTest(const AnimBarLayout& layout, POINT point);

// The crop rectangle (image pixels) on screen at the zoom and pan.
RECT CropScreenRect(const RECT& crop, double zoom, POINT pan);

// The crop size label's box for a text of `text` pixels: above the frame, or inside it when that
// would come within ScaleMetric (6) of the view's top; kept ScaleMetric (8) inside the view's sides.
RECT CropLabelBox(const RECT& screenCrop, SIZE text, const RECT& view, const UiMetrics& metrics);

// The crop toolbar's six buttons (Free, 1:1, 4:3, 16:9, OK, Cancel) centred near the view's bottom,
// and the panel behind them.
struct CropToolbarGeometry {
    RECT buttons[6] = {};
    RECT panel = {};
};
CropToolbarGeometry CropToolbarLayout(const RECT& view, const UiMetrics& metrics);

// The toast's pill for a text of `text` pixels on one line: at most the view less ScaleMetric (48)
// wide (ScaleMetric (120) at least) plus its insets, centred, above the animation bar when it is
// shown (`barTop`, gap ScaleMetric (10)) or above the view's bottom (gap ScaleMetric (20)), never
// above the view's top + ScaleMetric (10).
RECT ToastBox(const RECT& view, SIZE text, bool barShown, LONG barTop, const UiMetrics& metrics);

}  // namespace lorva
