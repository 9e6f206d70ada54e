#include "framework/vesk/Thread.h"

namespace Vesk {

namespace {

HRESULT LastErrorResult()
{
    DWORD error = GetLastError();
    // An error value of 0 would read as success; the conversion keeps it as it is.
    return HRESULT_FROM_WIN32(error);
}

} // namespace

void CloseHandleAndReset(HANDLE& handle)
{
    if (handle != nullptr) {
        CloseHandle(handle);
        handle = nullptr;
    }
}

CThread::~CThread()
{
    CloseHandleAndReset(thread_);
    CloseHandleAndReset(startEvent_);
}

HRESULT CThread::Start(bool waitForInit)
{
    if (thread_ != nullptr) {
        DWORD exitCode = 0;
        if (GetExitCodeThread(thread_, &exitCode) && exitCode == STILL_ACTIVE) {
            return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
        }
        CloseHandleAndReset(thread_);
        threadId_ = 0;
    }

    if (waitForInit) {
        CloseHandleAndReset(startEvent_);
        startEvent_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (startEvent_ == nullptr) {
            return LastErrorResult();
        }
    }

    // Created suspended so that the handle and id are stored before the worker can look at them
    // (a worker that stops itself must see its own id).
    DWORD id = 0;
    thread_ = CreateThread(nullptr, 0, &CThread::ThreadProc, this, CREATE_SUSPENDED, &id);
    if (thread_ == nullptr) {
        HRESULT result = LastErrorResult();
        CloseHandleAndReset(startEvent_);
        return result;
    }
    threadId_ = id;
    ResumeThread(thread_);

    if (!waitForInit) {
        return S_OK;
    }
    WaitForSingleObject(startEvent_, INFINITE);
    CloseHandleAndReset(startEvent_);
    return initResult_;
}

bool CThread::Stop(DWORD timeoutMs, bool terminate)
{
    if (thread_ == nullptr || GetCurrentThreadId() == threadId_) {
        return true;
    }
    if (WaitForSingleObject(thread_, timeoutMs) == WAIT_TIMEOUT) {
        if (!terminate) {
            return false;
        }
        TerminateThread(thread_, 1);
    }
    CloseHandleAndReset(thread_);
    threadId_ = 0;
    return true;
}

DWORD WINAPI CThread::ThreadProc(LPVOID parameter)
{
    auto* self = static_cast<CThread*>(parameter);
    self->initResult_ = self->Init();
    if (self->startEvent_ != nullptr) {
        SetEvent(self->startEvent_);
    }
    if (self->initResult_ == 0) {
        self->Run();
    }
    self->OnExit();
    self->OnFinish();
    return 0;
}

} // namespace Vesk
