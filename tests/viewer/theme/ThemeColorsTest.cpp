// The colours a theme gives the viewer's chrome, by theme mode, custom colour and dark decision.
#include "viewer/theme/ThemeColors.h"

#include <gtest/gtest.h>

namespace lorva {
namespace {

TEST(ThemeColors, BackgroundSetByMode)
{
    struct Row {
        int mode;
        COLORREF custom;
        bool dark;
        ThemeColorSet expected;
    };
    const Row rows[] = {
        {1, 0, false, {false, 0xFFFFFF, 0xF7F7F7, 0xD9D9D9, 0xEBEBEB}},
        {2, 0, true, {true, 0x202020, 0x2D2D2D, 0x3F3F3F, 0x4F4F4F}},
        {0, 0, true, {true, 0x202020, 0x2D2D2D, 0x3F3F3F, 0x4F4F4F}},
        {0, 0, false, {false, 0xFFFFFF, 0xF7F7F7, 0xD9D9D9, 0xEBEBEB}},
        // Custom: both colours the custom one; the shades by its luma (144 light, 128 dark).
        {3, RGB(144, 144, 144), false, {false, 0x909090, 0x909090, 0x727272, 0x848484}},
        {3, RGB(128, 128, 128), true, {true, 0x808080, 0x808080, 0x929292, 0xA2A2A2}},
        {3, RGB(250, 250, 250), false, {false, 0xFAFAFA, 0xFAFAFA, 0xDCDCDC, 0xEEEEEE}},
        {3, RGB(10, 240, 10), false, {false, 0x0AF00A, 0x0AF00A, 0x00D200, 0x00E400}},  // luma 146: light
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " dark " << row.dark);
        const ThemeColorSet set = ComputeThemeColorSet(row.mode, row.custom, row.dark);
        EXPECT_EQ(set.dark, row.expected.dark);
        EXPECT_EQ(set.window, row.expected.window);
        EXPECT_EQ(set.secondary, row.expected.secondary);
        EXPECT_EQ(set.shade1, row.expected.shade1);
        EXPECT_EQ(set.shade2, row.expected.shade2);
    }
    // The same inputs give an equal set: a theme application that changes nothing keeps its brush.
    EXPECT_EQ(ComputeThemeColorSet(2, 0, true), ComputeThemeColorSet(2, 0x123456, true));
    EXPECT_FALSE(ComputeThemeColorSet(3, 1, true) == ComputeThemeColorSet(3, 2, true));
}

TEST(ThemeColors, MenuBarColoursFromTheSecondaryColour)
{
    const Vesk::MenuBarColors light = MenuBarColorsFor(0xF7F7F7);
    EXPECT_EQ(light.barBack, 0xF7F7F7u);
    EXPECT_EQ(light.itemBack, 0xF7F7F7u);
    EXPECT_EQ(light.hotBack, 0xE5E5E5u);
    EXPECT_EQ(light.pushedBack, 0xDBDBDBu);
    EXPECT_EQ(light.hotFrame, 0xCFCFCFu);
    EXPECT_EQ(light.pushedFrame, 0xCFCFCFu);
    EXPECT_EQ(light.text, 0x1E1E1Eu);
    EXPECT_EQ(light.disabledText, 0x828282u);
    EXPECT_EQ(light.line, 0xD9D9D9u);
    const Vesk::MenuBarColors dark = MenuBarColorsFor(0x2D2D2D);
    EXPECT_EQ(dark.hotBack, 0x3F3F3Fu);
    EXPECT_EQ(dark.pushedBack, 0x494949u);
    EXPECT_EQ(dark.hotFrame, 0x555555u);
    EXPECT_EQ(dark.text, 0xF0F0F0u);
    EXPECT_EQ(dark.disabledText, 0x6E6E6Eu);
    EXPECT_EQ(dark.line, 0x4B4B4Bu);
    EXPECT_EQ(MenuBarColorsFor(RGB(250, 250, 20)).hotFrame, static_cast<COLORREF>(RGB(210, 210, 0)));  // clamped

    EXPECT_EQ(MenuBarSchemeFor(true), 2);
    EXPECT_EQ(MenuBarSchemeFor(false), 0);
    EXPECT_EQ(CornerPreferenceFor(true), 1);
    EXPECT_EQ(CornerPreferenceFor(false), 0);
}

TEST(ThemeColors, PopupPaletteOnlyForAnExplicitMode)
{
    MenuPalette palette;
    palette.mask = 7;
    EXPECT_FALSE(MenuPaletteFor(0, 0x2D2D2D, true, &palette));
    EXPECT_EQ(palette.mask, 7u);  // untouched
    EXPECT_FALSE(MenuPaletteFor(2, 0x2D2D2D, true, nullptr));

    ASSERT_TRUE(MenuPaletteFor(2, 0x2D2D2D, true, &palette));
    EXPECT_EQ(palette.mask, 63u);
    EXPECT_EQ(palette.background, 0x2D2D2Du);
    EXPECT_EQ(palette.hotBackground, 0x3F3F3Fu);  // the bar's hover colour
    EXPECT_EQ(palette.text, 0xF0F0F0u);           // and its text colour
    EXPECT_EQ(palette.hotText, 0xF0F0F0u);
    ASSERT_TRUE(MenuPaletteFor(1, 0xF7F7F7, false, &palette));
    EXPECT_EQ(palette.hotBackground, 0xE5E5E5u);
    EXPECT_EQ(palette.text, 0x1E1E1Eu);
    // The derived colours stay: disabled text and separator differ from the background.
    EXPECT_NE(palette.disabledText, palette.background);
    EXPECT_NE(palette.separator, palette.background);
}

}  // namespace
}  // namespace lorva
