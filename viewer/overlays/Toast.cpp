// The transient message (see Toast.h).
#include "viewer/overlays/Toast.h"

namespace lorva {

// The text and timer 102 change together: Show restarts the timer, so a newer message gets its
// full lifetime, and Clear and Expire kill it because a timer from SetTimer repeats until it is
// killed.
void Toast::Show(HWND window, const std::wstring& text, uint32_t lifetimeMs)
{
    if (window == nullptr) {
        return;
    }
    text_ = text;
    KillTimer(window, kTimerToast);
    if (!text_.empty()) {
        SetTimer(window, kTimerToast, lifetimeMs, nullptr);
    }
    InvalidateRect(window, nullptr, FALSE);
}

void Toast::Clear(HWND window)
{
    KillTimer(window, kTimerToast);
    if (!text_.empty()) {
        text_.clear();
        InvalidateRect(window, nullptr, FALSE);
    }
}

void Toast::Expire(HWND window)
{
    KillTimer(window, kTimerToast);
    text_.clear();
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace lorva
