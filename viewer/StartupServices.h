// Process-wide services that the program's entry starts before the main window and stops on the
// hand-over path. Each function here stands in for the service's own module until that module is part of
// the program, and does only what it can honestly do itself:
//   DPI awareness (framework DPI module):   set directly, per-monitor v2 with per-monitor as fallback;
//   GDI+ (current-image module):            started and stopped directly;
//   image library (codec library binding):  COM's single-threaded apartment only, no codec library yet;
//   archive plug-in (archive host):          not bound yet, so archives are not browsed.
#pragma once

namespace lorva {

void InitDpiAwarenessAtStart();
void StartGdiplusAtStart();
void ShutdownGdiplusAtEnd();
void LoadImageLibraryAtStart();
void UnloadImageLibraryAtEnd();
void LoadArchivePluginAtStart();
void UnloadArchivePluginAtEnd();

} // namespace lorva
