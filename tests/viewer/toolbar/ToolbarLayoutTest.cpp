// The toolbar's geometry and colours as pure rules.
#include "viewer/toolbar/ToolbarLayout.h"

#include <gtest/gtest.h>

namespace lorva {
namespace {

TEST(ToolbarLayout, MetricsAt96And144Dpi)
{
    // Null metrics stand for 96 dpi with nothing scaled.
    const ToolbarMetrics plain = ScaledToolbarMetrics(nullptr);
    EXPECT_EQ(plain.band, 38);
    EXPECT_EQ(plain.buttonWidth, 40);
    EXPECT_EQ(plain.gap, 4);
    EXPECT_EQ(plain.inset, 3);
    EXPECT_EQ(plain.radius, 5);
    EXPECT_EQ(plain.glyphSize, 17);
    EXPECT_EQ(plain.tooltipWidth, 360);
    UiMetrics at144;
    at144.dpi = 144;
    // 144 / 96 gives a factor of 1.5, with halves rounded up: the glyph goes from 17 to 25.5 and
    // so to 26.
    const ToolbarMetrics scaled = ScaledToolbarMetrics(&at144);
    EXPECT_EQ(scaled.band, 57);
    EXPECT_EQ(scaled.buttonWidth, 60);
    EXPECT_EQ(scaled.gap, 6);
    EXPECT_EQ(scaled.inset, 5);  // 4.5 rounds up
    EXPECT_EQ(scaled.glyphSize, 26);
    EXPECT_EQ(scaled.tooltipWidth, 540);
    UiMetrics larger;
    // The font percentage scales the strip as the dpi does: 38 * 150 / 100 = 57.
    larger.fontPercent = 150;
    EXPECT_EQ(ScaledToolbarMetrics(&larger).band, 57);
}

TEST(ToolbarLayout, SlotsWidthAndAlignmentClampedToTheLeft)
{
    const ToolbarMetrics m;
    // A strip is one leading gap of 4 plus 44 for each button (40 wide and a gap of 4), so an
    // empty one still measures 4 and fourteen buttons take 620.
    EXPECT_EQ(ToolbarTotalWidth(m, 0), 4);
    EXPECT_EQ(ToolbarTotalWidth(m, 14), 4 + 14 * 44);
    struct Row {
        int clientWidth, total, alignment, offset;
    };
    // Centring halves the free room and rounds down: (1001 - 620) / 2 gives 190. When the buttons
    // don't fit, as with 300 against 620, the offset is held at 0 so that the first button stays
    // in view. An unknown alignment such as 7 counts as left.
    const Row rows[] = {
        {1000, 620, kAlignCentre, 190}, {1000, 620, kAlignRight, 380}, {1000, 620, kAlignLeft, 0},
        {621, 620, kAlignCentre, 0},    {300, 620, kAlignCentre, 0},   {300, 620, kAlignRight, 0},
        {620, 620, kAlignRight, 0},     {1001, 620, kAlignCentre, 190}, {1000, 620, 7, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ToolbarXOffset(row.clientWidth, row.total, row.alignment), row.offset)
            << row.clientWidth << " " << row.alignment;
    }
    // Offset plus the leading gap plus 44 per slot: 190 + 4 + 2 * 44 = 282 for the third.
    EXPECT_EQ(ToolbarSlotLeft(m, 190, 0), 194);
    EXPECT_EQ(ToolbarSlotLeft(m, 190, 2), 194 + 88);
}

TEST(ToolbarLayout, HitTestIsHalfOpenAndMissesTheGaps)
{
    const ToolbarMetrics m;
    struct Row {
        int x, index;
    };
    // Slot 0 covers x from 4 to 43 and slot 1 starts at 48, which leaves 44 to 47 as a gap. The
    // third of three slots ends at 131, so 135 misses. A negative x needs its own refusal, because
    // integer division rounds toward zero and could turn it into slot 0.
    const Row rows[] = {{3, -1}, {4, 0}, {43, 0}, {44, -1}, {47, -1}, {48, 1}, {4 + 3 * 44 - 1, -1},
                        {4 + 2 * 44 + 39, 2}, {-5, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(ToolbarHitTest(m, 0, 3, row.x), row.index) << row.x;
    }
    EXPECT_EQ(ToolbarHitTest(m, 100, 3, 104), 0);
    EXPECT_EQ(ToolbarHitTest(m, 0, 0, 10), -1);
}

TEST(ToolbarLayout, HeightPlaceAndBand)
{
    const ToolbarMetrics m;
    EXPECT_EQ(ToolbarHeight(m, false, false), 38);
    // The strip shrinks to 2 pixels only when auto-hide is on and it is not revealed; the other
    // combinations tested give the full band.
    EXPECT_EQ(ToolbarHeight(m, true, false), 2);
    EXPECT_EQ(ToolbarHeight(m, true, true), 38);

    EXPECT_EQ(ToolbarTop(700, 38, false, 0, 0), 0);
    EXPECT_EQ(ToolbarTop(700, 38, false, 104, 0), 104);    // below a filmstrip at the top
    EXPECT_EQ(ToolbarTop(700, 38, true, 0, 0), 662);
    EXPECT_EQ(ToolbarTop(700, 38, true, 0, 104), 558);     // above a filmstrip at the bottom
    // A hidden strip stays flush with the bottom edge: 700 - 2 = 698.
    EXPECT_EQ(ToolbarTop(700, 2, true, 0, 0), 698);
    EXPECT_EQ(ToolbarTop(30, 38, true, 0, 0), 0);          // never above the client area

    const RECT client{0, 0, 900, 700};
    const RECT top = ToolbarBandRect(client, 38, false, 0, 0);
    EXPECT_EQ(top.top, 0);
    EXPECT_EQ(top.bottom, 38);
    EXPECT_EQ(top.right, 900);
    const RECT below = ToolbarBandRect(client, 38, false, 104, 0);
    EXPECT_EQ(below.top, 104);
    EXPECT_EQ(below.bottom, 142);
    const RECT bottom = ToolbarBandRect(client, 38, true, 0, 104);
    EXPECT_EQ(bottom.top, 558);
    EXPECT_EQ(bottom.bottom, 596);
    // A bottom band of 38 in a client area of 20 would start at -18; the top is held at 0 and the
    // bottom at the client's edge.
    const RECT tiny = ToolbarBandRect(RECT{0, 0, 900, 20}, 38, true, 0, 0);
    EXPECT_EQ(tiny.top, 0);
    EXPECT_EQ(tiny.bottom, 20);
}

TEST(ToolbarLayout, TooltipWidthStaysOnTheMonitor)
{
    const ToolbarMetrics m;
    // The width is the smaller of 360 and the monitor's width less 40, so 400 is the narrowest
    // monitor that still gives the full 360.
    EXPECT_EQ(ToolbarTooltipWidth(m, 1280), 360);
    EXPECT_EQ(ToolbarTooltipWidth(m, 400), 360);
    EXPECT_EQ(ToolbarTooltipWidth(m, 399), 359);
    EXPECT_EQ(ToolbarTooltipWidth(m, 300), 260);
}

TEST(ToolbarLayout, ColoursByThemeAndCustomColour)
{
    const ToolbarColors light = ChooseToolbarColors(false, false, 0);
    EXPECT_EQ(light.background, 0xF2F2F2u);
    EXPECT_EQ(light.hoverPlate, 0xE0E0E0u);
    EXPECT_EQ(light.pressedPlate, 0xD2D2D2u);
    EXPECT_EQ(light.plateBorder, 0xC4C4C4u);
    EXPECT_EQ(light.glyph, 0x282828u);
    EXPECT_EQ(light.hoveredGlyph, 0x000000u);
    EXPECT_EQ(light.separator, 0xDEDEDEu);  // 20 darker
    const ToolbarColors dark = ChooseToolbarColors(true, false, 0);
    EXPECT_EQ(dark.background, 0x262626u);
    EXPECT_EQ(dark.hoverPlate, 0x3C3C3Cu);
    EXPECT_EQ(dark.pressedPlate, 0x4A4A4Au);
    EXPECT_EQ(dark.plateBorder, 0x4E4E4Eu);
    EXPECT_EQ(dark.glyph, 0xE6E6E6u);
    EXPECT_EQ(dark.hoveredGlyph, 0xFFFFFFu);
    EXPECT_EQ(dark.separator, 0x363636u);  // 16 lighter

    // A light custom colour (luma 140 or more) gets darker plates, a dark one lighter plates.
    const ToolbarColors sand = ChooseToolbarColors(false, true, RGB(200, 190, 150));
    EXPECT_EQ(sand.background, static_cast<COLORREF>(RGB(200, 190, 150)));
    EXPECT_EQ(sand.hoverPlate, static_cast<COLORREF>(RGB(184, 174, 134)));
    EXPECT_EQ(sand.pressedPlate, static_cast<COLORREF>(RGB(172, 162, 122)));
    EXPECT_EQ(sand.plateBorder, static_cast<COLORREF>(RGB(164, 154, 114)));
    EXPECT_EQ(sand.glyph, 0x282828u);
    EXPECT_EQ(sand.separator, static_cast<COLORREF>(RGB(180, 170, 130)));
    // A dark colour rises by 22, 34, 44 and 16 instead. Channels are clamped one by one: blue 240
    // + 22 stops at 255 while red still goes from 20 to 42.
    const ToolbarColors navy = ChooseToolbarColors(true, true, RGB(20, 30, 240));
    EXPECT_EQ(navy.hoverPlate, static_cast<COLORREF>(RGB(42, 52, 255)));  // clamped at 255
    EXPECT_EQ(navy.pressedPlate, static_cast<COLORREF>(RGB(54, 64, 255)));
    EXPECT_EQ(navy.plateBorder, static_cast<COLORREF>(RGB(64, 74, 255)));
    EXPECT_EQ(navy.glyph, 0xF0F0F0u);
    EXPECT_EQ(navy.hoveredGlyph, 0xFFFFFFu);
    EXPECT_EQ(navy.separator, static_cast<COLORREF>(RGB(36, 46, 255)));
}

}  // namespace
}  // namespace lorva
