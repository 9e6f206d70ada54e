// The playback rules (see AnimationRules.h).
#include "viewer/playback/AnimationRules.h"

#include "imaging/AnimStreamSession.h"

namespace lorva {
namespace {

// Turns playback counters and step results into decisions, touching neither window nor image. A
// tick goes through DecideListTick or DecideStreamTick, which return the pass counter for the
// caller to store and hand back next time. That counter holds completed passes, so IsLastPass and
// RewindBeforeResume depend on it having been stored.
constexpr uint32_t kTextStepBackLimit = 359;    // "Streaming mode: can only step back %zu recent frames"
constexpr uint32_t kTextAtFirstFrame = 360;     // "Streaming mode: already at the first frame"
constexpr uint32_t kStepBackLimitToastMs = 2600;
constexpr uint32_t kAtFirstFrameToastMs = 2200;

uint32_t CountedPass(uint32_t loopCount, uint32_t loopCounter)
{
    // Passes are counted only against a finite loop count; the counter never wraps around.
    if (loopCount == 0 || loopCounter == UINT32_MAX) {
        return loopCounter;
    }
    return loopCounter + 1;
}

}  // namespace

uint32_t AnimationTimerDelay(int32_t delayMs)
{
    if (delayMs < kShortDelayLimitMs) {
        return static_cast<uint32_t>(kShortDelayReplacementMs);
    }
    return static_cast<uint32_t>(delayMs);
}

bool IsLastPass(uint32_t loopCount, uint32_t loopCounter)
{
    // Widened to 64 bits so that a counter of UINT32_MAX does not wrap to 0. With loopCount 3,
    // counter 2 gives 3 >= 3: the third pass is the last.
    return loopCount != 0 && static_cast<uint64_t>(loopCounter) + 1 >= loopCount;
}

ListTick DecideListTick(uint64_t currentIndex, uint64_t frameCount, uint32_t loopCount, uint32_t loopCounter)
{
    ListTick tick;
    tick.loopCounter = loopCounter;
    tick.next = currentIndex + 1;
    // With 5 frames, index 4 gives next 5, which ends the pass. For loopCount 2, the first such
    // end makes the counter 1 and goes on at frame 0; the second makes it 2 and stops.
    if (tick.next >= frameCount) {
        tick.loopCounter = CountedPass(loopCount, loopCounter);
        if (loopCount != 0 && tick.loopCounter >= loopCount) {
            tick.stop = true;
            return tick;
        }
        tick.next = 0;
    }
    return tick;
}

StreamTick DecideStreamTick(bool shown, int code, bool wrapped, uint32_t loopCount, uint32_t loopCounter)
{
    StreamTick tick;
    tick.loopCounter = loopCounter;
    if (shown) {
        tick.action = StreamTickAction::Shown;
        if (wrapped) {
            tick.loopCounter = CountedPass(loopCount, loopCounter);
        }
        return tick;
    }
    switch (code) {
    case FrameStepNotReady:
        tick.action = StreamTickAction::RetrySoon;
        break;
    case FrameStepEnd:
        tick.action = StreamTickAction::Finished;
        // The final pass never wraps, so it is counted here; this lets a finite counter reach
        // loopCount, which RewindBeforeResume tests for a stream.
        tick.loopCounter = CountedPass(loopCount, loopCounter);
        break;
    default:
        tick.action = StreamTickAction::Halt;
        break;
    }
    return tick;
}

bool RewindBeforeResume(bool streaming, uint32_t loopCount, uint32_t loopCounter, uint64_t frameIndex,
                        uint64_t frameCount)
{
    if (loopCount == 0) {
        return false;
    }
    if (streaming) {
        return loopCounter >= loopCount;
    }
    // A list goes by position alone: pausing on the last frame rewinds even when passes remain.
    return frameIndex + 1 >= frameCount;
}

BackStepMessage BackStepMessageFor(int code)
{
    switch (code) {
    case FrameStepWindowExhausted:
        return BackStepMessage{kTextStepBackLimit, kStepBackLimitToastMs, true};
    case FrameStepAtFirstFrame:
        return BackStepMessage{kTextAtFirstFrame, kAtFirstFrameToastMs, false};
    default:
        return BackStepMessage{};
    }
}

}  // namespace lorva
