/*
 * Builds the metrics for a DPI and scales lengths by them. The factor stored by SetUiTextScale is
 * copied into each UiMetrics when BuildUiMetricsForDpi makes it, so metrics built earlier keep the
 * old factor. Length scaling uses dpi and fontPercent but not textScale.
 */
#include "framework/dpi/UiMetrics.h"

#include <cmath>
#include <cstdlib>

#include "framework/dpi/SystemFonts.h"
#include "framework/dpi/WindowDpi.h"

namespace lorva {
namespace {
double g_textScale = 1.0;
} // namespace

int ScaleLength(const UiMetrics& metrics, int length)
{
    const double scaled = static_cast<double>(metrics.dpi) / 96.0 * length * metrics.fontPercent / 100.0;
    return static_cast<int>(std::floor(scaled + 0.5));
}

int ScaleMetric(const UiMetrics& metrics, int length)
{
    const int scaled = ScaleLength(metrics, length);
    // At 120 dpi a length of 1 scales to floor(1.25 + 0.5) = 1; a length of 0 also comes out as 1,
    // so a result is never zero pixels.
    return scaled < 2 ? 1 : scaled;
}

int PointSizeFromFontHeight(LONG height, UINT dpi)
{
    if (height == 0 || dpi == 0) return 9;
    const double magnitude = std::fabs(static_cast<double>(height));
    // A height of -12 at 96 dpi gives floor(9 + 0.5) = 9; -7 gives floor(5.75) = 5, which the next
    // line replaces with 9.
    const int points = static_cast<int>(std::floor(magnitude * 72.0 / dpi + 0.5));
    return points < 6 ? 9 : points;
}

UiMetrics MakeUiMetrics(UINT dpi, double textScale, LONG messageFontHeight)
{
    UiMetrics metrics;
    metrics.dpi = dpi;
    metrics.fontPercent = 100;
    metrics.percentOverride = 0;
    metrics.textScale = textScale;
    metrics.basePointSize = textScale <= 1.001 ? 0 : PointSizeFromFontHeight(messageFontHeight, dpi);
    return metrics;
}

UiMetrics BuildUiMetrics(HWND window)
{
    return BuildUiMetricsForDpi(GetWindowDpi(window));
}

UiMetrics BuildUiMetricsForDpi(UINT dpi)
{
    const double textScale = GetUiTextScale();
    LONG messageHeight = 0;
    // The message font is only needed when the text is scaled.
    if (textScale > 1.001) messageHeight = GetSystemUiLogFont(kMessageFont, dpi).lfHeight;
    return MakeUiMetrics(dpi, textScale, messageHeight);
}

double NormalizeTextScale(double factor)
{
    // NaN fails both comparisons, so it becomes 1.0 too.
    return (factor >= 1.0 && factor <= 10.0) ? factor : 1.0;
}

void SetUiTextScale(double factor)
{
    g_textScale = NormalizeTextScale(factor);
}

double GetUiTextScale()
{
    return g_textScale;
}

} // namespace lorva
