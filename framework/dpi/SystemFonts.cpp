/*
 * Reads the system's non-client metrics, picks one LOGFONTW out of them and brings it to the
 * wanted DPI. The per-DPI system call comes first; when it is not usable, the plain call is made
 * and its result rescaled from the screen DPI.
 */
#include "framework/dpi/SystemFonts.h"

#include <initializer_list>

#include "framework/dpi/WindowDpi.h"
#include "framework/platform/DynamicApi.h"

namespace lorva {
namespace {

// NONCLIENTMETRICSW with iPaddedBorderWidth (504 bytes) and without it (500, before Vista).
constexpr UINT kMetricsSize = sizeof(NONCLIENTMETRICSW);
constexpr UINT kOldMetricsSize = kMetricsSize - sizeof(int);
static_assert(kMetricsSize == 504, "NONCLIENTMETRICSW layout");

// The system checks cbSize against the layouts it knows, so a refusal of the larger size is
// followed by a try with the smaller one.
bool ReadMetricsForDpi(NONCLIENTMETRICSW* metrics, UINT dpi)
{
    const auto forDpi = DynamicApi::SystemParametersInfoForDpi();
    if (!dpi || !forDpi) return false;
    for (UINT size : {kMetricsSize, kOldMetricsSize}) {
        *metrics = {};
        metrics->cbSize = size;
        if (forDpi(SPI_GETNONCLIENTMETRICS, size, metrics, 0, dpi)) return true;
    }
    return false;
}

bool ReadMetrics(NONCLIENTMETRICSW* metrics)
{
    for (UINT size : {kMetricsSize, kOldMetricsSize}) {
        *metrics = {};
        metrics->cbSize = size;
        if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, size, metrics, 0)) return true;
    }
    *metrics = {};
    return false;
}

} // namespace

void ScaleLogFontToDpi(LOGFONTW* font, UINT dpi, UINT screenDpi)
{
    if (!font || dpi == 0 || screenDpi == 0 || dpi == screenDpi) return;
    // The sign survives: a height of -12 read at 96 DPI becomes -18 at 144.
    font->lfHeight = ::MulDiv(font->lfHeight, static_cast<int>(dpi), static_cast<int>(screenDpi));
    if (font->lfWidth) font->lfWidth = ::MulDiv(font->lfWidth, static_cast<int>(dpi), static_cast<int>(screenDpi));
}

LOGFONTW GetSystemUiLogFont(int kind, UINT dpi, HFONT* font)
{
    if (font) *font = nullptr;
    LOGFONTW result{};
    if (kind < kCaptionFont || kind > kMessageFont) return result;

    NONCLIENTMETRICSW metrics{};
    const bool forDpi = ReadMetricsForDpi(&metrics, dpi);
    bool read = forDpi;
    if (!forDpi) read = ReadMetrics(&metrics);

    if (read) {
        switch (kind) {
        case kCaptionFont: result = metrics.lfCaptionFont; break;
        case kSmallCaptionFont: result = metrics.lfSmCaptionFont; break;
        case kMenuFont: result = metrics.lfMenuFont; break;
        case kStatusFont: result = metrics.lfStatusFont; break;
        default: result = metrics.lfMessageFont; break;
        }
        // Metrics from the per-DPI call already have the right size; scaling them again would
        // enlarge the font twice.
        if (!forDpi) ScaleLogFontToDpi(&result, dpi, GetScreenDpi());
    }
    if (font) *font = ::CreateFontIndirectW(&result);
    return result;
}

} // namespace lorva
