// The Windows accent palette: seven shades from lightest (0) to darkest (6), the accent itself at 3.
// Read from the user's "AccentPalette", else derived from "AccentColor", else a built-in default.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace lorva {

using AccentPalette = std::array<COLORREF, 7>;

AccentPalette DefaultAccentPalette();

// The palette from what the registry held: the "AccentPalette" bytes (used when at least 28), else
// a non-zero "AccentColor" (COLORREF order in its low 24 bits), else the default.
AccentPalette AccentPaletteFromValues(const uint8_t* paletteBytes, size_t paletteSize, bool hasAccentColor,
                                      DWORD accentColor);

// Reads both values under root (HKEY_CURRENT_USER for the real ones).
AccentPalette ReadAccentPaletteFrom(HKEY root);
AccentPalette ReadAccentPalette();

}  // namespace lorva
