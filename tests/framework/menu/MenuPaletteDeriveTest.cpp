/*
 * Tests how a whole menu palette is computed from one background colour and a scheme number, and
 * which palettes are accepted for use. Expectations on the derived colours are mostly contrast
 * ratios and luminance order rather than exact values, so the search inside DerivePalette may
 * change as long as its results keep these limits. A grid test covers the general rule, while
 * smaller tests pin the refusals, the direction of hover and the fields that IsUsableMenuPalette
 * looks at.
 */
#include "framework/menu/MenuPalette.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/theme/OkLab.h"

namespace lorva {
namespace {

using ImmersiveMenu::DerivePalette;

TEST(MenuPaletteDerive, RefusesWhatItCannotDerive)
{
    MenuPalette palette;
    // 7 is a marker: it is looked for again after the refused calls, to show that they wrote
    // nothing.
    palette.mask = 7;
    // One above 0xFFFFFF, the largest 24-bit colour, which is accepted further down.
    EXPECT_FALSE(DerivePalette(0x1000000, 0, 1, &palette));
    EXPECT_FALSE(DerivePalette(0x202020, 2, 1, &palette));
    EXPECT_FALSE(DerivePalette(0x202020, -1, 1, &palette));
    EXPECT_FALSE(DerivePalette(0x202020, 0, 0, &palette));
    EXPECT_FALSE(DerivePalette(0x202020, 0, 3, &palette));
    EXPECT_FALSE(DerivePalette(0x202020, 0, 2, nullptr));
    EXPECT_EQ(palette.mask, 7u);  // untouched on failure
    EXPECT_TRUE(DerivePalette(0xFFFFFF, 0, 1, &palette));
    EXPECT_TRUE(DerivePalette(0x000000, 0, 2, &palette));
}

double MinContrast(COLORREF c, COLORREF a, COLORREF b)
{
    // The smaller ratio decides, so a colour passes only if it stands out on both backgrounds.
    return std::min(ContrastRatio(c, a), ContrastRatio(c, b));
}

// Over a grid of background colours every colour meets its contrast target, or is the fallback the
// rules name and no better colour existed; searches that start from the background stop just past
// their target rather than at the extreme.
TEST(MenuPaletteDerive, GridMeetsTheContrastTargetsOrFallsBack)
{
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const int levels[] = {0, 32, 64, 96, 128, 160, 192, 224, 255};
    int checked = 0;
    for (int r : levels) {
        for (int g : levels) {
            for (int b : levels) {
                const COLORREF base = RGB(r, g, b);
                for (int scheme : {1, 2}) {
                    MenuPalette p;
                    ASSERT_TRUE(DerivePalette(base, 0, scheme, &p));
                    ++checked;
                    SCOPED_TRACE(::testing::Message() << std::hex << "base " << base << " scheme " << scheme);
                    EXPECT_EQ(p.size, 32u);
                    EXPECT_EQ(p.mask, 63u);
                    EXPECT_EQ(p.background, base);
                    // Whichever of black and white contrasts more with the base, with black
                    // winning a tie. It is also the fallback for the three searched foreground
                    // colours below.
                    const COLORREF extreme =
                        ContrastRatio(base, black) >= ContrastRatio(base, white) ? black : white;
                    EXPECT_EQ(p.hotText, extreme);

                    // Hover has two limits that pull against each other: far enough from the base
                    // to be noticed, yet not so close to the extreme that hot text becomes hard to
                    // read.
                    const bool hotMeets =
                        ContrastRatio(p.hotBackground, extreme) >= 4.55 && ContrastRatio(p.hotBackground, base) >= 1.18;
                    if (!hotMeets) {
                        EXPECT_EQ(p.hotBackground, base);
                        // Falling back to the base is accepted only if none of the 256 greys would
                        // have met both limits. Coloured alternatives are not tried here.
                        for (int grey = 0; grey <= 255; ++grey) {
                            const COLORREF c = RGB(grey, grey, grey);
                            ASSERT_FALSE(ContrastRatio(c, extreme) >= 4.55 && ContrastRatio(c, base) >= 1.18)
                                << "an acceptable grey " << grey << " was passed over";
                        }
                    }
                    const double text = MinContrast(p.text, base, p.hotBackground);
                    EXPECT_TRUE(text >= 4.55 || p.text == extreme) << "text " << p.text;
                    const double disabled = MinContrast(p.disabledText, base, p.hotBackground);
                    // The upper bound catches a search that overshoots: disabled text has to land
                    // between 2.5 and 2.85, unless it ended at the extreme.
                    EXPECT_TRUE((disabled >= 2.5 && disabled < 2.5 + 0.35) || p.disabledText == extreme)
                        << "disabled " << p.disabledText << " at " << disabled;
                    const double separator = ContrastRatio(p.separator, base);
                    EXPECT_TRUE((separator >= 1.45 && separator < 1.45 + 0.2) || p.separator == extreme)
                        << "separator " << p.separator << " at " << separator;
                }
            }
        }
    }
    // 729 backgrounds times two schemes is 1458, which proves that the loops really ran.
    EXPECT_EQ(checked, 9 * 9 * 9 * 2);
}

TEST(MenuPaletteDerive, DarkAndLightBackgroundsGoTheExpectedWay)
{
    MenuPalette dark;
    // Equal channels make this literal read the same in COLORREF's blue-green-red order; the
    // coloured base below uses RGB() instead.
    ASSERT_TRUE(DerivePalette(0x2D2D2D, 0, 2, &dark));
    EXPECT_EQ(dark.hotText, RGB(255, 255, 255));
    EXPECT_GT(RelativeLuminance(dark.hotBackground), RelativeLuminance(0x2D2D2D));  // hover lighter
    EXPECT_GT(RelativeLuminance(dark.text), RelativeLuminance(dark.disabledText));
    EXPECT_GT(RelativeLuminance(dark.disabledText), RelativeLuminance(dark.separator));

    MenuPalette light;
    ASSERT_TRUE(DerivePalette(0xF7F7F7, 0, 1, &light));
    EXPECT_EQ(light.hotText, RGB(0, 0, 0));
    EXPECT_LT(RelativeLuminance(light.hotBackground), RelativeLuminance(0xF7F7F7));  // hover darker
    EXPECT_LT(RelativeLuminance(light.text), RelativeLuminance(light.disabledText));

    // A coloured background: every derived colour still meets its contrast.
    MenuPalette blue;
    ASSERT_TRUE(DerivePalette(RGB(20, 40, 120), 0, 2, &blue));
    EXPECT_EQ(blue.hotText, RGB(255, 255, 255));
    EXPECT_GE(MinContrast(blue.text, RGB(20, 40, 120), blue.hotBackground), 4.55);
    EXPECT_GE(MinContrast(blue.disabledText, RGB(20, 40, 120), blue.hotBackground), 2.5);
}

TEST(MenuPaletteDerive, UsablePalettes)
{
    MenuPalette palette;
    EXPECT_TRUE(IsUsableMenuPalette(&palette));
    palette.mask = 63;
    EXPECT_TRUE(IsUsableMenuPalette(&palette));
    // The first bit above the six that 63 covers.
    palette.mask = 64;
    EXPECT_FALSE(IsUsableMenuPalette(&palette));
    // The mask goes back to a good value so that the short size alone causes the refusal.
    palette.mask = 1;
    palette.size = 31;
    EXPECT_FALSE(IsUsableMenuPalette(&palette));
    EXPECT_FALSE(IsUsableMenuPalette(nullptr));
}

} // namespace
} // namespace lorva
