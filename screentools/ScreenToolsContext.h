// What the screen tools' parts (capture, recording, text recognition, standby) share inside one viewer:
// the window's host interface, the flags that several of them read, and the annotation service.
#pragma once

#include <windows.h>

#include <string>

#include "viewer/seam/ScreenToolsApi.h"

namespace lorva {

struct AnnotationServiceTable;

// How long a menu rebuild that must wait waits before it is asked again.
inline constexpr UINT kNoticeRetryMs = 100;

struct ScreenToolsContext {
    explicit ScreenToolsContext(ScreenToolsHost& windowHost) : host(windowHost) {}

    ScreenToolsHost& host;
    // A screen capture or a recording region selection runs (the window is hidden for it).
    bool capturing = false;
    // A recording is being prepared or runs.
    bool recording = false;
    // Set by the screen tools' shutdown (the window's own flag is set before it).
    bool closing = false;

    HWND Window() const { return host.ScreenToolsWindow(); }
    bool Closing() const { return closing || host.ScreenToolsClosing(); }
    // The annotation service reports a running session (the canvas is open).
    bool AnnotationActive() const;
    // capturing, or an annotation session is active.
    bool Busy() const { return capturing || AnnotationActive(); }
    // Shows the window without transitions (when `show`) or hides it.
    void ShowWindowQuietly(bool show) const;
    // A message box over the window with the caption "Lorva".
    void Report(size_t textId, UINT icon) const;
    void Report(const std::wstring& text, UINT icon) const;
    // The window may rebuild its menu now: not disabled by a modal dialog, the thread's GUI state
    // readable, no menu open (MenuRebuildMustWait).
    bool MenuRebuildMayRunNow() const;
};

}  // namespace lorva
