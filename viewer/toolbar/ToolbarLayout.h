// Where the toolbar sits and where its buttons are, and the colours it paints with: pure functions of
// the metrics, the owner's client area and the toolbar's state, shared by the toolbar window and the
// viewer's view rectangle.
#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/dpi/UiMetrics.h"

namespace lorva {

// The toolbar's lengths in pixels (96-dpi values scaled by ScaleMetric, or as they are).
struct ToolbarMetrics {
    int band = 38;          // the strip's height
    int buttonWidth = 40;
    int gap = 4;
    int inset = 3;          // above and below the hover plate
    int radius = 5;         // the plate's corners
    int glyphSize = 17;
    int tooltipWidth = 360;
};

// The metrics scaled for `metrics`, or the 96-dpi values when it is null.
ToolbarMetrics ScaledToolbarMetrics(const UiMetrics* metrics);

// The height of the strip while auto-hidden and not revealed.
inline constexpr int kToolbarHiddenHeight = 2;

enum ToolbarAlign : int { kAlignLeft = 0, kAlignCentre = 1, kAlignRight = 2 };

// gap + count × (width + gap).
int ToolbarTotalWidth(const ToolbarMetrics& metrics, std::size_t count);
// The x offset of the first slot for an owner client of `clientWidth`: centred or right-aligned while
// the buttons fit, else 0 (left).
int ToolbarXOffset(int clientWidth, int totalWidth, int alignment);
// Slot i spans [left, left + width) from left = xOffset + gap + i × (width + gap).
int ToolbarSlotLeft(const ToolbarMetrics& metrics, int xOffset, std::size_t index);
// The first slot containing x, or -1.
int ToolbarHitTest(const ToolbarMetrics& metrics, int xOffset, std::size_t count, int x);

// The strip's height: the band, or 2 while auto-hidden and not revealed.
int ToolbarHeight(const ToolbarMetrics& metrics, bool autoHide, bool revealed);
// Its top in the owner's client area, never above 0.
int ToolbarTop(int clientBottom, int height, bool dockBottom, int topOffset, int bottomOffset);
// The full band (also while auto-hidden) in owner client coordinates.
RECT ToolbarBandRect(const RECT& client, int band, bool dockBottom, int topOffset, int bottomOffset);

// The tooltips' width limit: the scaled 360 px, at most the monitor's work area less 40.
int ToolbarTooltipWidth(const ToolbarMetrics& metrics, int workAreaWidth);

struct ToolbarColors {
    COLORREF background = 0;
    COLORREF hoverPlate = 0;
    COLORREF pressedPlate = 0;
    COLORREF plateBorder = 0;
    COLORREF glyph = 0;
    COLORREF hoveredGlyph = 0;
    COLORREF separator = 0;   // the row on the edge facing the picture
};

// The colours of the dark or light theme, or, in custom-colour mode, derived from that colour.
ToolbarColors ChooseToolbarColors(bool dark, bool customMode, COLORREF custom);

}  // namespace lorva
