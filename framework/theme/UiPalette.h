// The twenty theme colours that dialogs, owner-drawn controls, the information panel and the
// viewer's overlays share, for the dark or the light scheme.
#pragma once

#include <windows.h>

#include "framework/theme/AccentPalette.h"

namespace lorva {

struct UiPalette {
    bool dark = false;
    COLORREF windowBack = 0;       // window and dialog background
    COLORREF surface = 0;          // control surface (button fill)
    COLORREF border = 0;           // control border
    COLORREF navBack = 0;          // navigation rail background
    COLORREF hoverFill = 0;
    COLORREF pressedFill = 0;      // pressed or selected fill
    COLORREF accent = 0;           // default button, switch on, selection marker
    COLORREF accentHover = 0;
    COLORREF accentPressed = 0;
    COLORREF onAccent = 0;         // text on the accent
    COLORREF focusOuter = 0;       // outer focus ring (2 px, alpha 245)
    COLORREF focusInner = 0;       // inner focus ring (1 px, alpha 235)
    COLORREF text = 0;
    COLORREF textSecondary = 0;
    COLORREF fieldBack = 0;        // edit, list and combo fields
    COLORREF divider = 0;
    COLORREF toggleOffFill = 0;
    COLORREF toggleOffBorder = 0;
    COLORREF toggleOffKnob = 0;
    COLORREF toggleOnKnob = 0;
};

// The palette for the scheme with the given accent shades.
UiPalette BuildUiPalette(bool dark, const AccentPalette& accent);

// The palette for the scheme with the accent palette read now.
UiPalette GetUiPalette(bool dark);

}  // namespace lorva
