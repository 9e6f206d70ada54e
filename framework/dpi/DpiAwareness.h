// Per-monitor DPI awareness of the process, set once at start before any window exists.
//
// InitProcessDpiAwareness asks for per-monitor awareness version 2 and falls back to the older shcore
// call (per-monitor, 2) where the newer one is missing or refused. Under Wine the process already
// starts per-monitor aware and both calls fail; the program works on regardless.
#pragma once

#include <windows.h>

namespace lorva {

// PROCESS_DPI_AWARENESS values of shcore, and 3 for "per-monitor version 2 through the DPI context".
constexpr int kDpiUnaware = 0;
constexpr int kDpiSystemAware = 1;
constexpr int kDpiPerMonitor = 2;
constexpr int kDpiPerMonitorV2 = 3;

// The two system calls the decision uses; either may be null (missing on this system).
struct DpiAwarenessCalls {
    BOOL(WINAPI* setContext)(HANDLE context) = nullptr;   // SetProcessDpiAwarenessContext
    HRESULT(WINAPI* setAwareness)(int awareness) = nullptr; // shcore SetProcessDpiAwareness
};

// The decision, with the calls given: mode 3 tries setContext (context -4, per-monitor v2) and
// succeeds when it does; otherwise mode 3 becomes 2. Mode 0 (or any mode below 1) gives false. Then
// setAwareness (mode): true when present and its HRESULT is not negative.
bool SetProcessDpiAwarenessWith(int mode, const DpiAwarenessCalls& calls);

// The same with the system's functions (looked up at run time).
bool SetProcessDpiAwarenessBest(int mode);

// SetProcessDpiAwarenessBest (3). Call once at start, before the first window.
bool InitProcessDpiAwareness();

} // namespace lorva
