// Colour arithmetic on COLORREF values (0x00BBGGRR) shared by the theme code, dialogs and controls.
#pragma once

#include <windows.h>

namespace lorva {

// 0.587 G + 0.299 R + 0.114 B.
double ColorLuma(COLORREF color);

// Per channel a + (b - a) * t + 0.5 in single precision, truncated and clamped to 0..255.
COLORREF LerpColor(COLORREF a, COLORREF b, float t);

// Adds delta to each channel, clamped to 0..255.
COLORREF AdjustColor(COLORREF color, int delta);

// Text drawn on a fill: near-black on light fills (luma 145 or more), else white.
COLORREF TextColorOn(COLORREF fill);

}  // namespace lorva
