/*
 * Shifts a number's origin by the centre of its ink, as ShapeTextInkBounds reports it, and adds
 * the same shift back to find that centre.
 */
#include "screentools/annotation/NumberPlacement.h"

#include "screentools/annotation/ShapeRenderer.h"

namespace annotation {

void PlaceNumber(AnnotationShape& shape, POINT point)
{
    const RECT ink = ShapeTextInkBounds(shape);
    // Ink from 2 to 10 has its centre at 6, so a click at x = 100 puts the origin at 94.
    const long x = point.x - (ink.left + ink.right) / 2;
    const long y = point.y - (ink.top + ink.bottom) / 2;
    shape.box = ShapeBox{x, y, x, y};
}

POINT NumberInkCentre(const AnnotationShape& shape)
{
    const RECT ink = ShapeTextInkBounds(shape);
    return POINT{shape.box.x1 + (ink.left + ink.right) / 2, shape.box.y1 + (ink.top + ink.bottom) / 2};
}

}  // namespace annotation
