// While the UI thread is inside an archive open or extraction, a password prompt may run its modal loop
// inside the plug-in call, with the archive's lock held. A navigation, a strip click or a close that
// arrives meanwhile (posted, or sent by a second start) would call into the plug-in on the same handle
// again, or destroy the window under the call. The window therefore counts the calls it is inside:
// while it is inside one, navigation is dropped, a close waits, and a hand-over's path waits; both run
// once the message that made the call has been handled.
#pragma once

#include <optional>
#include <string>

namespace lorva {

class ArchiveCallGuard {
public:
    // Marks the code between construction and destruction as inside an archive call.
    class Scope {
    public:
        explicit Scope(ArchiveCallGuard& guard) : guard_(guard) { ++guard_.depth_; }
        ~Scope() { --guard_.depth_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ArchiveCallGuard& guard_;
    };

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
    int depth_ = 0;
    bool closePending_ = false;
    std::optional<std::wstring> pendingPath_;
};

} // namespace lorva
