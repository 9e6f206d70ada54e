// The DPI a window is drawn at. lorva::GetWindowDpi is the one UI code uses (window, then monitor,
// then the screen); Vesk::GetWindowDpi is the window library's simpler variant (window, then the
// window's DC) used by the menu bar.
#pragma once

#include <windows.h>

namespace lorva {

// The first non-zero of the three sources in order, else 96.
UINT ChooseWindowDpi(UINT fromWindow, UINT fromMonitor, UINT fromScreen);

// GetDpiForWindow when it gives non-zero; else the effective DPI of the monitor of the window's
// rectangle (the primary monitor for a null window) through shcore; else the screen's LOGPIXELSY
// (read once and cached); else 96.
UINT GetWindowDpi(HWND window);

// LOGPIXELSY of the screen, read once per process (0 when it cannot be read).
UINT GetScreenDpi();

} // namespace lorva

namespace Vesk {

// GetDpiForWindow for a non-null window whenever the system has it, whatever it returns; else
// LOGPIXELSY of the window's DC; 96 when there is no DC or it reads 0.
UINT GetWindowDpi(HWND window);

} // namespace Vesk
