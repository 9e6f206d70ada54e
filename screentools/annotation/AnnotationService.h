// The annotation service: the one entry into the annotation canvas, a static table of six operations
// lent to the capture plug-in and used by the viewer for its current image. At most one session exists
// at a time, and every started session ends with exactly one call of its completion. The service binds
// itself to the thread of its first caller and refuses the others (code 2); it takes no lock.
#pragma once

#include "viewer/seam/AnnotationServiceApi.h"

namespace annotation {

class CanvasWindow;

// The address of the one static table.
const AnnotationServiceTable* GetAnnotationService();

// The canvas behind the service, for tests and diagnostics.
CanvasWindow& AnnotationServiceCanvas();

}  // namespace annotation
