// Where dialogs and flyouts go: a modal dialog centred on its owner inside the work area of the owner's
// monitor, a flyout above (or below) the rectangle it belongs to; the factor a modal dialog laid out at
// 96 dpi is scaled by, and the scaling of its children. The rules are pure functions of rectangles; the
// functions taking windows only read the monitor layout.
#pragma once

#include <windows.h>

namespace lorva {

// Top-left of a w × h window centred on ownerRect (on the work area when null) and pushed back into the
// work area, the left and top edges winning when the window is larger than it.
POINT CenterRectInWorkArea(const RECT* ownerRect, const RECT& work, int width, int height);

// The same for a live owner (its window rectangle and its nearest monitor) or, without one, the primary
// monitor's work area; the screen size when the monitor cannot be read.
POINT CenterRectOnOwner(HWND owner, int width, int height);

// Top-left of a w × h flyout centred over the anchor, gap pixels above it, or below when the work area
// has no room above; then kept gap pixels inside the work area.
POINT PlaceFlyoutInRect(const RECT& anchor, const RECT& work, int width, int height, int gap);

// The same in the work area of the monitor nearest to the anchor (the system work area when that fails).
POINT PlaceFlyoutInWorkArea(const RECT& anchor, int width, int height, int gap);

// The factor DoModal applies: 1 unless the dialog asks for scaled children, then the larger of
// dpi / 96 and the text scale, and 1 again when that is below 1.001.
double ModalScaleFactor(bool scaleChildren, UINT dpi, double textScale);

// A child's rectangle (in its parent's coordinates) scaled: each edge and size truncated toward zero,
// sizes at least 1.
RECT ScaledChildRect(const RECT& rect, double scale);

// EnumChildWindows callback: lParam points to the double scale factor. Moves and sizes the child by
// ScaledChildRect without changing Z order or activation; always continues.
BOOL CALLBACK ScaleChildWindowProc(HWND child, LPARAM scale);

} // namespace lorva
