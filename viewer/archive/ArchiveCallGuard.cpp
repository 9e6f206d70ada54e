#include "viewer/archive/ArchiveCallGuard.h"

namespace lorva {

bool ArchiveCallGuard::TakeClose()
{
    const bool pending = closePending_;
    closePending_ = false;
    return pending;
}

std::optional<std::wstring> ArchiveCallGuard::TakeOpen()
{
    std::optional<std::wstring> path;
    path.swap(pendingPath_);
    return path;
}

} // namespace lorva
