// The colours a caller may give the popup-menu renderer, and the palette derived from one
// background colour so that hover, text, disabled text and separators keep readable contrast.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

// Passed by pointer; may be absent. Bit n of mask says that colour n (in field order) is given.
struct MenuPalette {
    uint32_t size = sizeof(MenuPalette);
    uint32_t mask = 0;
    COLORREF background = 0;     // bit 0: item background and the menu's background brush
    COLORREF hotBackground = 0;  // bit 1: background of the hot (selected) item
    COLORREF text = 0;           // bit 2
    COLORREF hotText = 0;        // bit 3
    COLORREF disabledText = 0;   // bit 4: grayed or disabled items
    COLORREF separator = 0;      // bit 5
};
static_assert(sizeof(MenuPalette) == 32, "the palette record is 32 bytes");

enum MenuPaletteBits : uint32_t {
    kPaletteBackground = 1u << 0,
    kPaletteHotBackground = 1u << 1,
    kPaletteText = 1u << 2,
    kPaletteHotText = 1u << 3,
    kPaletteDisabledText = 1u << 4,
    kPaletteSeparator = 1u << 5,
    kPaletteAll = 63,
};

// A palette is taken only with the right size and a mask below 64.
bool IsUsableMenuPalette(const MenuPalette* palette);

namespace ImmersiveMenu {

// The palette for a background colour (mask 63): background = base; hotText the extreme (black
// or white) that contrasts more with it; hot background, text, disabled text and separator found
// in OKLab at the contrasts 4.55 (text), 1.18 (hot against background), 2.5 (disabled) and 1.45
// (separator). Fails for a base above 0xFFFFFF, an accent mode above 1 or a scheme other than 1
// (light) or 2 (dark).
bool DerivePalette(COLORREF base, int accentMode, int scheme, MenuPalette* palette);

} // namespace ImmersiveMenu
} // namespace lorva
