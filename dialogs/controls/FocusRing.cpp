/*
 * Strokes two nested rounded outlines inside the given bounds; the control painters call it last,
 * so the ring lies over their finished picture.
 */
#include "dialogs/controls/FocusRing.h"

#include "dialogs/controls/ControlSupport.h"
#include "framework/glyphs/Glyphs.h"

namespace lorva {

void DrawFocusRing(Gdiplus::Graphics& graphics, float x, float y, float width, float height, float radius,
                   const UiPalette& palette)
{
    // At 6 the inner path is still 1 wide; at 5 it would have no width.
    if (width < 6 || height < 6)
        return;
    const float innerRadius = radius - 1.5f > 1.0f ? radius - 1.5f : 1.0f;
    Gdiplus::GraphicsPath inner;
    AddRoundedRectPath(inner, x + 2.5f, y + 2.5f, width - 5, height - 5, innerRadius);
    Gdiplus::Pen innerPen(controls::GdiColor(palette.focusInner, 235), 1.0f);
    graphics.DrawPath(&innerPen, &inner);
    // This stroke covers x to x + 2 and meets the inner one, which starts there.
    Gdiplus::GraphicsPath outer;
    AddRoundedRectPath(outer, x + 1, y + 1, width - 2, height - 2, radius);
    Gdiplus::Pen outerPen(controls::GdiColor(palette.focusOuter, 245), 2.0f);
    graphics.DrawPath(&outerPen, &outer);
}

} // namespace lorva
