// The information panel's geometry (see InfoPanelLayout.h).
#include "viewer/infopanel/InfoPanelLayout.h"

#include <algorithm>

namespace lorva {

// Turns a client size, the rows per card and a scroll offset into rectangles, and answers where a
// click, wheel turn or key leads. The metrics are scaled first and LayoutPanel places everything
// from them. HitPanelRow and ScrollToShowRow then work on the row rectangles it produced, which
// already have the scroll offset subtracted. No state is kept between calls, so a new size, row
// count or offset needs a new layout.
PanelMetrics ScalePanelMetrics(const UiMetrics& metrics)
{
    PanelMetrics m;
    // The list points into the local copy, so each length is scaled once in place. A length added
    // to PanelMetrics must be added here too, or it stays at its 96 dpi value.
    for (int* length : {&m.footer,      &m.margin,       &m.topMargin,  &m.cardGap,    &m.titleHeight,
                        &m.rowHeight,   &m.radius,       &m.lane,       &m.inner,      &m.labelMin,
                        &m.labelGap,    &m.buttonHeight, &m.closeWidth, &m.copyWidth,  &m.buttonMargin,
                        &m.buttonGap,   &m.hintReserve,  &m.wheelStep,  &m.keyMargin,  &m.thumbWidth,
                        &m.thumbInset,  &m.thumbMin,     &m.titleInset, &m.one,        &m.barInset,
                        &m.barVertical, &m.emptyTop,     &m.emptyBottom, &m.minContent}) {
        *length = ScaleMetric(metrics, *length);
    }
    return m;
}

PanelLayout LayoutPanel(const PanelMetrics& m, int width, int height, const std::vector<size_t>& rowCounts,
                        int scroll)
{
    PanelLayout layout;
    layout.width = width;
    layout.height = height;
    // At least 1, so a window shorter than its footer still has a content area.
    const int content = std::max(1, height - m.footer);
    layout.contentBottom = content;
    layout.cardWidth = std::max(1, width - 2 * m.margin - m.lane);
    layout.labelWidth = std::max(m.labelMin, layout.cardWidth * 34 / 100);

    // Unscaled example: cards of 4 and 3 rows give 24 + (24 + 120) + (14 + 24 + 90) = 296. With a
    // content height of 248, maxScroll is 48. This sum must match the steps of y below.
    int total = m.topMargin + m.topMargin;
    for (size_t i = 0; i < rowCounts.size(); ++i) {
        total += (i > 0 ? m.cardGap : 0) + m.titleHeight + m.rowHeight * static_cast<int>(rowCounts[i]);
    }
    layout.total = total;
    layout.maxScroll = std::max(0, total - content);
    layout.scroll = std::clamp(scroll, 0, layout.maxScroll);

    int y = m.topMargin - layout.scroll;
    for (size_t section = 0; section < rowCounts.size(); ++section) {
        if (section > 0) {
            y += m.cardGap;
        }
        PanelCard card;
        card.section = section;
        card.title = RECT{m.margin + m.titleInset, y, m.margin + layout.cardWidth, y + m.titleHeight};
        const int bodyTop = y + m.titleHeight;
        const int rows = static_cast<int>(rowCounts[section]);
        card.body = RECT{m.margin, bodyTop, m.margin + layout.cardWidth, bodyTop + m.rowHeight * rows};
        for (int k = 0; k < rows; ++k) {
            const int top = bodyTop + m.rowHeight * k;
            // Rows are appended card by card, so an index in this list counts across cards.
            layout.rows.push_back(PanelRow{
                RECT{m.margin + m.one, top, m.margin + layout.cardWidth - m.one, top + m.rowHeight}, section,
                static_cast<size_t>(k)});
        }
        layout.cards.push_back(card);
        y = card.body.bottom;
    }

    // A positive maxScroll also keeps the division for thumbY from being by zero.
    if (layout.maxScroll > 0 && content > m.minContent) {
        layout.thumbShown = true;
        const double track = content - 2.0 * m.thumbInset;
        // The thumb takes the share of the track that the content area has of the total: 232 * 248
        // / 296 is about 194. The remaining 38 or so are spread over the scroll range.
        const double length = std::max<double>(m.thumbMin, track * content / total);
        layout.thumbWidth = static_cast<float>(m.thumbWidth);
        layout.thumbLength = static_cast<float>(length);
        layout.thumbX = static_cast<float>(width - m.thumbInset);
        layout.thumbY = static_cast<float>(m.thumbInset + (track - length) * layout.scroll / layout.maxScroll);
    }

    layout.hint = RECT{m.margin, content + 1, width - m.hintReserve - m.margin, height};
    const int buttonTop = content + (height - content - m.buttonHeight) / 2;
    const int closeLeft = width - m.closeWidth - m.buttonMargin;
    const int copyLeft = closeLeft - m.buttonGap - m.copyWidth;
    layout.closeButton = RECT{closeLeft, buttonTop, closeLeft + m.closeWidth, buttonTop + m.buttonHeight};
    layout.copyButton = RECT{copyLeft, buttonTop, copyLeft + m.copyWidth, buttonTop + m.buttonHeight};
    return layout;
}

int HitPanelRow(const PanelLayout& layout, POINT point)
{
    // Rows scrolled under the footer keep their rectangles, so the point is checked against the
    // content area first.
    if (point.y < 0 || point.y >= layout.contentBottom) {
        return -1;
    }
    for (size_t i = 0; i < layout.rows.size(); ++i) {
        if (PtInRect(&layout.rows[i].rect, point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int WheelScrollOffset(int offset, int wheelDelta, int step, int maxScroll)
{
    // A positive delta scrolls up. From offset 100 with step 48, a delta of -120 gives 148, cut to
    // maxScroll if that is less. The 64-bit arithmetic keeps the product from overflowing.
    const long long next = static_cast<long long>(offset) - static_cast<long long>(wheelDelta / 120) * step;
    return static_cast<int>(std::clamp<long long>(next, 0, std::max(0, maxScroll)));
}

int ScrollToShowRow(const RECT& row, int offset, int maxScroll, int contentBottom, int margin)
{
    // Adding the offset turns the client position into a content position: top -20 at offset 50
    // with margin 8 gives 22, which puts the row's top at 8. This test comes first, so a row too
    // tall for the area is aligned by its top.
    if (row.top < margin) {
        return std::max(0, static_cast<int>(row.top) + offset - margin);
    }
    if (row.bottom > contentBottom - margin) {
        return std::min(maxScroll, offset + static_cast<int>(row.bottom) - contentBottom + margin);
    }
    return offset;
}

int StepSelection(int selected, int direction, size_t count)
{
    if (count == 0) {
        return -1;
    }
    const int last = static_cast<int>(count) - 1;
    if (direction < 0) {
        return std::max(0, selected - 1);
    }
    // With nothing selected, Down and Up both land on row 0. The ends do not wrap.
    return selected < 0 ? 0 : std::min(last, selected + 1);
}

}  // namespace lorva
