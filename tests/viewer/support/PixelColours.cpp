/*
 * Works on one 8-bit channel at a time, at shifts 0, 8 and 16, so the top byte never takes part.
 */
#include "viewer/support/PixelColours.h"

#include <cstdlib>

namespace lorva::test {

uint32_t RgbOf(COLORREF colour)
{
    return (static_cast<uint32_t>(GetRValue(colour)) << 16) | (static_cast<uint32_t>(GetGValue(colour)) << 8) |
           GetBValue(colour);
}

uint32_t Blend(uint32_t over, uint32_t alpha, uint32_t under)
{
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t a = (over >> shift) & 0xFF;
        const uint32_t b = (under >> shift) & 0xFF;
        // Adding 127 before dividing rounds to the nearest value: 3 over 0 at alpha 128 gives (384
        // + 127) / 255 = 2, where plain division gives 1.
        result |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return result;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        most = d > most ? d : most;
    }
    return most;
}

UiMetrics MetricsAtDpi(UINT dpi)
{
    UiMetrics metrics;
    metrics.dpi = dpi;
    metrics.basePointSize = 0;
    metrics.fontPercent = 100;
    return metrics;
}

}  // namespace lorva::test
