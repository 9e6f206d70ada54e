// One recognition on a worker thread of its own, with cancellation and a time-out, so that the UI can
// show its progress and stay responsive. At most one recognition runs in the whole process: a second
// Start while a worker still holds the busy flag is refused (also a worker that was abandoned after a
// cancel or a time-out keeps the flag until its provider returns).
//
// The state is shared with the worker, so a worker that outlives its task still has valid state. The
// result and the text are written only by the worker before it ends and read only after Poll saw the
// thread end.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/ImageDescriptor.h"

namespace lorva::ocrservice {

inline constexpr uint64_t kDefaultOcrTimeoutMs = 60000;
// How long a cancelled or timed-out task waits for its worker before it reports done anyway.
inline constexpr uint64_t kAbandonAfterMs = 250;

// Run states.
inline constexpr int32_t kTaskRunning = 0;
inline constexpr int32_t kTaskCancelled = 1;
inline constexpr int32_t kTaskTimedOut = 2;

class Task {
public:
    struct State {
        ImageDescriptor image = {};
        std::vector<uint8_t> pixels;
        int32_t provider = 0;
        std::atomic<int32_t> runState{kTaskRunning};
        int32_t resultCode = 6;
        std::wstring text;
        HANDLE worker = nullptr;
        uint64_t timeoutMs = kDefaultOcrTimeoutMs;
        uint64_t startTick = 0;
        uint64_t cancelTick = 0;
        bool refusedBusy = false;

        ~State();
    };

    // A requested time-out of 0 becomes 1.
    explicit Task(uint64_t timeoutMs = kDefaultOcrTimeoutMs);
    // Cancels, waits, then lets go of the state.
    ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Copies the picture and starts the worker with the provider chosen now; false (with the reason in
    // GetResult) when the picture breaks the request rules (1), no provider is available (2), another
    // recognition holds the busy flag (refused), or the worker cannot start (6).
    bool Start(const ImageDescriptor* image);
    // Done once the worker ended, or 250 ms after a cancel or the time-out even while it still runs.
    bool Poll();
    // The previous run state.
    int32_t Cancel();
    // Until Poll reports done.
    void Wait();
    // The result code (6 while not done), with the text on 0 and, when `message` is given and the code is
    // not 0, the message to show.
    int GetResult(std::wstring* text, std::wstring* message);

private:
    std::shared_ptr<State> state_;
    bool started_ = false;
};

// Whether a recognition holds the process's one permitted worker.
bool OcrBusy();

}  // namespace lorva::ocrservice
