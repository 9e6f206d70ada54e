// UiMetrics: the DPI and text-scale values every length and font of the program's own UI is scaled
// by. Lengths are given at 96 dpi; ScaleMetric turns them into pixels at the window's DPI.
//
// The Windows text scale factor ("Make text bigger") is stored process-wide by SetUiTextScale (the
// main window feeds it from lorva::TextScaleWatcher); BuildUiMetrics reads it.
#pragma once

#include <windows.h>

namespace lorva {

struct UiMetrics {
    UINT dpi = 96;            // DPI of the window last asked for
    int basePointSize = 11;   // 0: use the system message font's own height
    int fontPercent = 100;    // applied to font heights and every scaled length
    int percentOverride = 0;  // non-zero: replaces the text scale factor, as a percentage
    double textScale = 1.0;   // text scale factor in use, 1..10
};

// floor(dpi / 96 * length * fontPercent / 100 + 0.5), without clamping.
int ScaleLength(const UiMetrics& metrics, int length);

// ScaleLength with every result below 2 turned into 1 (0 and negative results give 1 too).
int ScaleMetric(const UiMetrics& metrics, int length);

// The point size of a font of the given LOGFONTW height at dpi: floor(|height| * 72 / dpi + 0.5);
// 9 when the height is 0 or the result is below 6.
int PointSizeFromFontHeight(LONG height, UINT dpi);

// The metrics for a DPI, a text scale factor and the height of the system message font at that DPI:
// basePointSize 0 when textScale <= 1.001, else PointSizeFromFontHeight (messageFontHeight, dpi).
UiMetrics MakeUiMetrics(UINT dpi, double textScale, LONG messageFontHeight);

// MakeUiMetrics for a DPI, the stored text scale factor and the system message font at that DPI.
UiMetrics BuildUiMetricsForDpi(UINT dpi);

// BuildUiMetricsForDpi (GetWindowDpi (window)).
UiMetrics BuildUiMetrics(HWND window);

// The factor when it lies in 1..10, else 1.
double NormalizeTextScale(double factor);

// Stores NormalizeTextScale (factor) process-wide (UI thread); GetUiTextScale returns it (1.0 at start).
void SetUiTextScale(double factor);
double GetUiTextScale();

} // namespace lorva
