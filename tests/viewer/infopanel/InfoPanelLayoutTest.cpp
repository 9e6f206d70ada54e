// The panel's geometry: cards and rows at 96 and 144 dpi, the scroll range and thumb, the wheel's
// steps, the keys that keep the selection in view and the footer.
#include <gtest/gtest.h>

#include <vector>

#include "viewer/infopanel/InfoPanelLayout.h"

namespace {

lorva::PanelMetrics MetricsAt(UINT dpi)
{
    lorva::UiMetrics metrics;
    metrics.dpi = dpi;
    return lorva::ScalePanelMetrics(metrics);
}

}  // namespace

TEST(InfoPanelLayoutTest, CardsAndRowsAt96Dpi)
{
    const lorva::PanelMetrics m = MetricsAt(96);
    const lorva::PanelLayout layout = lorva::LayoutPanel(m, 444, 461, {2, 1}, 0);
    EXPECT_EQ(layout.contentBottom, 461 - 52);
    EXPECT_EQ(layout.cardWidth, 444 - 28 - 6);
    EXPECT_EQ(layout.labelWidth, 410 * 34 / 100);
    // 12 + (24 + 60) + 14 + (24 + 30) + 12
    EXPECT_EQ(layout.total, 176);
    EXPECT_EQ(layout.maxScroll, 0);
    EXPECT_FALSE(layout.thumbShown);
    ASSERT_EQ(layout.cards.size(), 2u);
    EXPECT_EQ(layout.cards[0].title.top, 12);
    EXPECT_EQ(layout.cards[0].title.left, 18);
    EXPECT_EQ(layout.cards[0].body.top, 36);
    EXPECT_EQ(layout.cards[0].body.bottom, 96);
    EXPECT_EQ(layout.cards[1].title.top, 110);
    EXPECT_EQ(layout.cards[1].body.top, 134);
    ASSERT_EQ(layout.rows.size(), 3u);
    EXPECT_EQ(layout.rows[1].rect.top, 66);
    EXPECT_EQ(layout.rows[1].rect.left, 15);
    EXPECT_EQ(layout.rows[1].rect.right, 14 + 410 - 1);
    EXPECT_EQ(layout.rows[2].section, 1u);
    EXPECT_EQ(layout.rows[2].row, 0u);
    // Hits inside the content area only.
    EXPECT_EQ(lorva::HitPanelRow(layout, POINT{100, 70}), 1);
    EXPECT_EQ(lorva::HitPanelRow(layout, POINT{100, 20}), -1);  // a title
    EXPECT_EQ(lorva::HitPanelRow(layout, POINT{5, 70}), -1);    // the margin
    // Footer: "Close" and "Copy All" right-aligned, centred; the hint keeps 200 pixels free.
    EXPECT_EQ(layout.closeButton.left, 444 - 78 - 14);
    EXPECT_EQ(layout.copyButton.left, 444 - 14 - 78 - 8 - 104);
    EXPECT_EQ(layout.closeButton.top, 409 + 11);
    EXPECT_EQ(layout.hint.right, 444 - 200 - 14);
    // The label column is at least 96 wide.
    EXPECT_EQ(lorva::LayoutPanel(m, 200, 300, {1}, 0).labelWidth, 96);
}

TEST(InfoPanelLayoutTest, ThirtyRowsScrollInWheelStepsWithAThumb)
{
    for (UINT dpi : {96u, 144u}) {
        const lorva::PanelMetrics m = MetricsAt(dpi);
        const int height = m.footer + 448 * static_cast<int>(dpi) / 96;
        const lorva::PanelLayout top = lorva::LayoutPanel(m, 444 * dpi / 96, height, {30}, 0);
        const int content = top.contentBottom;
        EXPECT_EQ(top.total, 2 * m.topMargin + m.titleHeight + 30 * m.rowHeight) << dpi;
        EXPECT_EQ(top.maxScroll, top.total - content) << dpi;
        ASSERT_TRUE(top.thumbShown) << dpi;
        EXPECT_GE(top.thumbLength, static_cast<float>(m.thumbMin)) << dpi;
        EXPECT_FLOAT_EQ(top.thumbY, static_cast<float>(m.thumbInset)) << dpi;
        EXPECT_FLOAT_EQ(top.thumbX, static_cast<float>(444 * dpi / 96 - m.thumbInset)) << dpi;

        EXPECT_EQ(m.wheelStep, dpi == 96 ? 48 : 72);
        int offset = lorva::WheelScrollOffset(0, -120, m.wheelStep, top.maxScroll);
        EXPECT_EQ(offset, m.wheelStep) << dpi;
        offset = lorva::WheelScrollOffset(offset, -240, m.wheelStep, top.maxScroll);
        EXPECT_EQ(offset, 3 * m.wheelStep) << dpi;
        // Partial notches count only whole: 119 is none, 239 one.
        EXPECT_EQ(lorva::WheelScrollOffset(offset, -119, m.wheelStep, top.maxScroll), offset) << dpi;
        EXPECT_EQ(lorva::WheelScrollOffset(offset, 239, m.wheelStep, top.maxScroll), 2 * m.wheelStep) << dpi;
        // Clamped at both ends.
        EXPECT_EQ(lorva::WheelScrollOffset(offset, 1200, m.wheelStep, top.maxScroll), 0) << dpi;
        EXPECT_EQ(lorva::WheelScrollOffset(offset, -120000, m.wheelStep, top.maxScroll), top.maxScroll) << dpi;

        const lorva::PanelLayout bottom = lorva::LayoutPanel(m, 444 * dpi / 96, height, {30}, 1 << 20);
        EXPECT_EQ(bottom.scroll, bottom.maxScroll) << dpi;
        EXPECT_FLOAT_EQ(bottom.thumbY + bottom.thumbLength, static_cast<float>(content - m.thumbInset)) << dpi;
        EXPECT_EQ(bottom.rows.back().rect.bottom, content - m.topMargin) << dpi;
    }
}

TEST(InfoPanelLayoutTest, ALongListHasAThumbOfAtLeastItsMinimum)
{
    const lorva::PanelMetrics m = MetricsAt(96);
    const lorva::PanelLayout layout = lorva::LayoutPanel(m, 444, 500, {1000}, 0);
    ASSERT_TRUE(layout.thumbShown);
    EXPECT_FLOAT_EQ(layout.thumbLength, 28.0f);
    // No thumb in a content area of 40 pixels or less.
    EXPECT_FALSE(lorva::LayoutPanel(m, 444, 52 + 40, {30}, 0).thumbShown);
    EXPECT_TRUE(lorva::LayoutPanel(m, 444, 52 + 41, {30}, 0).thumbShown);
    // A window shorter than its footer keeps a content area of one pixel.
    EXPECT_EQ(lorva::LayoutPanel(m, 444, 20, {30}, 0).contentBottom, 1);
}

TEST(InfoPanelLayoutTest, KeysMoveTheSelectionAndKeepItInView)
{
    EXPECT_EQ(lorva::StepSelection(-1, +1, 5), 0);  // Down from none: the first row
    EXPECT_EQ(lorva::StepSelection(-1, -1, 5), 0);
    EXPECT_EQ(lorva::StepSelection(0, -1, 5), 0);   // Up from the first stays
    EXPECT_EQ(lorva::StepSelection(3, +1, 5), 4);
    EXPECT_EQ(lorva::StepSelection(4, +1, 5), 4);   // Down from the last stays
    EXPECT_EQ(lorva::StepSelection(3, -1, 5), 2);
    EXPECT_EQ(lorva::StepSelection(-1, +1, 0), -1);  // no rows

    const lorva::PanelMetrics m = MetricsAt(96);
    const lorva::PanelLayout layout = lorva::LayoutPanel(m, 444, 500, {30}, 100);
    const int content = layout.contentBottom;
    // A row in view: the offset stays.
    EXPECT_EQ(lorva::ScrollToShowRow(RECT{0, 200, 10, 230}, 100, layout.maxScroll, content, 8), 100);
    // Above the top margin: its top comes 8 below the top.
    EXPECT_EQ(lorva::ScrollToShowRow(RECT{0, -20, 10, 10}, 100, layout.maxScroll, content, 8), 72);
    EXPECT_EQ(lorva::ScrollToShowRow(RECT{0, -20, 10, 10}, 10, layout.maxScroll, content, 8), 0);
    // Below: its bottom comes 8 above the content's bottom, not past the maximum.
    EXPECT_EQ(lorva::ScrollToShowRow(RECT{0, content - 10, 10, content + 20}, 100, layout.maxScroll, content, 8),
              128);
    EXPECT_EQ(lorva::ScrollToShowRow(RECT{0, content + 500, 10, content + 530}, 100, layout.maxScroll, content, 8),
              layout.maxScroll);
}
