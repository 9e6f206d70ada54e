// The toolbar's geometry and colours (see ToolbarLayout.h).
#include "viewer/toolbar/ToolbarLayout.h"

#include <algorithm>

#include "framework/theme/ColorMath.h"

namespace lorva {

// Works out the toolbar's geometry and colours without a window, so the same inputs give the same
// answer to painting, hit testing and the viewer's layout. Lengths are scaled here once, and the
// later functions take the scaled metrics as they are. Total width leads to the x offset, which
// then feeds both the slot positions and the hit test, so drawn and clickable buttons agree.
ToolbarMetrics ScaledToolbarMetrics(const UiMetrics* metrics)
{
    ToolbarMetrics m;
    if (metrics == nullptr) {
        return m;
    }
    m.band = ScaleMetric(*metrics, m.band);
    m.buttonWidth = ScaleMetric(*metrics, m.buttonWidth);
    m.gap = ScaleMetric(*metrics, m.gap);
    m.inset = ScaleMetric(*metrics, m.inset);
    m.radius = ScaleMetric(*metrics, m.radius);
    m.glyphSize = ScaleMetric(*metrics, m.glyphSize);
    m.tooltipWidth = ScaleMetric(*metrics, m.tooltipWidth);
    return m;
}

int ToolbarTotalWidth(const ToolbarMetrics& metrics, std::size_t count)
{
    // The gap stands before the first button and after each one: at 96 dpi 14 buttons take 4 + 14
    // × 44 = 620.
    return metrics.gap + static_cast<int>(count) * (metrics.buttonWidth + metrics.gap);
}

int ToolbarXOffset(int clientWidth, int totalWidth, int alignment)
{
    const int free = clientWidth - totalWidth;
    if (alignment == kAlignCentre) {
        // A client 1000 wide with 620 of buttons starts at 190; one 600 wide would give -10, so it
        // is held at 0 and the row runs off the right edge only.
        return std::max(0, free / 2);
    }
    if (alignment == kAlignRight && free >= 0) {
        return free;
    }
    return 0;
}

int ToolbarSlotLeft(const ToolbarMetrics& metrics, int xOffset, std::size_t index)
{
    return xOffset + metrics.gap + static_cast<int>(index) * (metrics.buttonWidth + metrics.gap);
}

int ToolbarHitTest(const ToolbarMetrics& metrics, int xOffset, std::size_t count, int x)
{
    for (std::size_t i = 0; i < count; ++i) {
        const int left = ToolbarSlotLeft(metrics, xOffset, i);
        // The right edge is exclusive. With offset 0 at 96 dpi, x 4 to 43 is button 0, 44 to 47 is
        // a gap and gives -1, and 48 begins button 1.
        if (x >= left && x < left + metrics.buttonWidth) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ToolbarHeight(const ToolbarMetrics& metrics, bool autoHide, bool revealed)
{
    return autoHide && !revealed ? kToolbarHiddenHeight : metrics.band;
}

int ToolbarTop(int clientBottom, int height, bool dockBottom, int topOffset, int bottomOffset)
{
    // At the bottom the strip's present height counts: in a client 600 high without offset a
    // 38-pixel band starts at 562, the hidden 2-pixel strip at 598.
    const int y = dockBottom ? clientBottom - bottomOffset - height : topOffset;
    return std::max(0, y);
}

RECT ToolbarBandRect(const RECT& client, int band, bool dockBottom, int topOffset, int bottomOffset)
{
    RECT rect = client;
    if (dockBottom) {
        // With a client bottom of 600, a band of 38 and an offset of 100 the band spans 462 to
        // 500. The literal is 0L because RECT holds LONG and std::max needs both arguments of one
        // type.
        rect.top = std::max(0L, client.bottom - band - bottomOffset);
        rect.bottom = client.bottom - bottomOffset;
    } else {
        rect.top = topOffset;
        rect.bottom = topOffset + band;
    }
    return rect;
}

int ToolbarTooltipWidth(const ToolbarMetrics& metrics, int workAreaWidth)
{
    return std::min(metrics.tooltipWidth, workAreaWidth - 40);
}

ToolbarColors ChooseToolbarColors(bool dark, bool customMode, COLORREF custom)
{
    ToolbarColors c;
    if (customMode) {
        // A luma of exactly 140 counts as light. Light colours take negative steps and dark ones
        // positive, growing from hover to pressed to border so that the three stay apart.
        const bool light = ColorLuma(custom) >= 140.0;
        c.background = custom;
        c.hoverPlate = AdjustColor(custom, light ? -16 : 22);
        c.pressedPlate = AdjustColor(custom, light ? -28 : 34);
        c.plateBorder = AdjustColor(custom, light ? -36 : 44);
        c.glyph = light ? 0x282828 : 0xF0F0F0;
        c.hoveredGlyph = light ? 0x000000 : 0xFFFFFF;
    } else if (dark) {
        // All the literals are greys with three equal bytes, so COLORREF's blue-green-red order
        // makes no difference to them.
        c.background = 0x262626;
        c.hoverPlate = 0x3C3C3C;
        c.pressedPlate = 0x4A4A4A;
        c.plateBorder = 0x4E4E4E;
        c.glyph = 0xE6E6E6;
        c.hoveredGlyph = 0xFFFFFF;
    } else {
        c.background = 0xF2F2F2;
        c.hoverPlate = 0xE0E0E0;
        c.pressedPlate = 0xD2D2D2;
        c.plateBorder = 0xC4C4C4;
        c.glyph = 0x282828;
        c.hoveredGlyph = 0x000000;
    }
    // The separator follows the dark flag even in custom-colour mode.
    c.separator = AdjustColor(c.background, dark ? 16 : -20);
    return c;
}

}  // namespace lorva
