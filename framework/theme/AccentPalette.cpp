/*
 * Produces the seven accent shades from the registry, with two fallbacks. The reader fetches both
 * values and turns a failed read into a size of zero or a false flag. The choice between them is
 * made by a function without registry access, which can therefore be called with made-up values.
 */
#include "framework/theme/AccentPalette.h"

#include "framework/theme/ColorMath.h"

namespace lorva {
namespace {

constexpr wchar_t kAccentKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent";
constexpr wchar_t kDwmKey[] = L"Software\\Microsoft\\Windows\\DWM";
constexpr size_t kPaletteBytesNeeded = 28;

}  // namespace

AccentPalette DefaultAccentPalette()
{
    return {0xFFEB99, 0xFFCD60, 0xBC9900, 0xD47800, 0xB85F00, 0x8F4A00, 0x6B3500};
}

AccentPalette AccentPaletteFromValues(const uint8_t* paletteBytes, size_t paletteSize, bool hasAccentColor,
                                      DWORD accentColor)
{
    AccentPalette palette = DefaultAccentPalette();
    if (paletteBytes != nullptr && paletteSize >= kPaletteBytesNeeded) {
        for (size_t i = 0; i < palette.size(); ++i) {
            // Entries are four bytes apart and the fourth byte is skipped; shade 3 comes from
            // bytes 12 to 14.
            palette[i] = RGB(paletteBytes[4 * i], paletteBytes[4 * i + 1], paletteBytes[4 * i + 2]);
        }
        return palette;
    }
    if (hasAccentColor && accentColor != 0) {
        // Clears the high byte, which is no part of a COLORREF colour.
        const COLORREF a = accentColor & 0x00FFFFFF;
        const COLORREF white = RGB(255, 255, 255);
        const COLORREF black = RGB(0, 0, 0);
        palette[3] = a;
        // Shades 2 to 0 move further towards white, 4 to 6 towards black. A channel of 0 becomes
        // 56 in shade 2.
        palette[2] = LerpColor(a, white, 0.22f);
        palette[1] = LerpColor(a, white, 0.42f);
        palette[0] = LerpColor(a, white, 0.65f);
        palette[4] = LerpColor(a, black, 0.14f);
        palette[5] = LerpColor(a, black, 0.30f);
        palette[6] = LerpColor(a, black, 0.48f);
    }
    return palette;
}

AccentPalette ReadAccentPaletteFrom(HKEY root)
{
    uint8_t bytes[32] = {};
    DWORD size = sizeof(bytes);
    LSTATUS status = RegGetValueW(root, kAccentKey, L"AccentPalette", RRF_RT_REG_BINARY, nullptr, bytes, &size);
    // The size counts only on success: a value larger than the buffer fails with the needed size
    // reported, which must not pass for bytes read.
    size_t paletteSize = (status == ERROR_SUCCESS) ? size : 0;

    DWORD accent = 0;
    DWORD accentSize = sizeof(accent);
    bool hasAccent =
        RegGetValueW(root, kDwmKey, L"AccentColor", RRF_RT_REG_DWORD, nullptr, &accent, &accentSize) == ERROR_SUCCESS;
    return AccentPaletteFromValues(bytes, paletteSize, hasAccent, accent);
}

AccentPalette ReadAccentPalette()
{
    return ReadAccentPaletteFrom(HKEY_CURRENT_USER);
}

}  // namespace lorva
