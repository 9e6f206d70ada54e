/*
 * Fills one set of interface colours for the dark or the light scheme. Neutral colours are fixed
 * greys, whose equal channels read the same in COLORREF or RGB order, while the accent colours
 * come from the given shades. GetUiPalette reads the registry at each call.
 */
#include "framework/theme/UiPalette.h"

#include "framework/theme/ColorMath.h"

namespace lorva {

UiPalette BuildUiPalette(bool dark, const AccentPalette& accent)
{
    UiPalette p;
    p.dark = dark;
    if (dark) {
        p.windowBack = 0x202020;
        p.surface = 0x2B2B2B;
        p.border = 0x3A3A3A;
        p.navBack = 0x1B1B1B;
        p.hoverFill = 0x2A2A2A;
        p.pressedFill = 0x323232;
        p.accent = accent[1];
        // Hover moves a quarter of the way to the lighter shade 0; pressed moves 45 percent
        // towards the darker shade 2.
        p.accentHover = LerpColor(accent[1], accent[0], 0.25f);
        p.accentPressed = LerpColor(accent[1], accent[2], 0.45f);
        p.focusOuter = 0xFFFFFF;
        p.focusInner = 0x141414;
        p.text = 0xF3F3F3;
        p.textSecondary = 0xA6A6A6;
        p.fieldBack = 0x2D2D2D;
        p.divider = 0x363636;
        p.toggleOffFill = 0x262626;
        p.toggleOffBorder = 0x8C8C8C;
        p.toggleOffKnob = 0xCFCFCF;
    } else {
        p.windowBack = 0xF3F3F3;
        p.surface = 0xFFFFFF;
        p.border = 0xE4E4E4;
        p.navBack = 0xECECEC;
        p.hoverFill = 0xE2E2E2;
        p.pressedFill = 0xDBDBDB;
        p.accent = accent[4];
        p.accentHover = accent[3];
        p.accentPressed = accent[5];
        p.focusOuter = 0x1A1A1A;
        p.focusInner = 0xFFFFFF;
        p.text = 0x1A1A1A;
        p.textSecondary = 0x5F5F5F;
        p.fieldBack = 0xFFFFFF;
        p.divider = 0xE5E5E5;
        p.toggleOffFill = 0xF5F5F5;
        p.toggleOffBorder = 0x767676;
        p.toggleOffKnob = 0x5A5A5A;
    }
    // Must follow the branches, which set the accent. With the default shades, dark has luma 178
    // and gets near-black text; light has about 77 and gets white.
    p.onAccent = TextColorOn(p.accent);
    p.toggleOnKnob = p.onAccent;
    return p;
}

UiPalette GetUiPalette(bool dark)
{
    return BuildUiPalette(dark, ReadAccentPalette());
}

}  // namespace lorva
