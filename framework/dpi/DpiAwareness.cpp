/*
 * Makes the process per-monitor DPI aware by trying the context call first and the shcore call
 * second. The choice works on whatever function pointers it is given; the wrapper around it looks
 * up the real ones at run time and passes them in.
 */
#include "framework/dpi/DpiAwareness.h"

#include "framework/platform/DynamicApi.h"

namespace lorva {
namespace {
// DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
const HANDLE kPerMonitorV2Context = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
} // namespace

bool SetProcessDpiAwarenessWith(int mode, const DpiAwarenessCalls& calls)
{
    if (mode >= kDpiPerMonitorV2) {
        if (calls.setContext && calls.setContext(kPerMonitorV2Context)) return true;
        mode = kDpiPerMonitor;
    }
    if (mode <= kDpiUnaware) return false;
    if (!calls.setAwareness) return false;
    return SUCCEEDED(calls.setAwareness(mode));
}

bool SetProcessDpiAwarenessBest(int mode)
{
    DpiAwarenessCalls calls;
    calls.setContext = DynamicApi::SetProcessDpiAwarenessContext();
    // shcore is loaded only when the newer call cannot do it.
    if (mode >= kDpiPerMonitorV2 && calls.setContext && calls.setContext(kPerMonitorV2Context)) return true;
    // For mode 3 the context call is missing or has failed by now, so it is dropped and 3 goes on
    // as 2.
    calls.setContext = nullptr;
    calls.setAwareness = DynamicApi::SetProcessDpiAwareness();
    return SetProcessDpiAwarenessWith(mode >= kDpiPerMonitorV2 ? kDpiPerMonitor : mode, calls);
}

bool InitProcessDpiAwareness()
{
    return SetProcessDpiAwarenessBest(kDpiPerMonitorV2);
}

} // namespace lorva
