// The filmstrip's geometry: sizes per thumbSize at 96 and 144 dpi, the band, the first drawn item
// (counted with the drawn pitch and at most 40 cells, so that the current item is always drawn), the
// cells, the request order and the hit test.
#include "viewer/filmstrip/FilmstripLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "viewer/support/PixelColours.h"

namespace lorva {
namespace {

TEST(FilmstripLayout, SizesPerThumbSizeScaledByDpi)
{
    const UiMetrics at96 = test::MetricsAtDpi(96), at144 = test::MetricsAtDpi(144);
    struct Row {
        int thumbSize;
        ThumbMetrics unscaled, scaled96, scaled144;
    } rows[] = {
        {0, {56, 76}, {56, 76}, {84, 114}},
        {1, {80, 104}, {80, 104}, {120, 156}},
        {2, {120, 148}, {120, 148}, {180, 222}},
        {7, {80, 104}, {80, 104}, {120, 156}},  // an out-of-range value counts as medium
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.thumbSize);
        const ThumbMetrics plain = ThumbMetricsFor(row.thumbSize, nullptr);
        const ThumbMetrics a = ThumbMetricsFor(row.thumbSize, &at96);
        const ThumbMetrics b = ThumbMetricsFor(row.thumbSize, &at144);
        EXPECT_EQ(plain.edge, row.unscaled.edge);
        EXPECT_EQ(plain.band, row.unscaled.band);
        EXPECT_EQ(a.edge, row.scaled96.edge);
        EXPECT_EQ(a.band, row.scaled96.band);
        EXPECT_EQ(b.edge, row.scaled144.edge);
        EXPECT_EQ(b.band, row.scaled144.band);
    }
    EXPECT_EQ(GetToolbarMetrics(nullptr, 2).edge, 120);
    EXPECT_EQ(FilmstripGap(at96), 6);
    EXPECT_EQ(FilmstripGap(at144), 9);
}

TEST(FilmstripLayout, BandAtTheBottomOrTop)
{
    const RECT client{0, 0, 1084, 721};
    const RECT bottom = FilmstripBandRect(client, 104, 1);
    const RECT top = FilmstripBandRect(client, 104, 0);
    EXPECT_EQ((std::vector<LONG>{bottom.left, bottom.top, bottom.right, bottom.bottom}),
              (std::vector<LONG>{0, 617, 1084, 721}));
    EXPECT_EQ((std::vector<LONG>{top.left, top.top, top.right, top.bottom}), (std::vector<LONG>{0, 0, 1084, 104}));
    const RECT tiny{0, 0, 300, 50};
    const RECT clamped = FilmstripBandRect(tiny, 104, 1);
    EXPECT_EQ(clamped.top, 0);
    EXPECT_EQ(clamped.bottom, 50);
}

TEST(FilmstripLayout, FirstIndexPutsTheCurrentItemInTheMiddleButEndsAtTheListsEnd)
{
    struct Row {
        const char* what;
        int32_t edge, gap, width;
        size_t current, count, first;
    } rows[] = {
        {"500 items, 96 dpi, middle", 80, 6, 1100, 250, 500, 244},
        {"near the start", 80, 6, 1100, 5, 500, 0},
        {"the first", 80, 6, 1100, 0, 500, 0},
        {"the last, 96 dpi", 80, 6, 1100, 499, 500, 488},
        {"three items", 80, 6, 1100, 2, 3, 0},
        // 144 dpi: the drawn pitch is 120 + 9; counted with 120 + 6 the window would show 13 of the 12
        // cells that fit and leave the last item undrawn.
        {"the last, 144 dpi", 120, 9, 1650, 499, 500, 488},
        // A window wider than 40 cells: at most 40 are drawn, so the first is counted with 40.
        {"the last, 64 cells wide", 56, 6, 4000, 499, 500, 460},
        {"the middle, 64 cells wide", 56, 6, 4000, 250, 500, 230},
        {"narrower than a cell", 80, 6, 50, 3, 10, 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FilmstripFirstIndex(row.edge, row.gap, row.width, row.current, row.count), row.first) << row.what;
    }
}

TEST(FilmstripLayout, FewItemsAreCentredAndManyStartEightPixelsFromTheLeft)
{
    const RECT client{0, 0, 1100, 736};
    const RECT band = FilmstripBandRect(client, 104, 1);
    const std::vector<FilmstripCell> three = LayoutFilmstripCells(client, band, 80, 6, 1, 3);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].rect.left, (1100 - 86 * 3) / 2);
    EXPECT_EQ(three[0].rect.top, band.top + 12);
    EXPECT_EQ(three[0].rect.bottom - three[0].rect.top, 80);
    EXPECT_EQ(three[1].rect.left - three[0].rect.left, 86);

    const std::vector<FilmstripCell> many = LayoutFilmstripCells(client, band, 80, 6, 250, 500);
    ASSERT_EQ(many.size(), 12u);
    EXPECT_EQ(many.front().rect.left, 8);
    EXPECT_EQ(many.front().index, 244u);
    EXPECT_EQ(many[6].index, 250u);  // the current item near the middle
    EXPECT_LE(many.back().rect.right, client.right);

    EXPECT_TRUE(LayoutFilmstripCells(client, band, 80, 6, 0, 0).empty());
}

// For every list length, every current item and window widths at 96 and 144 dpi, the current item is
// among the drawn cells, and no cell leaves the client area.
TEST(FilmstripLayout, TheCurrentItemIsAlwaysDrawn)
{
    struct Scale {
        int32_t edge, gap, band;
    } scales[] = {{56, 6, 76}, {80, 6, 104}, {120, 6, 148}, {84, 9, 114}, {120, 9, 156}, {180, 9, 222}};
    for (const Scale& scale : scales) {
        for (int32_t width : {100, 300, 1100, 1650, 2600, 4000}) {
            const RECT client{0, 0, width, 800};
            const RECT band = FilmstripBandRect(client, scale.band, 1);
            for (size_t count : {1u, 2u, 7u, 13u, 41u, 60u, 500u}) {
                for (size_t current = 0; current < count; current += (count > 60 ? 37 : 1)) {
                    const std::vector<FilmstripCell> cells =
                        LayoutFilmstripCells(client, band, scale.edge, scale.gap, current, count);
                    if (width < scale.edge + 8) {
                        continue;  // not even one cell fits
                    }
                    const bool drawn = std::any_of(cells.begin(), cells.end(),
                                                   [&](const FilmstripCell& c) { return c.index == current; });
                    EXPECT_TRUE(drawn) << "edge " << scale.edge << " gap " << scale.gap << " width " << width
                                       << " count " << count << " current " << current;
                    EXPECT_LE(cells.size(), kFilmstripMaxCells);
                    for (const FilmstripCell& c : cells) {
                        EXPECT_LE(c.rect.right, client.right);
                        EXPECT_GE(c.rect.left, client.left);
                    }
                }
            }
        }
    }
    // The last item also lands at the right end of the list when the strip is at its end.
    const RECT client{0, 0, 1650, 1100};
    const std::vector<FilmstripCell> end =
        LayoutFilmstripCells(client, FilmstripBandRect(client, 156, 1), 120, 9, 499, 500);
    ASSERT_FALSE(end.empty());
    EXPECT_EQ(end.back().index, 499u);
}

TEST(FilmstripLayout, RequestOrderIsNearestFirstWithinTheWidenedRange)
{
    // 12 drawn of 500 around item 250: widened by 6 on each side.
    const std::vector<size_t> middle = FilmstripRequestOrder(244, 255, 12, 250, 500);
    ASSERT_EQ(middle.size(), 24u);  // 238 .. 261
    EXPECT_EQ((std::vector<size_t>(middle.begin(), middle.begin() + 7)),
              (std::vector<size_t>{250, 251, 249, 252, 248, 253, 247}));
    EXPECT_EQ(*std::min_element(middle.begin(), middle.end()), 238u);
    EXPECT_EQ(*std::max_element(middle.begin(), middle.end()), 261u);

    // Near the start the range is cut at 0 and the rest runs on after.
    EXPECT_EQ(FilmstripRequestOrder(0, 5, 6, 2, 20), (std::vector<size_t>{2, 3, 1, 4, 0, 5, 6, 7, 8, 9}));
    // At the end of the list.
    EXPECT_EQ(FilmstripRequestOrder(0, 2, 3, 2, 3), (std::vector<size_t>{2, 1, 0}));
    // A current item outside the range starts from the first drawn one.
    const std::vector<size_t> outside = FilmstripRequestOrder(100, 111, 12, 3, 500);
    EXPECT_EQ(outside.front(), 100u);
    EXPECT_TRUE(FilmstripRequestOrder(0, 0, 0, 0, 10).empty());
}

TEST(FilmstripLayout, HitTestFindsTheCellExcludingItsRightAndBottomEdges)
{
    const std::vector<FilmstripCell> cells = {{4, RECT{10, 10, 90, 90}}, {5, RECT{96, 10, 176, 90}}};
    EXPECT_EQ(FilmstripHitTest(cells, POINT{10, 10}), 4);
    EXPECT_EQ(FilmstripHitTest(cells, POINT{89, 89}), 4);
    EXPECT_EQ(FilmstripHitTest(cells, POINT{90, 50}), -1);  // the gap
    EXPECT_EQ(FilmstripHitTest(cells, POINT{96, 50}), 5);
    EXPECT_EQ(FilmstripHitTest(cells, POINT{100, 90}), -1);
}

}  // namespace
}  // namespace lorva
