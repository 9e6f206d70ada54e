// Extracting archive entries: into memory (with the session's cache and, in solid archives, the
// prefetch of the following small entries of the same block in one pass) and into temporary files.
// The plug-in calls back into the records below; nothing thrown may pass back through it, so every
// callback catches and answers "abort" instead.
#include "imaging/arch/ArchiveSession.h"

#include <shlwapi.h>

#include <new>

#include "framework/platform/KernelHandle.h"
#include "framework/vesk/WideFormat.h"
#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/TempFolders.h"

namespace lorva::arch {

namespace {

constexpr int kPromptAttempts = 3;

void SetStatus(int* status, int value)
{
    if (status != nullptr) {
        *status = value;
    }
}

// True once the session's generation differs from the one the request was made with: a request
// made at 7 stops when the session stands at 8. Generation 0 opts out and is never cancelled this
// way.
bool Moved(const ArchiveSession& session, uint64_t generation)
{
    return generation != 0 && session.Generation() != generation;
}

// A single extraction into a buffer.
struct SingleRecord {
    std::vector<uint8_t>* buffer;
    const ArchiveSession* session;
    uint64_t generation;
    // Tells a failed allocation from a cancel, since SingleWrite answers 1 for both.
    bool outOfMemory = false;
};

// Appends one block to the buffer. The generation is tested for each block, so a cancel takes
// effect in the middle of an entry.
int32_t SingleWrite(void* user, const void* data, uint32_t size)
{
    auto* record = static_cast<SingleRecord*>(user);
    if (Moved(*record->session, record->generation)) {
        return 1;
    }
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (size > 0 && bytes != nullptr) {
            record->buffer->insert(record->buffer->end(), bytes, bytes + size);
        }
    } catch (...) {
        record->outOfMemory = true;
        return 1;
    }
    return 0;
}

int32_t SingleCancel(void* user)
{
    auto* record = static_cast<SingleRecord*>(user);
    return Moved(*record->session, record->generation) ? 1 : 0;
}

// One prefetch pass over several entries.
struct BatchRecord {
    const ArchiveSession* session;
    uint64_t generation;
    int64_t writing = -1;  // the archive index being written
    EntryBytes current;
    // Keyed by archive index, not by list position; PrefetchSolidRun translates one into the
    // other.
    std::unordered_map<uint32_t, EntryBytes> finished;
};

// Starts a fresh buffer for the next entry. The announced size only serves to reserve: for 0 or a
// size above the prefetch limit nothing is reserved and the buffer grows as data arrives.
int32_t BatchBegin(void* user, uint32_t index, uint64_t sizeOrZero)
{
    auto* record = static_cast<BatchRecord*>(user);
    if (Moved(*record->session, record->generation)) {
        return -1;
    }
    try {
        record->writing = index;
        record->current = std::make_shared<std::vector<uint8_t>>();
        if (sizeOrZero >= 1 && sizeOrZero <= kPrefetchEntryLimit) {
            record->current->reserve(static_cast<size_t>(sizeOrZero));
        }
    } catch (...) {
        record->current.reset();
        return -1;
    }
    return 0;
}

int32_t BatchWrite(void* user, const void* data, uint32_t size)
{
    auto* record = static_cast<BatchRecord*>(user);
    if (Moved(*record->session, record->generation)) {
        return 1;
    }
    if (!record->current) {
        return 1;
    }
    try {
        const auto* bytes = static_cast<const uint8_t*>(data);
        if (size > 0 && bytes != nullptr) {
            record->current->insert(record->current->end(), bytes, bytes + size);
        }
    } catch (...) {
        // Drops the partial bytes, so that BatchDone finds no buffer and cannot store a truncated
        // entry.
        record->current.reset();
        return 1;
    }
    return 0;
}

void BatchDone(void* user, uint32_t index, int32_t result)
{
    auto* record = static_cast<BatchRecord*>(user);
    try {
        if (result == 0 && record->current && !record->current->empty()) {
            record->finished[index] = std::move(record->current);
        }
    } catch (...) {
        // The entry is left out of the cache; a later request extracts it alone.
    }
    // Clears whatever a failed entry left behind, so its bytes cannot reach the next one.
    record->current.reset();
}

int32_t BatchCancel(void* user)
{
    auto* record = static_cast<BatchRecord*>(user);
    return Moved(*record->session, record->generation) ? 1 : 0;
}

// A temporary file being written.
struct FileRecord {
    HANDLE file;
    bool writeFailed = false;
};

int32_t FileWrite(void* user, const void* data, uint32_t size)
{
    auto* record = static_cast<FileRecord*>(user);
    if (size == 0) {
        return 0;
    }
    DWORD written = 0;
    // A short write counts as a failure too. The flag lets ExtractToTempFile report a file error
    // instead of the plug-in's own result.
    if (!WriteFile(record->file, data, size, &written, nullptr) || written != size) {
        record->writeFailed = true;
        return 1;
    }
    return 0;
}

// The caller's cap can only lower the general maximum: 0, or a value at or above that maximum,
// gives the maximum itself.
uint64_t LimitFor(uint64_t maxBytes)
{
    return (maxBytes >= 1 && maxBytes < kMaxMemoryExtraction) ? maxBytes : kMaxMemoryExtraction;
}

} // namespace

bool ArchiveSession::Extractable(size_t position) const
{
    return IsArchivePluginAvailable() && BoundArchiveApi() != nullptr && handle_ != nullptr &&
           position < entries_.size();
}

// Reaching an entry in a solid block means unpacking what precedes it, so one pass over the wanted
// entry and its followers saves repeating that work. The bytes reach the caller only through the
// cache. The function returns -1 without a pass when the plug-in has no batch call or there is no
// second entry to fetch.
int32_t ArchiveSession::PrefetchSolidRun(size_t position, uint64_t generation)
{
    const ArchivePluginApi* api = BoundArchiveApi();
    if (api->ExtractEntries == nullptr) {
        return -1;
    }
    const ArchiveEntry& wanted = entries_[position];
    std::vector<int32_t> indices{static_cast<int32_t>(wanted.index)};
    uint64_t budget = wanted.sizeKnown ? wanted.size : 0;
    for (size_t next = position + 1; next < entries_.size() && indices.size() < kPrefetchMaxEntries; ++next) {
        const ArchiveEntry& entry = entries_[next];
        // Only an entry known to lie in another block is passed over; when either block is unknown
        // the entry stays a candidate.
        if (entry.blockKnown && wanted.blockKnown && entry.block != wanted.block) {
            continue;
        }
        if (IsCached(next) || !entry.sizeKnown || entry.size > kPrefetchEntryLimit) {
            continue;
        }
        // An entry too large by itself is skipped above, but the first one that would lift the sum
        // over the limit ends the run. With a limit of 100 and sizes 60, 30 and 20, the first two
        // are taken, as 110 would be too much.
        if (budget + entry.size > kPrefetchEntryLimit) {
            break;
        }
        indices.push_back(static_cast<int32_t>(entry.index));
        budget += entry.size;
    }
    if (indices.size() < 2) {
        return -1;
    }
    BatchRecord record{this, generation};
    const int32_t result = api->ExtractEntries(handle_, indices.data(), static_cast<uint32_t>(indices.size()),
                                               kPrefetchEntryLimit, BatchBegin, BatchWrite, BatchDone, BatchCancel,
                                               &record);
    // Done whatever the result, because entries finished before a cancel or an error are complete
    // and worth keeping.
    for (auto& [index, bytes] : record.finished) {
        const int found = PositionOfIndex(index);
        if (found >= 0) {
            CacheEntryData(static_cast<size_t>(found), bytes);
        }
    }
    return result;
}

// Tries the cache first, then the prefetch for solid archives, then the entry alone. The status
// starts as ArchiveInvalidArgument, which stands for the early returns that set no other value.
bool ArchiveSession::ExtractToMemory(size_t position, EntryBytes& out, uint64_t generation, bool allowPrompt,
                                     HWND owner, int* status, uint64_t maxBytes)
{
    out.reset();
    SetStatus(status, ArchiveInvalidArgument);
    if (!Extractable(position)) {
        return false;
    }
    const ArchiveEntry& entry = entries_[position];
    const uint64_t limit = LimitFor(maxBytes);
    if (entry.sizeKnown && entry.size > limit) {
        SetStatus(status, ArchiveEntryTooLarge);
        return false;
    }

    VeskEx::CriticalSectionLock hold(lock_);
    // Tested once the lock is held, since the wait may last as long as another extraction and the
    // request may be outdated by then.
    if (Moved(*this, generation)) {
        SetStatus(status, ArchiveCancelled);
        return false;
    }
    try {
        if (EntryBytes cached = LookupCachedEntry(position)) {
            // The listed size was checked above, but an entry listed without one shows its real
            // size only here.
            if (maxBytes != 0 && cached->size() > limit) {
                SetStatus(status, ArchiveEntryTooLarge);
                return false;
            }
            out = std::move(cached);
            SetStatus(status, ArchiveOk);
            return true;
        }
        PreparePrompt(owner, allowPrompt);

        // A caller with its own byte cap skips the prefetch, which would unpack entries it did not
        // ask for.
        if (maxBytes == 0 && info_.solid != 0 && (!entry.sizeKnown || entry.size <= kPrefetchEntryLimit)) {
            const int32_t pass = PrefetchSolidRun(position, generation);
            // Unless the pass was cancelled, a wanted entry still missing from the cache falls
            // through to the extraction alone, where the password retries are.
            if (pass != -1) {
                if (EntryBytes fetched = LookupCachedEntry(position)) {
                    out = std::move(fetched);
                    SetStatus(status, ArchiveOk);
                    return true;
                }
                if (pass == ArchiveCancelled) {
                    SetStatus(status, ArchiveCancelled);
                    return false;
                }
            }
        }

        const ArchivePluginApi* api = BoundArchiveApi();
        if (api->ExtractEntry == nullptr) {
            return false;
        }
        auto buffer = std::make_shared<std::vector<uint8_t>>();
        if (entry.sizeKnown) {
            buffer->reserve(static_cast<size_t>(entry.size));
        }
        // A further try makes sense only when the user can be asked again. Just
        // ArchivePasswordRequired leads to one; other failures end the loop at once.
        const int attempts = passwordCtx_->canPrompt ? kPromptAttempts : 1;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            passwordCtx_->isRetry = attempt > 0;
            // Drops the bytes an earlier try may have written before its password was refused.
            buffer->clear();
            SingleRecord record{buffer.get(), this, generation};
            const int32_t result = api->ExtractEntry(handle_, entry.index, limit, SingleWrite, SingleCancel, &record);
            // Comes before the result, because the plug-in only saw an abort and cannot name the
            // real cause.
            if (record.outOfMemory) {
                SetStatus(status, ArchiveOutOfMemory);
                return false;
            }
            if (result == ArchiveOk) {
                // An empty entry is reported as a data error and not cached, in line with
                // BatchDone, which leaves empty entries out.
                if (buffer->empty()) {
                    SetStatus(status, ArchiveDataError);
                    return false;
                }
                // Cached before the move below, which leaves `buffer` null.
                CacheEntryData(position, buffer);
                out = std::move(buffer);
                SetStatus(status, ArchiveOk);
                return true;
            }
            if (result != ArchivePasswordRequired || attempt + 1 == attempts) {
                SetStatus(status, result);
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        out.reset();
        SetStatus(status, ArchiveOutOfMemory);
    }
    return false;
}

// Writes the entry to a file in the session's temporary folder and remembers the path by position,
// so a repeated request returns the same file. The lock is held throughout, and there is one try
// only.
bool ArchiveSession::ExtractToTempFile(size_t position, HWND owner, std::wstring& outPath, int* status)
{
    outPath.clear();
    SetStatus(status, ArchiveInvalidArgument);
    if (!Extractable(position) || BoundArchiveApi()->ExtractEntry == nullptr) {
        return false;
    }
    VeskEx::CriticalSectionLock hold(lock_);
    PreparePrompt(owner, true);
    try {
        const auto known = tempFiles_.find(position);
        // The file may have been deleted since, so the remembered path counts only while it still
        // exists; otherwise the entry is extracted again.
        if (known != tempFiles_.end() && GetFileAttributesW(known->second.c_str()) != INVALID_FILE_ATTRIBUTES) {
            outPath = known->second;
            SetStatus(status, ArchiveOk);
            return true;
        }
        // The folder is made on first need and then shared by the session's later files; the
        // position in the name keeps them apart.
        if (tempDir_.empty()) {
            const std::wstring base = LorvaTempFolder();
            if (base.empty()) {
                SetStatus(status, ArchiveCannotOpenFile);
                return false;
            }
            tempDir_ = MakeViewFolder(base);
        }
        const ArchiveEntry& entry = entries_[position];
        wchar_t name[64];
        // Listed entries have one of the picture extensions, so it is short and a plain file suffix.
        Vesk::FormatW(name, L"entry_%zu%s", position, PathFindExtensionW(entry.name.c_str()));
        const std::wstring path = tempDir_ + L"\\" + name;

        KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_TEMPORARY, nullptr));
        if (!file) {
            SetStatus(status, ArchiveCannotOpenFile);
            return false;
        }
        FileRecord record{file.Get()};
        // With no cancel callback, a change of generation does not stop this extraction.
        const int32_t result =
            BoundArchiveApi()->ExtractEntry(handle_, entry.index, 0, FileWrite, nullptr, &record);
        // Closed before the deletion below: the file was opened without sharing, so DeleteFileW
        // would fail while the handle is open.
        file.Reset();
        if (result != ArchiveOk || record.writeFailed) {
            DeleteFileW(path.c_str());
            SetStatus(status, record.writeFailed ? ArchiveCannotOpenFile : result);
            return false;
        }
        // Recorded only after a complete write, so a failed file is never handed out later.
        tempFiles_[position] = path;
        outPath = path;
        SetStatus(status, ArchiveOk);
        return true;
    } catch (const std::bad_alloc&) {
        outPath.clear();
        SetStatus(status, ArchiveOutOfMemory);
        return false;
    }
}

} // namespace lorva::arch
