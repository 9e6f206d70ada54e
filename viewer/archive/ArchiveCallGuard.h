// While the UI thread is inside an archive open or extraction, a password prompt may run its modal loop
// inside the plug-in call, with the archive's lock held. A navigation, a strip click or a close that
// arrives meanwhile (posted, or sent by a second start) would call into the plug-in on the same handle
// again, or destroy the window under the call. The window therefore counts the calls it is inside:
// while it is inside one, navigation is dropped, a close waits, and a hand-over's path waits. When the
// outermost call ends with something waiting, the guard posts kMsgArchiveRequestsWaiting to the window,
// which runs the waiting requests from its message loop, after the handler that made the call (running
// them from inside a nested message would let that message's own handling undo them).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace lorva {

// Posted to the window when requests waited for an archive call; wParam and lParam 0.
inline constexpr UINT kMsgArchiveRequestsWaiting = WM_APP + 8;  // 0x8008

class ArchiveCallGuard {
public:
    // Marks the code between construction and destruction as inside an archive call.
    class Scope {
    public:
        explicit Scope(ArchiveCallGuard& guard) : guard_(guard) { ++guard_.depth_; }
        ~Scope() { guard_.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ArchiveCallGuard& guard_;
    };

    // The window told when the outermost call ends with requests waiting.
    void SetNotifyWindow(HWND window) { window_ = window; }

    bool Active() const { return depth_ > 0; }

    // A close request that must wait.
    void DeferClose() { closePending_ = true; }
    // A path handed over by a second start that must wait (a later one replaces an earlier one).
    void DeferOpen(const std::wstring& path) { pendingPath_ = path; }

    // Something waits and no archive call is running any more.
    bool ReadyToRun() const { return !Active() && (closePending_ || pendingPath_.has_value()); }
    // The waiting requests, each handed out once.
    bool TakeClose();
    std::optional<std::wstring> TakeOpen();

private:
    void Leave();

    HWND window_ = nullptr;
    int depth_ = 0;
    bool closePending_ = false;
    std::optional<std::wstring> pendingPath_;
};

} // namespace lorva
