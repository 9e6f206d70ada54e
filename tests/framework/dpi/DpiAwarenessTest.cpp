/*
 * Checks which system call SetProcessDpiAwarenessWith picks for a requested mode, and when it
 * falls back to the other one. The two system functions are passed in as pointers, so Recorder can
 * stand in for them: it returns preset results and notes the calls, and the process's real
 * awareness is left alone. Its state is static and shared by the tests, so each scenario that
 * checks counts calls Reset first.
 */
#include "framework/dpi/DpiAwareness.h"

#include <gtest/gtest.h>

namespace {

// Records what the decision asked the system for.
struct Recorder {
    // Static because the plain function pointers handed to the code under test carry no object
    // with them.
    static inline int contextCalls = 0;
    static inline HANDLE lastContext = nullptr;
    static inline int awarenessCalls = 0;
    static inline int lastAwareness = -1;
    static inline BOOL contextResult = FALSE;
    static inline HRESULT awarenessResult = S_OK;

    static void Reset(BOOL context, HRESULT awareness)
    {
        contextCalls = awarenessCalls = 0;
        lastContext = nullptr;
        lastAwareness = -1;
        contextResult = context;
        awarenessResult = awareness;
    }
    static BOOL WINAPI SetContext(HANDLE context)
    {
        ++contextCalls;
        lastContext = context;
        return contextResult;
    }
    static HRESULT WINAPI SetAwareness(int awareness)
    {
        ++awarenessCalls;
        lastAwareness = awareness;
        return awarenessResult;
    }
};

lorva::DpiAwarenessCalls Both()
{
    return {&Recorder::SetContext, &Recorder::SetAwareness};
}

TEST(DpiAwareness, PerMonitorV2ThroughTheContextWhenItWorks)
{
    Recorder::Reset(TRUE, S_OK);
    EXPECT_TRUE(lorva::SetProcessDpiAwarenessWith(lorva::kDpiPerMonitorV2, Both()));
    EXPECT_EQ(Recorder::contextCalls, 1);
    // -4 is the value Windows defines for DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2.
    EXPECT_EQ(Recorder::lastContext, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
    EXPECT_EQ(Recorder::awarenessCalls, 0);
}

TEST(DpiAwareness, FallsBackToPerMonitorThroughShcore)
{
    // The context call refused (as under Wine, error 87).
    Recorder::Reset(FALSE, S_OK);
    EXPECT_TRUE(lorva::SetProcessDpiAwarenessWith(lorva::kDpiPerMonitorV2, Both()));
    EXPECT_EQ(Recorder::contextCalls, 1);
    // The older function has no V2 mode, so the fallback asks for plain per-monitor awareness.
    EXPECT_EQ(Recorder::lastAwareness, lorva::kDpiPerMonitor);

    // The context call missing altogether.
    Recorder::Reset(FALSE, S_OK);
    EXPECT_TRUE(lorva::SetProcessDpiAwarenessWith(lorva::kDpiPerMonitorV2, {nullptr, &Recorder::SetAwareness}));
    EXPECT_EQ(Recorder::contextCalls, 0);
    EXPECT_EQ(Recorder::lastAwareness, lorva::kDpiPerMonitor);

    // Both refused (E_ACCESSDENIED: awareness already set), or both missing.
    Recorder::Reset(FALSE, E_ACCESSDENIED);
    EXPECT_FALSE(lorva::SetProcessDpiAwarenessWith(lorva::kDpiPerMonitorV2, Both()));
    EXPECT_FALSE(lorva::SetProcessDpiAwarenessWith(lorva::kDpiPerMonitorV2, {}));
}

TEST(DpiAwareness, OlderModesGoStraightToShcoreAndUnawareIsRefused)
{
    // S_FALSE is a success code, so the result must be judged as SUCCEEDED does, not compared with
    // S_OK. The context call would also succeed here, yet must not be tried.
    Recorder::Reset(TRUE, S_FALSE);
    EXPECT_TRUE(lorva::SetProcessDpiAwarenessWith(lorva::kDpiSystemAware, Both()));
    EXPECT_EQ(Recorder::contextCalls, 0);
    EXPECT_EQ(Recorder::lastAwareness, lorva::kDpiSystemAware);

    Recorder::Reset(TRUE, S_OK);
    EXPECT_FALSE(lorva::SetProcessDpiAwarenessWith(lorva::kDpiUnaware, Both()));
    // A sum of zero shows that the request was turned down before either function was called.
    EXPECT_EQ(Recorder::contextCalls + Recorder::awarenessCalls, 0);
}

} // namespace
