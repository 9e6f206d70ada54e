// The program's start: one process becomes the running viewer or hands its path to the viewer that
// already runs. Called by wWinMain on the process's first thread, which becomes the UI thread.
#pragma once

#include <windows.h>

#include "viewer/seam/UpperLayerCalls.h"

namespace lorva {

// The whole life of the process after entry; returns the process exit code. The main window gets a copy
// of `upperLayers`, the calls up the layer order that the entry wired.
int RunProgram(HINSTANCE instance, int showCommand, const UpperLayerCalls& upperLayers);

} // namespace lorva
