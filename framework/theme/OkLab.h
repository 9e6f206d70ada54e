// Perceptual colour arithmetic: sRGB to and from OKLab (Björn Ottosson's published matrices), the
// gamut mapping that keeps a colour's lightness and hue and reduces its chroma, and the WCAG
// contrast ratio of two colours.
#pragma once

#include <windows.h>

namespace lorva {

struct OkLab {
    double L = 0;
    double a = 0;
    double b = 0;
};

// sRGB channel (0..1) to linear light and back.
double SrgbToLinear(double channel);
double LinearToSrgb(double linear);

// A COLORREF in OKLab; pure greys map to L = cube root of the linear value and a = b = 0 exactly.
OkLab OkLabFromColor(COLORREF color);

// An OKLab colour as an 8-bit COLORREF (x 255 + 0.5, truncated). L is clamped to 0..1; a colour
// outside the sRGB gamut is brought inside by scaling a and b down (24 bisection steps).
COLORREF ColorFromOkLab(const OkLab& lab);

// Relative luminance (0.2126 R + 0.7152 G + 0.0722 B of linear sRGB).
double RelativeLuminance(COLORREF color);

// (lighter + 0.05) / (darker + 0.05), from 1 to 21.
double ContrastRatio(COLORREF first, COLORREF second);

} // namespace lorva
