/*
 * Works out, in client coordinates, the rectangles of the toolbar, the settings panel and the
 * controls inside them. ComputeCanvasLayout first places the items relative to the padding, which
 * yields the size of both bands, and then picks a position near the selection and shifts the items
 * there. The button list and the decision about the panel come from the two small functions before
 * it. Nothing is kept between calls, so the layout has to be computed again when an input changes.
 */
#include "screentools/annotation/CanvasLayout.h"

#include <algorithm>

#include "screentools/annotation/AnnotationShape.h"
#include "screentools/annotation/CanvasRules.h"

namespace annotation {

std::vector<int32_t> ToolbarButtonOrder(bool imageMode, bool regionMode)
{
    if (regionMode) {
        return {kCmdFinish, kCmdCancel};
    }
    std::vector<int32_t> order = {kCmdSelect, kCmdRectangle, kCmdEllipse,   kCmdLine,      kCmdArrow,
                                  kCmdPen,    kCmdMarker,    kCmdText,      kCmdNumber,    kCmdMosaic,
                                  kCmdMagnifier, kCmdSpotlight, kCmdUndo,   kCmdRedo};
    if (!imageMode) {
        order.push_back(kCmdScrollCapture);
    }
    order.push_back(kCmdFinish);
    order.push_back(kCmdCancel);
    return order;
}

bool ToolHasPanel(int32_t tool, bool regionMode)
{
    return !regionMode && tool != kToolSelect && tool != kToolSpotlight;
}

CanvasLayout ComputeCanvasLayout(const CanvasLayoutInput& input)
{
    CanvasLayout layout;
    const int32_t B = ScaleDip(kButtonSize, input.dpi);
    const int32_t P = ScaleDip(kToolbarPadding, input.dpi);
    const int32_t G = ScaleDip(kPanelGap, input.dpi);
    const int32_t A = ScaleDip(kStyleArrowWidth, input.dpi);
    const RECT& S = input.selection;

    // Toolbar rows: item x and row, relative to the toolbar's padding.
    struct Placed {
        int32_t id;
        int32_t x;
        int32_t row;
        int32_t width;
    };
    std::vector<Placed> toolbarItems;
    // The lower bound B + A lets the widest item, a button with its style arrow, fit a row in any
    // window. At 96 dpi a 400 px client gives 392: the first row runs up to Spotlight, which ends
    // exactly at 392, and Undo starts the next row.
    const int32_t rowLimit = std::max(B + A, input.clientWidth - 2 * P);
    int32_t x = 0;
    int32_t row = 0;
    int32_t widest = 0;
    for (int32_t id : ToolbarButtonOrder(input.imageMode, input.regionMode)) {
        const bool withStyle = id == kCmdNumber || id == kCmdSpotlight;
        // The arrow's width is reserved together with its button, so a wrap cannot put the two on
        // different rows.
        const int32_t width = withStyle ? B + A : B;
        if (x > 0 && x + width > rowLimit) {
            ++row;
            x = 0;
        }
        toolbarItems.push_back({id, x, row, B});
        if (withStyle) {
            toolbarItems.push_back({id == kCmdNumber ? kCmdNumberStyle : kCmdSpotlightStyle, x + B, row, A});
        }
        x += width;
        widest = std::max(widest, x);
    }
    const int32_t toolbarWidth = widest + 2 * P;
    const int32_t toolbarHeight = (row + 1) * B + 2 * P;

    // The panel.
    std::vector<Placed> panelItems;
    int32_t panelWidth = 0;
    int32_t panelBlock = 0;
    if (ToolHasPanel(input.tool, input.regionMode)) {
        const bool text = ToolUsesTextSize(input.tool);
        // The width in buttons matches the order below: 3 presets, 3 for the trackbar, 8 swatches
        // and 2 colour commands make 16, and the font button and the size label add 3 for text. A
        // change to the order needs a change here, or the row wraps. A narrower client also makes
        // it wrap.
        panelWidth = std::min(input.clientWidth, 2 * P + B * (text ? 19 : 16));
        std::vector<std::pair<int32_t, int32_t>> order = {
            {kCmdPresetSmall, B}, {kCmdPresetMedium, B}, {kCmdPresetLarge, B}, {kCtlSizeTrackbar, 3 * B}};
        if (text) {
            order.push_back({kCmdFont, B});
            order.push_back({kCtlSizeLabel, 2 * B});
        }
        for (int32_t id = kCmdSwatchFirst; id <= kCmdSwatchLast; ++id) {
            order.push_back({id, B});
        }
        order.push_back({kCmdCustomColor, B});
        order.push_back({kCmdPickColor, B});
        int32_t px = 0;
        int32_t prow = 0;
        const int32_t limit = panelWidth - 2 * P;
        for (const auto& [id, width] : order) {
            if (px > 0 && px + width > limit) {
                ++prow;
                px = 0;
            }
            panelItems.push_back({id, px, prow, width});
            px += width;
        }
        // The block includes the gap above the panel and stays 0 without one, so the vertical sums
        // below need no separate case.
        panelBlock = 2 * P + (prow + 1) * B + G;
    }

    // The toolbar's place: next to the selection, below it when there is room, else above it, else
    // inside its bottom.
    const int32_t T = input.clientWidth - toolbarWidth;
    const int32_t candidateX = input.imageMode ? T / 2 : S.right - toolbarWidth;
    // std::clamp needs its low bound not above its high one, so a toolbar wider than the client (T
    // < 0) is put at 0 first.
    const int32_t toolbarX = T < 0 ? 0 : std::clamp(candidateX, 0, T);
    int32_t toolbarY = S.bottom + G;
    // With one row at 96 dpi (38 high), no panel and a client 1080 high, a selection ending at
    // 1000 puts the toolbar at 1006. One ending at 1050 would need 1094, so the toolbar goes to
    // top - 44; with top at 20 that is negative, and it lands inside at min(1042, 1006) = 1006.
    if (input.clientHeight < G + panelBlock + S.bottom + toolbarHeight) {
        toolbarY = S.top - panelBlock - toolbarHeight - G;
        if (toolbarY < 0) {
            toolbarY = std::max(0, std::min<int32_t>(input.clientHeight - panelBlock - toolbarHeight,
                                                     S.bottom - panelBlock - toolbarHeight - G));
        }
    }
    layout.toolbar = RECT{toolbarX, toolbarY, toolbarX + toolbarWidth, toolbarY + toolbarHeight};
    for (const Placed& item : toolbarItems) {
        const int32_t left = toolbarX + P + item.x;
        const int32_t top = toolbarY + P + item.row * B;
        layout.items.push_back({item.id, RECT{left, top, left + item.width, top + B}});
    }

    if (!panelItems.empty()) {
        const int32_t room = input.clientWidth - panelWidth;
        const int32_t candidate = input.imageMode ? room / 2 : toolbarX;
        const int32_t panelX = room < 0 ? 0 : std::clamp(candidate, 0, room);
        const int32_t panelTop = layout.toolbar.bottom + G;
        layout.panel = RECT{panelX, panelTop, panelX + panelWidth, static_cast<long>(layout.toolbar.bottom) + panelBlock};
        for (const Placed& item : panelItems) {
            const int32_t left = panelX + P + item.x;
            const int32_t top = panelTop + P + item.row * B;
            layout.items.push_back({item.id, RECT{left, top, left + item.width, top + B}});
        }
    }
    return layout;
}

}  // namespace annotation
