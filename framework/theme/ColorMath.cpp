/*
 * Weighs, blends and shifts COLORREF values one channel at a time, clamping results before they
 * are packed again.
 */
#include "framework/theme/ColorMath.h"

namespace lorva {
namespace {

int ClampChannel(int value)
{
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

}  // namespace

double ColorLuma(COLORREF color)
{
    return 0.587 * GetGValue(color) + 0.299 * GetRValue(color) + 0.114 * GetBValue(color);
}

COLORREF LerpColor(COLORREF a, COLORREF b, float t)
{
    auto channel = [t](int from, int to) {
        // Adding 0.5 before the cast rounds positive values to the nearest integer: 200 towards 0
        // at 0.14 gives 172.5, hence 172.
        float value = static_cast<float>(from) + static_cast<float>(to - from) * t + 0.5f;
        return ClampChannel(static_cast<int>(value));
    };
    return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
               channel(GetBValue(a), GetBValue(b)));
}

COLORREF AdjustColor(COLORREF color, int delta)
{
    // Unclamped, 250 + 10 would wrap to 4 when RGB narrows it to a byte.
    return RGB(ClampChannel(GetRValue(color) + delta), ClampChannel(GetGValue(color) + delta),
               ClampChannel(GetBValue(color) + delta));
}

COLORREF TextColorOn(COLORREF fill)
{
    return ColorLuma(fill) >= 145.0 ? RGB(0x10, 0x10, 0x10) : RGB(0xFF, 0xFF, 0xFF);
}

}  // namespace lorva
