// Animation playback of the current image: one timer (101) shows one frame per tick with that frame's
// own delay, from the image's frame list or from its stream; play and pause, single-frame steps with
// the stream's messages, and the stream's notice (0xBB21). Everything runs on the UI thread; the
// stream's producer only posts its notice. The rules themselves are in AnimationRules.h.
//
// The viewer window owns one `Playback`, built over its current image and a `PlaybackHost`: the few
// things playback asks of the window, which the window implements.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "viewer/playback/AnimationRules.h"

namespace lorva {

class CurrentImage;

// Timer of the next animation frame, and the stream's notice (posted through
// CurrentImage::SetStreamNotify).
inline constexpr UINT_PTR kTimerAnimation = 101;
inline constexpr UINT kMsgAnimationStream = 0xBB21;

// What playback needs of the window that shows the image.
class PlaybackHost {
public:
    // The window that owns timer 101 (null before it exists).
    virtual HWND PlaybackWindow() const = 0;
    // While true (crop mode), ticks show nothing and the timer stays off; playing stays set.
    virtual bool PlaybackHeld() const = 0;
    // Another frame is on display: refit or re-centre when its size changed, title, the information
    // panel's frame rows, repaint.
    virtual void ShowChangedFrame(bool sizeChanged) = 0;
    virtual void UpdateTitle() = 0;
    // The information panel's rows: all of them, or only the frame rows.
    virtual void UpdateInfoPanel() = 0;
    virtual void UpdateInfoPanelFrames() = 0;
    virtual void ShowToast(const std::wstring& text, uint32_t lifetimeMs) = 0;
    virtual void ClearToast() = 0;

protected:
    ~PlaybackHost() = default;
};

class Playback {
public:
    Playback(CurrentImage& image, PlaybackHost& host) : image_(image), host_(host) {}
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Starts playing an animating image from loop counter 0.
    void Start();
    // Sets timer 101 for the frame shown, while playing an animating image in a window that is not
    // minimised.
    void ScheduleTimer();
    // Stops playing and kills timer 101.
    void StopTimer();
    // Timer 101.
    void OnTick();
    void PlayPause();
    // One frame back (direction <= 0) or forward; `stop` ends playback first.
    void StepFrame(int32_t direction, bool stop);
    // The stream ended, failed, began a new pass or learned its frame count.
    void OnStreamNotice();
    AnimationStatus Status() const;

    bool Playing() const { return playing_; }
    uint32_t LoopCounter() const { return loopCounter_; }

    // The control bar and its three buttons in client pixels (laid out by the overlays; empty until then).
    RECT bar = {};
    RECT buttons[3] = {};

private:
    HWND Window() const { return host_.PlaybackWindow(); }

    CurrentImage& image_;
    PlaybackHost& host_;
    bool playing_ = false;
    uint32_t loopCounter_ = 0;
};

}  // namespace lorva
