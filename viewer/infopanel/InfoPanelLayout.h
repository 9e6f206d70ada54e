// Where the information panel draws its cards, rows, scroll thumb, hint and buttons, for a client size,
// the cards' row counts and a scroll offset; and the scrolling rules of the wheel and of the keys that
// keep the selected row in view. Pure: every length is given at 96 dpi and scaled by the metrics.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "framework/dpi/UiMetrics.h"

namespace lorva {

// The panel's lengths at the window's DPI.
struct PanelMetrics {
    int footer = 52;
    int margin = 14;       // card left and right
    int topMargin = 12;    // above the first card and below the last
    int cardGap = 14;
    int titleHeight = 24;
    int rowHeight = 30;
    int radius = 8;
    int lane = 6;          // the scroll bar's lane right of the cards
    int inner = 12;        // row text inset
    int labelMin = 96;
    int labelGap = 6;
    int buttonHeight = 30;
    int closeWidth = 78;
    int copyWidth = 104;
    int buttonMargin = 14;
    int buttonGap = 8;
    int hintReserve = 200;
    int wheelStep = 48;
    int keyMargin = 8;
    int thumbWidth = 4;
    int thumbInset = 8;
    int thumbMin = 28;
    int titleInset = 4;
    int one = 1;           // the 1-pixel insets of plates and hit rectangles
    int barInset = 3;      // the selection bar's x offset and width
    int barVertical = 6;
    int emptyTop = 24;     // the "(none)" line
    int emptyBottom = 60;
    int minContent = 40;   // the thumb shows only above this content height
};

// Every length scaled with ScaleMetric.
PanelMetrics ScalePanelMetrics(const UiMetrics& metrics);

struct PanelCard {
    size_t section = 0;
    RECT title = {};
    RECT body = {};  // the rounded card
};

struct PanelRow {
    RECT rect = {};   // hit rectangle, inside the card
    size_t section = 0;
    size_t row = 0;
};

struct PanelLayout {
    int width = 0;
    int height = 0;
    int contentBottom = 0;  // the content area is y < contentBottom
    int cardWidth = 0;
    int labelWidth = 0;
    int total = 0;          // height of all cards with the margins
    int maxScroll = 0;
    int scroll = 0;         // clamped into [0, maxScroll]
    std::vector<PanelCard> cards;
    std::vector<PanelRow> rows;  // the global row index is the position here
    bool thumbShown = false;
    float thumbX = 0, thumbY = 0, thumbWidth = 0, thumbLength = 0;
    RECT hint = {};
    RECT copyButton = {};
    RECT closeButton = {};
};

PanelLayout LayoutPanel(const PanelMetrics& m, int width, int height, const std::vector<size_t>& rowCounts,
                        int scroll);

// The global row index at a client point inside the content area, or -1.
int HitPanelRow(const PanelLayout& layout, POINT point);

// The offset after a wheel turn: offset - (delta / 120, truncated) × step, clamped to [0, maxScroll].
int WheelScrollOffset(int offset, int wheelDelta, int step, int maxScroll);

// The offset that brings a row (client rectangle at the present offset) into view with `margin` to
// spare above or below.
int ScrollToShowRow(const RECT& row, int offset, int maxScroll, int contentBottom, int margin);

// Up (-1) or Down (+1) from `selected` (-1: none) among `count` rows; -1 when there are none.
int StepSelection(int selected, int direction, size_t count);

}  // namespace lorva
