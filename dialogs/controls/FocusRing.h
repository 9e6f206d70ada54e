// The keyboard focus ring of the owner-drawn controls: a 2-pixel outer ring and a 1-pixel inner ring.
#pragma once

#include <windows.h>
#include <gdiplus.h>

#include "framework/theme/UiPalette.h"

namespace lorva {

// Nothing for a rectangle under 6 × 6. Inner ring (x + 2.5, y + 2.5, w − 5, h − 5), radius max(1, r − 1.5),
// 1 px focusInner at alpha 235; outer ring (x + 1, y + 1, w − 2, h − 2), radius r, 2 px focusOuter at 245.
void DrawFocusRing(Gdiplus::Graphics& graphics, float x, float y, float width, float height, float radius,
                   const UiPalette& palette);

} // namespace lorva
