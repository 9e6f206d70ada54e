// The viewer window's side of animation playback: the names other code knows forward to the playback
// object (playback/Playback.h), and the window answers what playback asks of it (PlaybackHost).
#include "viewer/window/ViewerWindow.h"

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
