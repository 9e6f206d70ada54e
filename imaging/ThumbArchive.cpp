// The thumbnail cache's side of an opened archive: an entry's thumbnail, and what the cache reads of
// the session (see ThumbCache.h).
#include "imaging/ThumbCache.h"

namespace lorva {

// Later: the archive host's session (entry lookup by list key, extraction into memory, its kind and
// generation) arrives with archive browsing; until then no session exists and these are not reached.
ThumbImage RenderArchiveEntryThumbnail(const std::shared_ptr<arch::ArchiveSession>&, const std::wstring&, uint64_t,
                                       uint64_t, IWICImagingFactory*, int32_t, COLORREF, int& status)
{
    status = 1;
    return {};
}

bool ArchiveBlocksBackgroundThumbnails(const arch::ArchiveSession&)
{
    return true;
}

uint64_t ArchiveGenerationNow(const arch::ArchiveSession&)
{
    return 0;
}

}  // namespace lorva
