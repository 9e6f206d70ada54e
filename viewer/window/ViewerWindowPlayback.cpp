// The viewer window's side of animation playback: the names other code knows forward to the playback
// object (playback/Playback.h), and the window answers what playback asks of it (PlaybackHost).
#include "viewer/window/ViewerWindow.h"

#include "framework/dpi/UiFonts.h"

namespace lorva {

void ViewerWindow::StartAnimation()
{
    playback_.Start();
}

void ViewerWindow::ScheduleAnimationTimer()
{
    playback_.ScheduleTimer();
}

void ViewerWindow::StopAnimationTimer()
{
    playback_.StopTimer();
}

void ViewerWindow::StepFrame(int32_t direction, bool stop)
{
    playback_.StepFrame(direction, stop);
}

void ViewerWindow::OnPlayPause()
{
    playback_.PlayPause();
}

void ViewerWindow::OnAnimStreamNotify()
{
    playback_.OnStreamNotice();
}

AnimBarLayout ViewerWindow::AnimControlLayout(const RECT& view)
{
    const bool wide = WideFrameCounter(image_.Stream() != nullptr, image_.FrameCount(), image_.CurrentFrame());
    const AnimBarLayout layout = lorva::AnimControlLayout(view, wide, image_.IsAnimating(), GetUiMetrics(hwnd));
    playback_.bar = layout.bar;
    playback_.buttons[0] = layout.previous;
    playback_.buttons[1] = layout.play;
    playback_.buttons[2] = layout.next;
    return layout;
}

AnimationStatus ViewerWindow::GetAnimationStatus() const
{
    return playback_.Status();
}

void ViewerWindow::ShowChangedFrame(bool sizeChanged)
{
    if (sizeChanged) {
        OnSizeView();  // refits while auto-fit is on, else re-centres
    }
    UpdateTitle();
    UpdateInfoPanelFrames();
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace lorva
