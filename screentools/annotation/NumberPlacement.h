// Placing a Number so that the centre of its digits' ink lies on the clicked point.
#pragma once

#include <windows.h>

#include "screentools/annotation/AnnotationShape.h"

namespace annotation {

// Sets the shape's origin (both corners of its box) so that its ink is centred on `point`.
void PlaceNumber(AnnotationShape& shape, POINT point);
// The centre of the shape's ink at its current origin (integer halves).
POINT NumberInkCentre(const AnnotationShape& shape);

}  // namespace annotation
