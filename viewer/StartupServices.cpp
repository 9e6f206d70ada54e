/*
 * Starts and stops process-wide services, keeping the GDI+ token and a COM flag so that each
 * shutdown acts only after a successful start.
 */
#include "viewer/StartupServices.h"

#include <windows.h>

#include <objbase.h>

#include <gdiplus.h>

namespace lorva {

namespace {

// Zero means not started, which makes a repeated start or shutdown do nothing.
ULONG_PTR g_gdiplusToken = 0;
bool g_comStarted = false;

} // namespace

void InitDpiAwarenessAtStart()
{
    // Systems that do not know per-monitor v2 reject it, hence the second attempt.
    if (!SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
}

void StartGdiplusAtStart()
{
    if (g_gdiplusToken != 0) {
        return;
    }
    Gdiplus::GdiplusStartupInput input; // version 1, every other input at its default
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok) {
        g_gdiplusToken = token;
    }
}

void ShutdownGdiplusAtEnd()
{
    if (g_gdiplusToken != 0) {
        Gdiplus::GdiplusShutdown(g_gdiplusToken);
        g_gdiplusToken = 0;
    }
}

void LoadImageLibraryAtStart()
{
    // S_FALSE (already initialized) counts as success, since it too must be balanced by
    // CoUninitialize.
    g_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
}

void UnloadImageLibraryAtEnd()
{
    if (g_comStarted) {
        CoUninitialize();
        g_comStarted = false;
    }
}

void LoadArchivePluginAtStart() {}

void UnloadArchivePluginAtEnd() {}

} // namespace lorva
