// The viewer window's layout read from outside its process: the toolbar's child window and the view
// rectangle that pictures are fitted and centred in.
#pragma once

#include <windows.h>

namespace lorva::test {

inline constexpr wchar_t kToolbarClass[] = L"LorvaToolbar";

// The viewer's toolbar window, or null.
HWND ToolbarOf(HWND viewer);
// The toolbar's rectangle in the viewer's client coordinates (empty without one).
RECT ToolbarRectOf(HWND viewer);
// The client area less the toolbar's band while the strip shows at full height at an edge.
RECT ViewRectOf(HWND viewer);

}  // namespace lorva::test
