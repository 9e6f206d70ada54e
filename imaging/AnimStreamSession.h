// Player of one long animation: a producer thread decodes frames through the codec library into a small
// window of recent frames that the UI thread takes one at a time, keeping a few shown frames for stepping
// back and recycling frame buffers. For a GIF whose frame count the decoder does not know, a second thread
// counts the frames by scanning the file. Endings, loop restarts and a found count are posted to a window.
// Shared by a DecodedImage and the current image; every public operation runs on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>
#include <windows.h>

#include "framework/vesk/CriticalSection.h"
#include "framework/vesk/Thread.h"
#include "imaging/DecodedImage.h"
#include "imaging/ImageLibraryApi.h"

namespace lorva {

struct AnimStreamCallbacks {
    ImgAnimNextFrameFn next = nullptr;
    ImgAnimResetFn reset = nullptr;
    ImgAnimCloseFn close = nullptr;
};

// Results of the frame stepping operations (Failed comes from the current image).
enum FrameStepCode : int {
    FrameStepOk = 0,
    FrameStepNotReady = 1,
    FrameStepAtFirstFrame = 2,
    FrameStepWindowExhausted = 3,
    FrameStepEnd = 4,
    FrameStepFailed = 5,
};

// The window of queued frames for one frame size in bytes.
struct StreamWindow {
    uint64_t capacity = 4;
    uint64_t ahead = 2;
    uint64_t back = 1;
};
StreamWindow StreamWindowForFrameBytes(uint64_t frameBytes);

class AnimStreamSession {
public:
    struct StreamFrame {
        uint64_t seq = 0;
        uint64_t frameIndex = 0;
        int32_t delayMs = 0;
        std::vector<uint8_t> pixels;
    };

    AnimStreamSession();
    ~AnimStreamSession();
    AnimStreamSession(const AnimStreamSession&) = delete;
    AnimStreamSession& operator=(const AnimStreamSession&) = delete;

    // On true the session owns the handle and has moved the valid initial frames into its queue; on
    // false it holds no handle and the caller closes it.
    bool Start(IAnimDecoder* handle, const AnimStreamCallbacks& calls, int32_t width, int32_t height,
               uint32_t loopCount, uint64_t frameCount, const std::wstring& path, bool isGif,
               std::vector<ImageFrame>& initialFrames);
    // Ends the threads and closes the handle; idempotent.
    void Stop();
    // Rewinds to frame 0 with a new producer and returns that frame.
    bool Restart(ImageFrame& first);
    bool TakeNextFrame(ImageFrame& out, bool stopAtLoopEnd, bool wait, bool* wrapped, int* code);
    bool StepBack(ImageFrame& out, int* code);
    bool CanStepBack();
    bool CopyCurrentFrame(ImageFrame& out);
    uint64_t CurrentIndex();
    bool IsMultiFrame();
    // The window and message told about endings, loop restarts and a found frame count (0 = none).
    void SetNotify(HWND window, uint32_t message);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    uint32_t LoopCount() const { return loopCount_; }
    uint64_t Capacity() const { return capacity_; }
    uint64_t Ahead() const { return ahead_; }
    uint64_t Back() const { return back_; }
    // Frames per pass when known, else 0.
    uint64_t TotalFrames() const { return totalFrames_.load(); }
    bool CountSettled() const { return countSettled_.load(); }

private:
    class ProducerThread : public Vesk::CThread {
    public:
        explicit ProducerThread(AnimStreamSession* session) : session_(session) {}
    protected:
        void Run() override { session_->ProduceFrames(); }
    private:
        AnimStreamSession* session_;
    };
    class GifCounterThread : public Vesk::CThread {
    public:
        explicit GifCounterThread(AnimStreamSession* session) : session_(session) {}
    protected:
        void Run() override { session_->CountGifFrames(); }
    private:
        AnimStreamSession* session_;
    };

    void ProduceFrames();
    void CountGifFrames();
    // Under the lock.
    void CopyQueuedFrame(const StreamFrame& frame, ImageFrame& out) const;
    std::vector<uint8_t> TakeFreeBuffer();
    void RecycleBuffer(std::vector<uint8_t>&& buffer);
    void PostNotify();
    bool HasNextFrame() const;
    const StreamFrame* FindQueued(uint64_t seq) const;

    IAnimDecoder* handle_ = nullptr;
    AnimStreamCallbacks calls_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint64_t frameBytes_ = 0;
    uint32_t loopCount_ = 0;
    uint64_t capacity_ = 4;
    uint64_t ahead_ = 2;
    uint64_t back_ = 1;
    std::wstring path_;
    bool isGif_ = false;
    VeskEx::CCriticalSection lock_;
    HANDLE wakeProducer_ = nullptr;
    HANDLE frameReady_ = nullptr;
    ProducerThread producer_;
    GifCounterThread counter_;
    bool producerRunning_ = false;
    bool counterRunning_ = false;
    std::deque<StreamFrame> queue_;
    std::vector<std::vector<uint8_t>> pool_;
    uint64_t consumerSeq_ = 0;
    uint64_t nextSeq_ = 0;
    uint64_t nextFrameIndex_ = 0;
    bool stopRequested_ = false;
    bool failed_ = false;
    bool ended_ = false;
    HWND notifyWindow_ = nullptr;
    uint32_t notifyMessage_ = 0;
    std::atomic<uint64_t> totalFrames_{0};
    std::atomic<bool> countSettled_{false};
    std::atomic<bool> cancelCount_{false};
};

} // namespace lorva
