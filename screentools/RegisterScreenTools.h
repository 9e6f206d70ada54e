// The screen tools' entries of the seam (viewer/seam/UpperLayerCalls.h): viewer/Main.cpp calls this
// once, before the main window is made.
#pragma once

#include "viewer/seam/UpperLayerCalls.h"

namespace lorva {

void RegisterScreenTools(UpperLayerCalls& calls);

}  // namespace lorva
