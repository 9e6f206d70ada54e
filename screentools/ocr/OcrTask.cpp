/*
 * Runs a recognition on a worker thread over a private copy of the picture while the owning thread
 * polls for the end. Start checks the image, picks a provider, claims the process-wide busy flag,
 * copies the pixels and launches the worker, which gives the flag back as its last step. Cancel
 * and the time-out merely change the run state; the worker learns of it through the request's
 * cancel callback. Since a provider may be slow to react, Poll gives up waiting after a grace
 * period, and the shared state lives on until the worker lets go.
 */
#include "screentools/ocr/OcrTask.h"

#include <cstring>
#include <new>

#include "framework/text/LocalizedStrings.h"
#include "imaging/PixelMath.h"
#include "screentools/ocr/OcrProviderApi.h"
#include "screentools/ocr/OcrService.h"

namespace lorva::ocrservice {
namespace {

constexpr size_t kBusyText = 573;
constexpr size_t kTimedOutText = 574;

std::atomic<int32_t>& BusyFlag()
{
    static std::atomic<int32_t> busy{0};
    return busy;
}

// Called back by the provider run; a cancel and a time-out both read as "stop".
int StopRequested(void* user)
{
    return static_cast<Task::State*>(user)->runState.load() != kTaskRunning ? 1 : 0;
}

void RunWorker(Task::State& state)
{
    HMODULE module = nullptr;
    const OcrProviderTable* table = nullptr;
    if (state.runState.load() == kTaskRunning) {
        table = ProviderTableFor(state.provider, &module);
    }
    int code = kOcrFailed;
    // Checked a second time because loading the plug-in can take a while, and a stop in that time
    // should be reported as a cancel rather than as an unavailable provider.
    if (state.runState.load() != kTaskRunning) {
        code = kOcrCancelled;
    } else if (table == nullptr) {
        code = kOcrUnavailable;
    } else {
        OcrRequest request = {};
        request.size = sizeof(OcrRequest);
        request.image = state.image;
        request.language = nullptr;
        request.features = 0;
        request.cancel = StopRequested;
        request.user = &state;
        code = RunOcrProvider(table, &request, state.text);
    }
    state.resultCode = code;
    // The library goes only after the run has returned, since the table and its functions live
    // inside it.
    if (module != nullptr) {
        FreeLibrary(module);
    }
}

DWORD WINAPI OcrWorkerThread(void* parameter)
{
    std::unique_ptr<std::shared_ptr<Task::State>> own(static_cast<std::shared_ptr<Task::State>*>(parameter));
    Task::State& state = **own;
    try {
        RunWorker(state);
    } catch (...) {
        state.resultCode = kOcrFailed;
    }
    // The swap gives the memory back, which clear() need not do. It comes before the flag is
    // released, so the next recognition does not start while this copy is still held.
    std::vector<uint8_t>().swap(state.pixels);
    state.image = {};
    BusyFlag().store(0);
    return 0;
}

}  // namespace

bool OcrBusy()
{
    return BusyFlag().load() != 0;
}

// Runs in whichever thread drops the last reference, possibly the worker itself; closing the
// handle does not stop a thread.
Task::State::~State()
{
    if (worker != nullptr) {
        CloseHandle(worker);
    }
}

Task::Task(uint64_t timeoutMs) : state_(std::make_shared<State>())
{
    state_->timeoutMs = timeoutMs == 0 ? 1 : timeoutMs;
}

Task::~Task()
{
    Cancel();
    Wait();
}

bool Task::Start(const ImageDescriptor* image)
{
    State& state = *state_;
    // A task runs one worker at most, but after a refused Start it may be tried again, which is
    // why the earlier outcome is reset below.
    if (started_) {
        return false;
    }
    state.refusedBusy = false;
    state.resultCode = kOcrFailed;
    if (image == nullptr || !IsValidOcrImage(*image)) {
        state.resultCode = kOcrBadRequest;
        return false;
    }
    const int provider = ChooseOcrProvider();
    if (provider == kOcrProviderNone) {
        state.resultCode = kOcrUnavailable;
        return false;
    }
    int32_t idle = 0;
    // Test and claim are one atomic step, so two tasks starting together cannot both win. From
    // here on every failure must go through abandon, or the flag would stay set and block later
    // recognitions.
    if (!BusyFlag().compare_exchange_strong(idle, 1)) {
        state.refusedBusy = true;
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(image->width) * 4;
    const uint64_t bytes = uint64_t{rowBytes} * image->height;
    auto abandon = [&state] {
        state.resultCode = kOcrFailed;
        std::vector<uint8_t>().swap(state.pixels);
        state.image = {};
        BusyFlag().store(0);
        return false;
    };
    if (!TryAllocatePixels(state.pixels, bytes)) {
        return abandon();
    }
    // Copies row by row to drop padding: with width 100 and stride 416, row 1 is read at offset
    // 416 and written at 400.
    for (uint32_t y = 0; y < image->height; ++y) {
        std::memcpy(state.pixels.data() + rowBytes * y, image->pixels + static_cast<size_t>(image->stride) * y,
                    rowBytes);
    }
    state.provider = provider;
    state.image = {sizeof(ImageDescriptor), image->width, image->height, static_cast<uint32_t>(rowBytes),
                   state.pixels.data(), bytes};
    state.startTick = GetTickCount64();
    auto* reference = new (std::nothrow) std::shared_ptr<State>(state_);
    if (reference == nullptr) {
        return abandon();
    }
    state.worker = CreateThread(nullptr, 0, OcrWorkerThread, reference, 0, nullptr);
    if (state.worker == nullptr) {
        delete reference;
        return abandon();
    }
    started_ = true;
    return true;
}

// A task without a worker is done at once. The thread's end is tested before the clock, so a
// result that arrives just at the limit still counts. With a start at tick 1000 and a limit of
// 60000, a poll at 61000 marks the time-out, and one at 61250 reports done even if the worker is
// still running.
bool Task::Poll()
{
    State& state = *state_;
    if (state.worker == nullptr || WaitForSingleObject(state.worker, 0) == WAIT_OBJECT_0) {
        return true;
    }
    const uint64_t now = GetTickCount64();
    if (state.runState.load() == kTaskRunning && now - state.startTick >= state.timeoutMs) {
        state.cancelTick = now;
        state.runState.store(kTaskTimedOut);
    }
    if (state.runState.load() == kTaskRunning) {
        return false;
    }
    return now - state.cancelTick >= kAbandonAfterMs;
}

int32_t Task::Cancel()
{
    // Only this thread changes the run state (the worker reads it), so test and set need no exchange.
    State& state = *state_;
    const int32_t previous = state.runState.load();
    if (previous == kTaskRunning) {
        state.cancelTick = GetTickCount64();
        state.runState.store(kTaskCancelled);
    }
    return previous;
}

void Task::Wait()
{
    while (!Poll()) {
        // Waits in short slices because Poll is what notices the time-out and the end of the grace
        // period.
        WaitForSingleObject(state_->worker, 20);
    }
}

int Task::GetResult(std::wstring* text, std::wstring* message)
{
    if (text != nullptr) {
        text->clear();
    }
    if (message != nullptr) {
        message->clear();
    }
    State& state = *state_;
    int code = kOcrFailed;
    if (!Poll()) {
        return kOcrFailed;
    }
    // After a cancel or time-out the worker may still be writing its code and text, so these are
    // read only when the run state is still running, where Poll's answer means that no worker is
    // active.
    const int32_t run = state.runState.load();
    if (run == kTaskCancelled) {
        code = kOcrCancelled;
    } else if (run == kTaskTimedOut) {
        code = kOcrFailed;
    } else {
        code = state.resultCode;
        if (code == kOcrOk && text != nullptr) {
            *text = state.text;
        }
    }
    if (message != nullptr && code != kOcrOk) {
        // A refusal carries the general failure code, so the flag is looked at first to give the
        // more exact message.
        if (state.refusedBusy) {
            *message = GetLocalizedString(kBusyText);
        } else if (run == kTaskTimedOut) {
            *message = GetLocalizedString(kTimedOutText);
        } else {
            *message = OcrResultMessage(code);
        }
    }
    return code;
}

}  // namespace lorva::ocrservice
