/*
 * Takes a worker thread through its stages Init, Run, OnExit and OnFinish, and checks how Start
 * and Stop behave around them. The scripted worker holds Run on an event, so a test decides how
 * long the thread counts as running. Its counters are atomic because the worker's thread writes
 * them while the test's thread reads them. Start(true) returns what Init returned; Stop waits for
 * the thread and then clears the handle and id.
 */
#include "framework/vesk/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// A worker whose stages are recorded and whose Run waits until released.
class ScriptedWorker : public Vesk::CThread {
public:
    int initValue = 0;
    std::atomic<int> initCalls{0}, runCalls{0}, exitCalls{0}, finishCalls{0};
    // Manual reset: once set it stays set, so a second run passes straight through the wait.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    bool stopSelfInRun = false;
    std::atomic<bool> selfStopResult{false};

    // The thread must have ended by now, since Run waits on this handle. That is why the tests
    // stop the worker before it leaves scope.
    ~ScriptedWorker() override { CloseHandle(release); }

protected:
    int Init() override
    {
        ++initCalls;
        return initValue;
    }
    void Run() override
    {
        ++runCalls;
        if (stopSelfInRun) {
            // With an endless timeout, waiting for its own thread here would never finish, so Stop
            // has to notice the caller.
            selfStopResult = Stop(INFINITE, false);
        }
        WaitForSingleObject(release, INFINITE);
    }
    void OnExit() override { ++exitCalls; }
    void OnFinish() override { ++finishCalls; }
};

HANDLE DuplicateThreadHandle(const Vesk::CThread& thread)
{
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), thread.GetThreadHandle(), GetCurrentProcess(), &copy, 0, FALSE,
                    DUPLICATE_SAME_ACCESS);
    return copy;
}

} // namespace

TEST(ThreadTest, RunsAllStagesAndCanBeStartedAgainAfterItEnded)
{
    ScriptedWorker worker;
    SetEvent(worker.release);
    ASSERT_EQ(worker.Start(true), S_OK);
    // A duplicate lets the test wait for the end without calling Stop, which would clear the
    // worker's handle and spoil the restart check.
    HANDLE first = DuplicateThreadHandle(worker);
    WaitForSingleObject(first, INFINITE);
    CloseHandle(first);
    EXPECT_EQ(worker.runCalls, 1);
    EXPECT_EQ(worker.exitCalls, 1);
    EXPECT_EQ(worker.finishCalls, 1);

    // The previous thread has ended: Start makes a new one without a Stop in between.
    ASSERT_EQ(worker.Start(false), S_OK);
    // Start(false) need not wait for Init, so the run count is settled after this wait and not
    // before.
    EXPECT_TRUE(worker.Stop(INFINITE, false));
    EXPECT_EQ(worker.runCalls, 2);
    EXPECT_EQ(worker.GetThreadId(), 0u);
    EXPECT_EQ(worker.GetThreadHandle(), nullptr);
}

TEST(ThreadTest, SecondStartWhileRunningIsRefused)
{
    ScriptedWorker worker;
    ASSERT_EQ(worker.Start(true), S_OK);
    HANDLE before = worker.GetThreadHandle();
    EXPECT_EQ(worker.Start(false), HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED));
    // The Win32 code 1247 is 0x4DF, and HRESULT_FROM_WIN32 puts 0x80070000 in front of it.
    EXPECT_EQ(static_cast<unsigned long>(HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED)), 0x800704DFul);
    EXPECT_EQ(worker.GetThreadHandle(), before);
    SetEvent(worker.release);
    EXPECT_TRUE(worker.Stop(INFINITE, false));
    EXPECT_EQ(worker.runCalls, 1);
}

TEST(ThreadTest, FailingInitSkipsRunButExitsAndFinishes)
{
    ScriptedWorker worker;
    worker.initValue = 42;
    EXPECT_EQ(worker.Start(true), 42);
    // A failed start still leaves an ended thread to collect, and the exit counters are read after
    // it is over.
    EXPECT_TRUE(worker.Stop(INFINITE, false));
    EXPECT_EQ(worker.initCalls, 1);
    EXPECT_EQ(worker.runCalls, 0);
    EXPECT_EQ(worker.exitCalls, 1);
    EXPECT_EQ(worker.finishCalls, 1);
}

TEST(ThreadTest, StopWithoutTerminateTimesOutAndKeepsTheHandle)
{
    ScriptedWorker worker;
    ASSERT_EQ(worker.Start(true), S_OK);
    HANDLE handle = worker.GetThreadHandle();
    // Run is still held by the event, so a zero timeout expires at once. Handle and id must
    // survive, or the later Stop would have nothing to wait for.
    EXPECT_FALSE(worker.Stop(0, false));
    EXPECT_EQ(worker.GetThreadHandle(), handle);
    EXPECT_NE(worker.GetThreadId(), 0u);
    SetEvent(worker.release);
    EXPECT_TRUE(worker.Stop(INFINITE, false));
}

TEST(ThreadTest, StopWithTerminateEndsTheThreadWithExitCodeOne)
{
    ScriptedWorker worker;
    ASSERT_EQ(worker.Start(true), S_OK);
    // Stop drops the worker's handle, so the exit code has to be read through a second one.
    HANDLE observer = DuplicateThreadHandle(worker);
    ASSERT_NE(observer, nullptr);
    EXPECT_TRUE(worker.Stop(0, true));
    EXPECT_EQ(worker.GetThreadHandle(), nullptr);
    // TerminateThread may return before the thread is gone, hence the wait before asking for the
    // exit code.
    EXPECT_EQ(WaitForSingleObject(observer, 5000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(observer, &exitCode));
    EXPECT_EQ(exitCode, 1u);
    CloseHandle(observer);
}

TEST(ThreadTest, StopFromTheWorkersOwnThreadReturnsAtOnce)
{
    ScriptedWorker worker;
    worker.stopSelfInRun = true;
    // Set beforehand so that Run does not block once its own Stop has returned.
    SetEvent(worker.release);
    ASSERT_EQ(worker.Start(false), S_OK);
    EXPECT_TRUE(worker.Stop(INFINITE, false));
    EXPECT_TRUE(worker.selfStopResult);
}

TEST(ThreadTest, StopWithoutThreadSucceeds)
{
    ScriptedWorker worker;
    EXPECT_TRUE(worker.Stop(0, false));
}

TEST(ThreadTest, CloseHandleAndResetClearsOnlyNonNullHandles)
{
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    Vesk::CloseHandleAndReset(event);
    EXPECT_EQ(event, nullptr);
    Vesk::CloseHandleAndReset(event);
    EXPECT_EQ(event, nullptr);
}
