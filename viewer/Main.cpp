// Program entry point of Lorva.exe, and the one place that wires the layers above the viewer into it.
// This file is outside the core library: it alone may include the registration headers of dialogs/ and
// screentools/, which fill their entries of the seam record (viewer/seam/UpperLayerCalls.h).
#include <windows.h>

#include "screentools/RegisterScreenTools.h"
#include "viewer/Program.h"
#include "viewer/seam/UpperLayerCalls.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    lorva::UpperLayerCalls upperLayers;
    // The dialogs register here once they exist (lorva::RegisterDialogs(upperLayers)).
    lorva::RegisterScreenTools(upperLayers);
    return lorva::RunProgram(instance, showCommand, upperLayers);
}
