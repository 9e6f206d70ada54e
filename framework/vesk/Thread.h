// Base class of every worker thread. Derive, override Run (and optionally Init, OnExit, OnFinish),
// then Start; the owner sets the worker's own stop flag, wakes it, and calls Stop before destruction.
#pragma once

#include <windows.h>

namespace Vesk {

// Closes a non-null handle and sets it to null.
void CloseHandleAndReset(HANDLE& handle);

class CThread {
public:
    CThread() = default;
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts the thread; with waitForInit, waits for Init on the new thread and returns its result.
    // A second Start while the thread runs is refused with HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED).
    HRESULT Start(bool waitForInit);

    // Waits up to timeoutMs for the thread to end; false when it still runs and terminate is false.
    // Called on the worker's own thread it returns true at once.
    bool Stop(DWORD timeoutMs, bool terminate);

    DWORD GetThreadId() const { return threadId_; }
    HANDLE GetThreadHandle() const { return thread_; }

protected:
    virtual int Init() { return 0; }
    virtual void Run() {}
    virtual void OnExit() {}
    virtual void OnFinish() {}

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);

    DWORD threadId_ = 0;
    HANDLE thread_ = nullptr;
    HANDLE startEvent_ = nullptr;
    int initResult_ = 0;
};

} // namespace Vesk
