/*
 * Checks with tables how lengths meant for 96 dpi scale to another DPI, how a font height turns
 * into a point size, and when metrics carry a point size at all. MakeUiMetrics takes the text
 * scale as an argument, while the Build functions read the stored process-wide factor, so tests
 * that store one put 1.0 back.
 */
#include "framework/dpi/UiMetrics.h"

#include <gtest/gtest.h>

namespace {

lorva::UiMetrics At(UINT dpi, int fontPercent = 100)
{
    lorva::UiMetrics metrics;
    metrics.dpi = dpi;
    metrics.fontPercent = fontPercent;
    return metrics;
}

// The two result columns differ only where the scaled length is below 1: ScaleLength keeps 0 and
// -4, ScaleMetric turns both into 1.
struct ScaleCase {
    UINT dpi;
    int fontPercent;
    int length;
    int scaled;  // ScaleLength
    int metric;  // ScaleMetric
};

// The length is multiplied by dpi / 96 and fontPercent / 100 and then rounded: 10 at 144 dpi and
// 50 percent is 7.5, so 8.
TEST(ScaleMetric, LengthsAt96DpiScaleToTheWindowDpiWithSmallResultsTurnedIntoOne)
{
    const ScaleCase cases[] = {
        {96, 100, 30, 30, 30},
        {144, 100, 30, 45, 45},
        {192, 100, 30, 60, 60},
        {120, 100, 1, 1, 1},    // 1.25 rounds down
        {120, 100, 2, 3, 3},    // 2.5 rounds up
        {144, 100, 3, 5, 5},    // 4.5 rounds up
        {96, 100, 0, 0, 1},     // zero gives 1
        {96, 100, -4, -4, 1},   // negative gives 1
        {96, 100, 1, 1, 1},
        {96, 100, 2, 2, 2},     // 2 is kept
        {72, 100, 1, 1, 1},     // 0.75 -> 1
        {48, 100, 1, 1, 1},     // 0.5 -> 1
        {48, 100, 3, 2, 2},     // 1.5 -> 2
        {96, 150, 10, 15, 15},  // fontPercent applies to lengths too
        {144, 50, 10, 8, 8},    // 7.5 -> 8
        {288, 100, 1000, 3000, 3000},
    };
    for (const ScaleCase& c : cases) {
        const lorva::UiMetrics metrics = At(c.dpi, c.fontPercent);
        EXPECT_EQ(lorva::ScaleLength(metrics, c.length), c.scaled)
            << "dpi " << c.dpi << " percent " << c.fontPercent << " length " << c.length;
        EXPECT_EQ(lorva::ScaleMetric(metrics, c.length), c.metric)
            << "dpi " << c.dpi << " percent " << c.fontPercent << " length " << c.length;
    }
}

// Points are the height without its sign times 72 / dpi, rounded. Results under 6 and a height of
// 0 fall back to 9: -7 at 96 dpi is 5.25, so 9.
TEST(UiMetrics, PointSizeOfTheMessageFont)
{
    struct Case {
        LONG height;
        UINT dpi;
        int points;
    } const cases[] = {
        {-12, 96, 9}, {-18, 144, 9}, {-24, 192, 9}, {-16, 96, 12}, {16, 96, 12},
        {0, 96, 9},   // no height
        {-7, 96, 9},  // 5 pt is below 6
        {-8, 96, 6},  // exactly 6
        {-15, 96, 11}, // 11.25
        {-14, 96, 11}, // 10.5 rounds up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::PointSizeFromFontHeight(c.height, c.dpi), c.points) << c.height << " at " << c.dpi;
    }
}

TEST(UiMetrics, BasePointSizeIsZeroUnlessTheTextIsScaled)
{
    lorva::UiMetrics unscaled = lorva::MakeUiMetrics(144, 1.0, -18);
    EXPECT_EQ(unscaled.dpi, 144u);
    EXPECT_EQ(unscaled.basePointSize, 0);
    EXPECT_EQ(unscaled.fontPercent, 100);
    EXPECT_EQ(unscaled.percentOverride, 0);

    // Factors up to 1.001 still count as unscaled, so tiny deviations do not switch the fonts away
    // from the message font's own height.
    EXPECT_EQ(lorva::MakeUiMetrics(96, 1.0005, -12).basePointSize, 0);
    EXPECT_EQ(lorva::MakeUiMetrics(96, 1.001, -12).basePointSize, 0);

    lorva::UiMetrics scaled = lorva::MakeUiMetrics(144, 1.5, -18);
    EXPECT_EQ(scaled.basePointSize, 9);
    EXPECT_DOUBLE_EQ(scaled.textScale, 1.5);
    EXPECT_EQ(lorva::MakeUiMetrics(96, 1.25, 0).basePointSize, 9);
}

// A value outside the range is replaced by 1.0, not clamped to the nearer end: 12.0 gives 1.0, not
// 10.0.
TEST(UiTextScale, StoredOnlyWithinOneToTen)
{
    struct Case {
        double given;
        double stored;
    } const cases[] = {{1.0, 1.0}, {1.5, 1.5}, {10.0, 10.0}, {12.0, 1.0}, {0.5, 1.0}, {-3.0, 1.0}, {0.0, 1.0}};
    for (const Case& c : cases) {
        lorva::SetUiTextScale(c.given);
        EXPECT_DOUBLE_EQ(lorva::GetUiTextScale(), c.stored) << c.given;
    }
    lorva::SetUiTextScale(1.0);
}

TEST(UiMetrics, BuildUsesTheStoredFactor)
{
    lorva::SetUiTextScale(2.0);
    const lorva::UiMetrics metrics = lorva::BuildUiMetricsForDpi(192);
    // Restored before the checks, because the second build below expects the unscaled factor and a
    // point size of 0.
    lorva::SetUiTextScale(1.0);
    EXPECT_EQ(metrics.dpi, 192u);
    EXPECT_DOUBLE_EQ(metrics.textScale, 2.0);
    // The exact size depends on this system's message font, but 6 is the smallest the conversion
    // yields.
    EXPECT_GE(metrics.basePointSize, 6);

    const lorva::UiMetrics plain = lorva::BuildUiMetrics(nullptr);
    EXPECT_GE(plain.dpi, 72u);
    EXPECT_EQ(plain.basePointSize, 0);
}

} // namespace
