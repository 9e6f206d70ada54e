// The system's UI fonts (NONCLIENTMETRICSW) at a given DPI.
#pragma once

#include <windows.h>

namespace lorva {

enum SystemUiFontKind : int {
    kCaptionFont = 1,
    kSmallCaptionFont = 2,
    kMenuFont = 3,
    kStatusFont = 4,
    kMessageFont = 5,
};

// lfHeight (and lfWidth when non-zero) of a font read at screenDpi, scaled to dpi with MulDiv when
// dpi is non-zero and differs from screenDpi (and screenDpi is non-zero).
void ScaleLogFontToDpi(LOGFONTW* font, UINT dpi, UINT screenDpi);

// The LOGFONTW of the requested kind at dpi (0: the system DPI). Kind outside 1..5 gives a zeroed
// LOGFONTW and nothing else. Uses SystemParametersInfoForDpi when dpi is non-zero and the system has
// it, else SystemParametersInfoW scaled with ScaleLogFontToDpi; a zeroed LOGFONTW when both fail.
// With font non-null, *font receives CreateFontIndirectW of it (owned by the caller; null on failure
// or for a bad kind).
LOGFONTW GetSystemUiLogFont(int kind, UINT dpi, HFONT* font = nullptr);

} // namespace lorva
