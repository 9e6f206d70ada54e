// Showing or hiding a window without the DWM's transition: a window about to be shown is cloaked
// while it is shown and painted, so it appears fully painted in one step, without the fade.
#pragma once

#include <windows.h>

namespace lorva {

void ShowWindowNoAnimation(HWND window, int showCommand);

}  // namespace lorva
