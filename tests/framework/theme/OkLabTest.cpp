#include "framework/theme/OkLab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace lorva {
namespace {

TEST(OkLab, GreysAreExactAndColoursRoundTrip)
{
    for (int v = 0; v <= 255; v += 15) {
        const OkLab lab = OkLabFromColor(RGB(v, v, v));
        EXPECT_DOUBLE_EQ(lab.a, 0.0);
        EXPECT_DOUBLE_EQ(lab.b, 0.0);
        EXPECT_DOUBLE_EQ(lab.L, std::cbrt(SrgbToLinear(v / 255.0)));
        EXPECT_EQ(ColorFromOkLab(lab), RGB(v, v, v)) << v;
    }
    // White is L 1; the published matrices take pure red to about (0.628, 0.225, 0.126).
    EXPECT_NEAR(OkLabFromColor(RGB(255, 255, 255)).L, 1.0, 1e-12);
    const OkLab red = OkLabFromColor(RGB(255, 0, 0));
    EXPECT_NEAR(red.L, 0.627955, 1e-4);
    EXPECT_NEAR(red.a, 0.224863, 1e-4);
    EXPECT_NEAR(red.b, 0.125846, 1e-4);
    for (int r = 0; r <= 255; r += 51) {
        for (int g = 0; g <= 255; g += 51) {
            for (int b = 0; b <= 255; b += 51) {
                EXPECT_EQ(ColorFromOkLab(OkLabFromColor(RGB(r, g, b))), RGB(r, g, b)) << r << " " << g << " " << b;
            }
        }
    }
}

TEST(OkLab, OutOfGamutKeepsLightnessAndHueWithLessChroma)
{
    // Far too saturated for sRGB: the result is a real colour of about the same lightness and hue.
    const OkLab wanted{0.7, 0.3, 0.2};
    const COLORREF mapped = ColorFromOkLab(wanted);
    const OkLab back = OkLabFromColor(mapped);
    EXPECT_NEAR(back.L, wanted.L, 0.01);
    EXPECT_NEAR(std::atan2(back.b, back.a), std::atan2(wanted.b, wanted.a), 0.03);
    EXPECT_LT(std::hypot(back.a, back.b), std::hypot(wanted.a, wanted.b));
    // At least one channel sits at its limit: the chroma was reduced no more than needed.
    EXPECT_TRUE(GetRValue(mapped) >= 254 || GetGValue(mapped) <= 1 || GetBValue(mapped) <= 1) << std::hex << mapped;
    // Lightness outside 0..1 is clamped.
    EXPECT_EQ(ColorFromOkLab({1.4, 0, 0}), RGB(255, 255, 255));
    EXPECT_EQ(ColorFromOkLab({-0.3, 0, 0}), RGB(0, 0, 0));
}

TEST(OkLab, ContrastRatio)
{
    EXPECT_NEAR(ContrastRatio(RGB(0, 0, 0), RGB(255, 255, 255)), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(RGB(255, 255, 255), RGB(0, 0, 0)), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(ContrastRatio(RGB(40, 90, 160), RGB(40, 90, 160)), 1.0);
    // The WCAG example: #777777 on white is about 4.48.
    EXPECT_NEAR(ContrastRatio(RGB(0x77, 0x77, 0x77), RGB(255, 255, 255)), 4.48, 0.01);
    EXPECT_NEAR(RelativeLuminance(RGB(0, 255, 0)), 0.7152, 1e-9);
}

} // namespace
} // namespace lorva
