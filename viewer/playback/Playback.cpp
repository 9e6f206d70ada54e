// Animation playback (see Playback.h).
#include "viewer/playback/Playback.h"

#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"
#include "imaging/CurrentImage.h"

namespace lorva {
namespace {

// Drives playback by re-arming a timer for each frame: Start sets the playing flag and arms it,
// OnTick kills it, takes a frame from the stream or the list and arms it again. The playing flag
// and the timer are separate states, so a suspended animation can still count as playing while no
// timer runs. Steps and pauses act on the same flag and image, and the host does the drawing,
// titles and messages.
constexpr std::size_t kToastCapacity = 256;

}  // namespace

void Playback::Start()
{
    HWND window = Window();
    if (!image_.IsAnimating() || window == nullptr || !IsWindow(window)) {
        return;
    }
    loopCounter_ = 0;
    playing_ = true;
    ScheduleTimer();
}

void Playback::ScheduleTimer()
{
    HWND window = Window();
    if (!playing_ || !image_.IsAnimating() || window == nullptr || !IsWindow(window) || IsIconic(window)) {
        return;
    }
    // SetTimer with an id already in use replaces that timer, so a repeated call restarts the wait
    // instead of adding a second tick.
    SetTimer(window, kTimerAnimation, AnimationTimerDelay(image_.FrameDelay(image_.CurrentFrame())), nullptr);
}

void Playback::StopTimer()
{
    // Cleared even without a window. KillTimer does not remove a WM_TIMER already queued, so
    // OnTick relies on this flag to ignore a late one.
    playing_ = false;
    if (HWND window = Window()) {
        KillTimer(window, kTimerAnimation);
    }
}

void Playback::OnTick()
{
    HWND window = Window();
    // Windows timers repeat at a fixed period, while each frame has its own delay; every path that
    // goes on must therefore arm the timer again.
    KillTimer(window, kTimerAnimation);
    if (!playing_) {
        return;
    }
    // Suspended: playing stays set and the timer off; a restore (WM_SIZE) or leaving crop mode resumes.
    if (!image_.IsAnimating() || host_.PlaybackHeld() || IsIconic(window)) {
        return;
    }

    if (image_.Stream()) {
        // Worked out before the step, which has to know whether the stream may begin another pass.
        // With loopCount 2 and counter 1 this is the last pass.
        const bool lastPass = IsLastPass(image_.LoopCount(), loopCounter_);
        bool wrapped = false;
        int code = 0;
        const bool shown = image_.NextStreamFrame(lastPass, false, &wrapped, &code);
        const StreamTick tick = DecideStreamTick(shown, code, wrapped, image_.LoopCount(), loopCounter_);
        loopCounter_ = tick.loopCounter;
        switch (tick.action) {
        case StreamTickAction::Shown:
            host_.ShowChangedFrame(false);
            ScheduleTimer();
            break;
        case StreamTickAction::RetrySoon:
            // The playing flag and the counter are unchanged, so the retry repeats the same
            // attempt with the same last-pass decision.
            SetTimer(window, kTimerAnimation, kStreamNotReadyRetryMs, nullptr);
            break;
        case StreamTickAction::Finished:
            playing_ = false;  // the last frame stays
            InvalidateRect(window, nullptr, FALSE);
            break;
        case StreamTickAction::Halt:
            break;  // the last good frame stays, the timer off
        }
        return;
    }

    const ListTick tick =
        DecideListTick(image_.CurrentFrame(), image_.FrameCount(), image_.LoopCount(), loopCounter_);
    // Stored before the stop test, so the counter includes the pass that has just ended.
    loopCounter_ = tick.loopCounter;
    if (tick.stop) {
        playing_ = false;  // the last frame stays
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    bool sizeChanged = false;
    if (image_.SelectFrame(tick.next, &sizeChanged)) {
        host_.ShowChangedFrame(sizeChanged);
    }
    // A failed selection keeps the previous picture and goes on with the next tick.
    if (playing_ && image_.IsAnimating() && !IsIconic(window)) {
        SetTimer(window, kTimerAnimation, AnimationTimerDelay(image_.FrameDelay(image_.CurrentFrame())), nullptr);
    }
}

void Playback::PlayPause()
{
    if (!image_.IsAnimating()) {
        return;
    }
    if (playing_) {
        StopTimer();
        InvalidateRect(Window(), nullptr, FALSE);
        return;
    }
    const bool streaming = image_.Stream() != nullptr;
    // This must come before Start, which sets the counter to 0: a stream's rewind test compares
    // that counter with the loop count. A failed rewind still goes on to Start, without refreshing
    // the title or frame rows.
    if (RewindBeforeResume(streaming, image_.LoopCount(), loopCounter_, image_.CurrentFrame(),
                           image_.FrameCount())) {
        const bool rewound = streaming ? image_.RestartStream() : image_.SelectFrame(0, nullptr);
        if (rewound) {
            host_.UpdateTitle();
            host_.UpdateInfoPanelFrames();
        }
    }
    host_.ClearToast();
    Start();  // the loop counter starts again at 0
    InvalidateRect(Window(), nullptr, FALSE);
}

void Playback::StepFrame(int32_t direction, bool stop)
{
    if (!image_.IsMultiFrame()) {
        return;
    }
    // Stopped before the step, so that no tick moves on from the frame chosen by hand. Without
    // `stop`, a running timer keeps its current wait.
    if (stop && playing_) {
        StopTimer();
    }
    bool sizeChanged = false;
    int code = 0;
    if (direction <= 0) {
        if (!image_.PrevFrame(true, &sizeChanged, &code)) {
            // A refused step back returns before ClearToast, so its message stays up; a code
            // without a text leaves the display as it was.
            const BackStepMessage message = BackStepMessageFor(code);
            if (message.textId != 0) {
                wchar_t text[kToastCapacity];
                if (message.withBackWindow) {
                    // The localized text is itself the format here, and its %zu needs an argument
                    // of exactly size_t, hence the cast. The other branch passes the text as an
                    // argument, so a percent sign in it is not interpreted.
                    Vesk::FormatW(text, kToastCapacity, GetLocalizedString(message.textId).c_str(),
                                  static_cast<std::size_t>(image_.StreamBackWindow()));
                } else {
                    Vesk::FormatW(text, kToastCapacity, L"%s", GetLocalizedString(message.textId).c_str());
                }
                host_.ShowToast(text, message.lifetimeMs);
            }
            return;
        }
    } else {
        // The stream step reports no size, so sizeChanged stays false for it; only the list step
        // can set it.
        const bool stepped = image_.Stream() ? image_.NextStreamFrame(false, true, nullptr, &code)
                                             : image_.NextListFrame(true, &sizeChanged);
        if (!stepped) {
            return;
        }
    }
    host_.ClearToast();
    host_.ShowChangedFrame(sizeChanged);
    host_.UpdateInfoPanel();
}

void Playback::OnStreamNotice()
{
    if (image_.Stream() && !image_.IsMultiFrame() && playing_) {
        StopTimer();  // the animation turned out to have one frame
    }
    host_.UpdateTitle();  // the frame count may be known now
    host_.UpdateInfoPanel();
    InvalidateRect(Window(), nullptr, FALSE);
}

// Read afresh from the image at each call, so the result is a copy that does not follow later
// ticks.
AnimationStatus Playback::Status() const
{
    AnimationStatus status;
    status.multiFrame = image_.IsMultiFrame();
    status.animating = image_.IsAnimating();
    status.streaming = image_.Stream() != nullptr;
    status.frameIndex = image_.CurrentFrame();
    status.frameCount = image_.FrameCount();
    status.delayMs = image_.FrameDelay(image_.CurrentFrame());
    status.loopCount = image_.LoopCount();
    status.backFrames = image_.StreamBackWindow();
    return status;
}

}  // namespace lorva
