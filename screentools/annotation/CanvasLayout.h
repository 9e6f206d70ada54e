// Where the canvas's controls go: the toolbar (tools and actions, wrapping into rows on a narrow
// window) next to the selection, and the settings panel (sizes, font, colours) below it. A pure rule
// over the selection, the client size, the mode, the tool and the DPI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace annotation {

// Control ids of the canvas's children.
enum CanvasControlId : int32_t {
    kCmdSelect = 100,
    kCmdRectangle = 101,
    kCmdEllipse = 102,
    kCmdArrow = 103,
    kCmdPen = 104,
    kCmdText = 105,
    kCmdNumber = 106,
    kCmdMosaic = 107,
    kCmdUndo = 108,
    kCmdRedo = 109,
    kCmdCustomColor = 110,
    kCmdWidthStep = 111,
    kCmdFinish = 112,
    kCmdCancel = 113,
    kCmdPickColor = 114,
    kCmdMagnifier = 115,
    kCmdScrollCapture = 116,
    kCmdFont = 117,
    kCmdLine = 118,
    kCmdMarker = 119,
    kCmdSpotlight = 120,
    kCmdNumberStyle = 121,
    kCmdSpotlightStyle = 122,
    kCmdSwatchFirst = 200,
    kCmdSwatchLast = 207,
    kCmdPresetSmall = 210,
    kCmdPresetMedium = 211,
    kCmdPresetLarge = 212,
    kCtlSizeTrackbar = 220,
    kCtlSizeLabel = 221,
};

// Layout metrics at 96 dpi.
inline constexpr int32_t kButtonSize = 30;
inline constexpr int32_t kToolbarPadding = 4;
inline constexpr int32_t kPanelGap = 6;
inline constexpr int32_t kStyleArrowWidth = 16;

struct CanvasLayoutInput {
    bool imageMode = false;
    bool regionMode = false;
    int32_t tool = 0;
    RECT selection = {0, 0, 0, 0};  // client coordinates
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    uint32_t dpi = 96;
};

struct CanvasLayoutItem {
    int32_t id;
    RECT rect;  // client coordinates
};

struct CanvasLayout {
    RECT toolbar = {0, 0, 0, 0};
    RECT panel = {0, 0, 0, 0};  // empty when there is no panel
    std::vector<CanvasLayoutItem> items;
};

// The toolbar's buttons in order (in region mode only Finish and Cancel; no scroll capture in image
// mode). The Number and Spotlight buttons carry their style buttons to their right.
std::vector<int32_t> ToolbarButtonOrder(bool imageMode, bool regionMode);
// Whether the tool shows the settings panel (not in region mode, not for Select and Spotlight).
bool ToolHasPanel(int32_t tool, bool regionMode);

CanvasLayout ComputeCanvasLayout(const CanvasLayoutInput& input);

}  // namespace annotation
