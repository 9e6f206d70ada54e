// The thumbnail cache's side of an opened archive: an entry's thumbnail, and what the cache reads of
// the session (see ThumbCache.h).
#include "imaging/ThumbCache.h"

#include "imaging/arch/ArchiveSession.h"

namespace lorva {

ThumbImage RenderArchiveEntryThumbnail(const std::shared_ptr<arch::ArchiveSession>& session, const std::wstring& key,
                                       uint64_t entryGeneration, uint64_t maxBytes, IWICImagingFactory* factory,
                                       int32_t size, COLORREF background, int& status)
{
    // Set before the first return: a missing session or entry reports 1, which is not
    // kStatusCancelled, so FinishJob counts it as a failed entry.
    status = 1;
    if (!session) {
        return {};
    }
    const int position = session->FindEntryByName(key);
    if (position < 0) {
        return {};
    }
    arch::EntryBytes bytes;
    // Extraction writes its own code to status; 8 lets FinishJob leave a cancelled entry out of
    // the failure counts. An entry extracted to zero bytes gives no thumbnail either.
    if (!session->ExtractToMemory(static_cast<size_t>(position), bytes, entryGeneration, false, nullptr, &status,
                                  maxBytes) ||
        !bytes || bytes->empty()) {
        return {};
    }
    return RenderMemoryThumbnail(bytes->data(), bytes->size(), session->Entries()[static_cast<size_t>(position)].name,
                                 factory, size, background);
}

bool ArchiveBlocksBackgroundThumbnails(const arch::ArchiveSession& session)
{
    // Either flag is enough. SetArchiveSession asks this once per session and keeps the answer in
    // archiveBlocked_.
    return session.Info().solid != 0 || session.Info().nestedTar != 0;
}

uint64_t ArchiveGenerationNow(const arch::ArchiveSession& session)
{
    return session.Generation();
}

}  // namespace lorva
