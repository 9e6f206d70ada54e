// The rules of animation playback that need no window: how long a frame stays up, when a pass is the
// last one, what a tick of a frame list does at the end of a pass, what a tick of a stream does with
// the step's result, whether resuming rewinds first, and which message a refused step back shows.
// The viewer window (ViewerWindowAnimation.cpp) gathers the inputs and applies the decisions.
#pragma once

#include <cstdint>

namespace lorva {

// The playback snapshot shown by the information panel.
struct AnimationStatus {
    bool multiFrame = false;
    bool animating = false;
    bool streaming = false;      // a stream is attached
    uint64_t frameIndex = 0;     // from 0
    uint64_t frameCount = 0;     // 0 while a stream is still counting
    int32_t delayMs = 0;         // of the current frame
    uint32_t loopCount = 0;      // 0 = forever
    uint64_t backFrames = 0;     // frames a stream keeps for stepping back (0 without a stream)
};

// Frames with a delay below this many milliseconds (0 included) are shown for kShortDelayReplacementMs.
constexpr int32_t kShortDelayLimitMs = 20;
constexpr int32_t kShortDelayReplacementMs = 100;
// Retry period while a streamed frame is not decoded yet.
constexpr uint32_t kStreamNotReadyRetryMs = 15;

// Milliseconds the timer waits for a frame with the given delay.
uint32_t AnimationTimerDelay(int32_t delayMs);

// Whether the pass that is playing is the last one: a finite loop count and this pass completes it.
bool IsLastPass(uint32_t loopCount, uint32_t loopCounter);

// One tick over a frame list.
struct ListTick {
    uint64_t next = 0;          // the frame to select (unused when stop is set)
    uint32_t loopCounter = 0;   // the counter after the tick
    bool stop = false;          // the last pass has ended: playback stops on the frame shown
};
ListTick DecideListTick(uint64_t currentIndex, uint64_t frameCount, uint32_t loopCount, uint32_t loopCounter);

// One tick over a stream, from the result of taking the next frame.
enum class StreamTickAction {
    Shown,      // a frame was shown: schedule the next with its delay
    RetrySoon,  // the frame is not decoded yet: retry after kStreamNotReadyRetryMs
    Finished,   // the last pass (or the stream) has ended: playback stops on the frame shown
    Halt,       // the stream failed: the timer stays off
};
struct StreamTick {
    StreamTickAction action = StreamTickAction::Halt;
    uint32_t loopCounter = 0;
};
// `code` is the frame-step code of the attempt (0 on success); `wrapped` tells that the shown frame
// began a new pass.
StreamTick DecideStreamTick(bool shown, int code, bool wrapped, uint32_t loopCount, uint32_t loopCounter);

// Whether Play, after a pause, first goes back to frame 0: only for a finite loop count, for a frame
// list when its last frame is shown, for a stream when all passes have been played.
bool RewindBeforeResume(bool streaming, uint32_t loopCount, uint32_t loopCounter, uint64_t frameIndex,
                        uint64_t frameCount);

// The message of a refused step back: text id 0 when none is shown.
struct BackStepMessage {
    uint32_t textId = 0;
    uint32_t lifetimeMs = 0;
    bool withBackWindow = false;  // the text takes the number of kept frames (%zu)
};
BackStepMessage BackStepMessageFor(int code);

}  // namespace lorva
