// Program entry point of Lorva.exe.
#include <windows.h>

#include "viewer/Program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    return lorva::RunProgram(instance, showCommand);
}
