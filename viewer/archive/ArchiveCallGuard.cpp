/*
 * Ends archive calls and hands out the requests that waited, posting one message when the
 * outermost call ends.
 */
#include "viewer/archive/ArchiveCallGuard.h"

namespace lorva {

void ArchiveCallGuard::Leave()
{
    --depth_;
    if (ReadyToRun() && window_ != nullptr) {
        PostMessageW(window_, kMsgArchiveRequestsWaiting, 0, 0);
    }
}

bool ArchiveCallGuard::TakeClose()
{
    const bool pending = closePending_;
    closePending_ = false;
    return pending;
}

std::optional<std::wstring> ArchiveCallGuard::TakeOpen()
{
    std::optional<std::wstring> path;
    // Swapping empties the slot, so a second call returns nullopt.
    path.swap(pendingPath_);
    return path;
}

} // namespace lorva
