// Animation playback in the viewer window: one timer (101) shows one frame per tick with that frame's
// own delay, from the current image's frame list or from its stream; play and pause, single-frame
// steps with the stream's messages, and the stream's notice. Everything runs on the UI thread; the
// stream's producer only posts its notice. The rules themselves are in AnimationRules.
#include "viewer/window/ViewerWindow.h"

#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"

namespace lorva {
namespace {

constexpr std::size_t kToastCapacity = 256;

}  // namespace

void ViewerWindow::StartAnimation()
{
    if (!image_.IsAnimating() || hwnd == nullptr || !IsWindow(hwnd)) {
        return;
    }
    loopCounter_ = 0;
    playing_ = true;
    ScheduleAnimationTimer();
}

void ViewerWindow::ScheduleAnimationTimer()
{
    if (!playing_ || !image_.IsAnimating() || hwnd == nullptr || !IsWindow(hwnd) || IsIconic(hwnd)) {
        return;
    }
    SetTimer(hwnd, kTimerAnimation, AnimationTimerDelay(image_.FrameDelay(image_.CurrentFrame())), nullptr);
}

void ViewerWindow::StopAnimationTimer()
{
    playing_ = false;
    if (hwnd != nullptr) {
        KillTimer(hwnd, kTimerAnimation);
    }
}

void ViewerWindow::ShowChangedFrame(bool sizeChanged)
{
    if (sizeChanged) {
        OnSizeView();  // refits while auto-fit is on, else re-centres
    }
    UpdateTitle();
    // Later: InfoPanel::UpdateFrameInfo (GetAnimationStatus) while the information panel window exists.
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ViewerWindow::OnAnimationTick()
{
    KillTimer(hwnd, kTimerAnimation);
    if (!playing_) {
        return;
    }
    // Suspended: playing stays set and the timer off; a restore (WM_SIZE) or leaving crop mode resumes.
    if (!image_.IsAnimating() || cropActive_ || IsIconic(hwnd)) {
        return;
    }

    if (image_.Stream()) {
        const bool lastPass = IsLastPass(image_.LoopCount(), loopCounter_);
        bool wrapped = false;
        int code = 0;
        const bool shown = image_.NextStreamFrame(lastPass, false, &wrapped, &code);
        const StreamTick tick = DecideStreamTick(shown, code, wrapped, image_.LoopCount(), loopCounter_);
        loopCounter_ = tick.loopCounter;
        switch (tick.action) {
        case StreamTickAction::Shown:
            ShowChangedFrame(false);
            ScheduleAnimationTimer();
            break;
        case StreamTickAction::RetrySoon:
            SetTimer(hwnd, kTimerAnimation, kStreamNotReadyRetryMs, nullptr);
            break;
        case StreamTickAction::Finished:
            playing_ = false;  // the last frame stays
            InvalidateRect(hwnd, nullptr, FALSE);
            break;
        case StreamTickAction::Halt:
            break;  // the last good frame stays, the timer off
        }
        return;
    }

    const ListTick tick =
        DecideListTick(image_.CurrentFrame(), image_.FrameCount(), image_.LoopCount(), loopCounter_);
    loopCounter_ = tick.loopCounter;
    if (tick.stop) {
        playing_ = false;  // the last frame stays
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    bool sizeChanged = false;
    if (image_.SelectFrame(tick.next, &sizeChanged)) {
        ShowChangedFrame(sizeChanged);
    }
    // A failed selection keeps the previous picture and goes on with the next tick.
    if (playing_ && image_.IsAnimating() && !IsIconic(hwnd)) {
        SetTimer(hwnd, kTimerAnimation, AnimationTimerDelay(image_.FrameDelay(image_.CurrentFrame())), nullptr);
    }
}

void ViewerWindow::OnPlayPause()
{
    if (!image_.IsAnimating()) {
        return;
    }
    if (playing_) {
        StopAnimationTimer();
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    const bool streaming = image_.Stream() != nullptr;
    if (RewindBeforeResume(streaming, image_.LoopCount(), loopCounter_, image_.CurrentFrame(),
                           image_.FrameCount())) {
        const bool rewound = streaming ? image_.RestartStream() : image_.SelectFrame(0, nullptr);
        if (rewound) {
            UpdateTitle();
            // Later: InfoPanel::UpdateFrameInfo while the information panel window exists.
        }
    }
    ClearToast();
    StartAnimation();  // the loop counter starts again at 0
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ViewerWindow::StepFrame(int32_t direction, bool stop)
{
    if (!image_.IsMultiFrame()) {
        return;
    }
    if (stop && playing_) {
        StopAnimationTimer();
    }
    bool sizeChanged = false;
    int code = 0;
    if (direction <= 0) {
        if (!image_.PrevFrame(true, &sizeChanged, &code)) {
            const BackStepMessage message = BackStepMessageFor(code);
            if (message.textId != 0) {
                wchar_t text[kToastCapacity];
                if (message.withBackWindow) {
                    Vesk::FormatW(text, kToastCapacity, GetLocalizedString(message.textId).c_str(),
                                  static_cast<std::size_t>(image_.StreamBackWindow()));
                } else {
                    Vesk::FormatW(text, kToastCapacity, L"%s", GetLocalizedString(message.textId).c_str());
                }
                ShowToast(text, message.lifetimeMs);
            }
            return;
        }
    } else {
        const bool stepped = image_.Stream() ? image_.NextStreamFrame(false, true, nullptr, &code)
                                             : image_.NextListFrame(true, &sizeChanged);
        if (!stepped) {
            return;
        }
    }
    ClearToast();
    // Later: UpdateInfoPanel follows the title once the information panel exists.
    ShowChangedFrame(sizeChanged);
}

void ViewerWindow::OnAnimStreamNotify()
{
    if (image_.Stream() && !image_.IsMultiFrame() && playing_) {
        StopAnimationTimer();  // the animation turned out to have one frame
    }
    UpdateTitle();  // the frame count may be known now
    // Later: UpdateInfoPanel.
    InvalidateRect(hwnd, nullptr, FALSE);
}

AnimationStatus ViewerWindow::GetAnimationStatus() const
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
