// The theme's colours for the viewer's chrome (see ThemeColors.h).
#include "viewer/theme/ThemeColors.h"

#include "framework/theme/ColorMath.h"
#include "framework/theme/ThemeDecision.h"

namespace lorva {

// Turns the theme mode, custom colour and dark decision into colours for the viewer's own
// surfaces. One brightness test on the colour to be varied decides the direction: light colours
// are darkened, dark ones lightened. The popup palette takes its hover and text colours from the
// menu bar's set, so changing that set changes both.
bool IsLightChromeColor(COLORREF color)
{
    return ColorLuma(color) >= 140.0;
}

ThemeColorSet ComputeThemeColorSet(int mode, COLORREF customColor, bool dark)
{
    const ThemeBackgroundColors background = GetThemeBackgroundColors(mode, customColor, dark);
    ThemeColorSet set;
    set.dark = dark;
    set.window = background.window;
    set.secondary = background.secondary;
    // Judged from the colour, not from the dark flag: a light secondary colour gets darker shades
    // even under the dark decision.
    const bool light = IsLightChromeColor(set.secondary);
    set.shade1 = AdjustColor(set.secondary, light ? -30 : 18);
    set.shade2 = AdjustColor(set.secondary, light ? -12 : 34);
    return set;
}

int MenuBarSchemeFor(bool dark)
{
    return dark ? Vesk::kMenuBarDark : Vesk::kMenuBarSystem;
}

Vesk::MenuBarColors MenuBarColorsFor(COLORREF c)
{
    const bool light = IsLightChromeColor(c);
    const int sign = light ? -1 : 1;
    Vesk::MenuBarColors colors;
    colors.barBack = c;
    colors.itemBack = c;
    colors.hotBack = AdjustColor(c, sign * 18);
    colors.pushedBack = AdjustColor(c, sign * 28);
    colors.hotFrame = AdjustColor(c, sign * 40);
    colors.pushedFrame = AdjustColor(c, sign * 40);
    colors.text = light ? 0x1E1E1E : 0xF0F0F0;
    colors.disabledText = light ? 0x828282 : 0x6E6E6E;
    colors.line = AdjustColor(c, sign * 30);
    return colors;
}

bool MenuPaletteFor(int mode, COLORREF secondary, bool dark, MenuPalette* palette)
{
    if (mode == 0 || palette == nullptr) {
        return false;
    }
    // Worked out in a local, so a failed derivation leaves the caller's palette untouched.
    MenuPalette derived;
    if (!ImmersiveMenu::DerivePalette(secondary, 0, dark ? 2 : 1, &derived)) {
        return false;
    }
    const Vesk::MenuBarColors bar = MenuBarColorsFor(secondary);
    derived.hotBackground = bar.hotBack;
    derived.text = bar.text;
    derived.hotText = bar.text;
    // Adds the replaced entries to those DerivePalette marked, keeping its other bits.
    derived.mask |= kPaletteHotBackground | kPaletteText | kPaletteHotText;
    *palette = derived;
    return true;
}

int CornerPreferenceFor(bool disableRoundedCorners)
{
    return disableRoundedCorners ? 1 : 0;
}

}  // namespace lorva
