/*
 * Converts colours between 8-bit sRGB and OKLab and measures their contrast. The way in decodes
 * each channel to linear light, mixes the channels and takes cube roots; the way out reverses this
 * and encodes again. A result that does not fit sRGB has its chroma reduced before encoding. Greys
 * take a separate path in both directions so that they stay exactly neutral.
 */
#include "framework/theme/OkLab.h"

#include <algorithm>
#include <cmath>

namespace lorva {
namespace {

struct Linear {
    double r, g, b;
};

Linear LinearFromColor(COLORREF color)
{
    return {SrgbToLinear(GetRValue(color) / 255.0), SrgbToLinear(GetGValue(color) / 255.0),
            SrgbToLinear(GetBValue(color) / 255.0)};
}

Linear LinearFromOkLab(const OkLab& lab)
{
    const double l_ = lab.L + 0.3963377774 * lab.a + 0.2158037573 * lab.b;
    const double m_ = lab.L - 0.1055613458 * lab.a - 0.0638541728 * lab.b;
    const double s_ = lab.L - 0.0894841775 * lab.a - 1.2914855480 * lab.b;
    // Cubing undoes the cube roots taken in OkLabFromColor.
    const double l = l_ * l_ * l_;
    const double m = m_ * m_ * m_;
    const double s = s_ * s_ * s_;
    return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
            -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
            -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

bool InGamut(const Linear& c)
{
    // Absorbs rounding in the matrix products, so a colour on the gamut's edge is not needlessly
    // desaturated.
    constexpr double kSlack = 1e-9;
    return c.r >= -kSlack && c.r <= 1 + kSlack && c.g >= -kSlack && c.g <= 1 + kSlack && c.b >= -kSlack &&
           c.b <= 1 + kSlack;
}

BYTE Encode(double linear)
{
    const double srgb = LinearToSrgb(std::clamp(linear, 0.0, 1.0));
    // Adding 0.5 makes the truncating cast round to nearest: 0.5 gives 128.
    return static_cast<BYTE>(std::clamp(static_cast<int>(srgb * 255.0 + 0.5), 0, 255));
}

} // namespace

double SrgbToLinear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double LinearToSrgb(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

OkLab OkLabFromColor(COLORREF color)
{
    const Linear c = LinearFromColor(color);
    // The rounded matrix coefficients do not cancel exactly: white would get a b of about 4e-8
    // instead of 0.
    if (GetRValue(color) == GetGValue(color) && GetGValue(color) == GetBValue(color)) {
        return {std::cbrt(c.r), 0.0, 0.0};
    }
    const double l = 0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b;
    const double m = 0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b;
    const double s = 0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b;
    const double l_ = std::cbrt(l);
    const double m_ = std::cbrt(m);
    const double s_ = std::cbrt(s);
    return {0.2104542553 * l_ + 0.7936177850 * m_ - 0.0040720468 * s_,
            1.9779984951 * l_ - 2.4285922050 * m_ + 0.4505937099 * s_,
            0.0259040371 * l_ + 0.7827717662 * m_ - 0.8086757660 * s_};
}

COLORREF ColorFromOkLab(const OkLab& lab)
{
    OkLab inside{std::clamp(lab.L, 0.0, 1.0), lab.a, lab.b};
    Linear c = LinearFromOkLab(inside);
    if (!InGamut(c)) {
        // Largest chroma scale that stays inside: the grey of the same lightness always does.
        double low = 0.0;
        double high = 1.0;
        for (int step = 0; step < 24; ++step) {
            const double middle = (low + high) / 2;
            // Scaling a and b by one factor preserves their ratio, and so the hue. The invariant
            // is that low fits the gamut and high is not known to.
            if (InGamut(LinearFromOkLab({inside.L, lab.a * middle, lab.b * middle}))) {
                low = middle;
            } else {
                high = middle;
            }
        }
        // Uses low, not the last middle, because that one may have failed the test.
        inside.a = lab.a * low;
        inside.b = lab.b * low;
        c = LinearFromOkLab(inside);
    }
    if (inside.a == 0.0 && inside.b == 0.0) {
        // With a and b zero, each channel equals L cubed, so one encoded byte serves all three and
        // rounding cannot tint the grey. L = 0.5 gives 0.125 linear and byte 99.
        const BYTE grey = Encode(inside.L * inside.L * inside.L);
        return RGB(grey, grey, grey);
    }
    return RGB(Encode(c.r), Encode(c.g), Encode(c.b));
}

double RelativeLuminance(COLORREF color)
{
    const Linear c = LinearFromColor(color);
    return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}

double ContrastRatio(COLORREF first, COLORREF second)
{
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    // The 0.05 keeps the divisor above zero when the darker colour is black.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace lorva
