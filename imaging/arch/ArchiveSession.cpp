// Opening a session, its password prompt, its entry list, its memory cache and its closing. The
// extraction itself is in ArchiveExtract.cpp.
#include "imaging/arch/ArchiveSession.h"

#include <shlwapi.h>

#include <algorithm>
#include <new>

#include "framework/text/LocalizedStrings.h"
#include "imaging/FolderFileList.h"
#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/TempFolders.h"

namespace lorva::arch {

namespace {

constexpr uint32_t kArchiveInfoSize = 160;
constexpr uint32_t kEntryInfoSize = 2088;
constexpr int kOpenAttempts = 3;
// Entries reserved up front at most; a larger count the plug-in reports grows the list as it fills.
constexpr int32_t kEntryReserveLimit = 65536;

constexpr size_t kTextArchivePassword = 375;
constexpr size_t kTextEnterPasswordFor = 376;
constexpr size_t kTextIncorrectPassword = 377;

// The plug-in gets the record with its size already filled in, so each open attempt must start
// from this and not from a plain zeroed record.
ArchiveInfo EmptyArchiveInfo()
{
    ArchiveInfo info{};
    info.cbSize = kArchiveInfoSize;
    return info;
}

// Fills the list with the items the viewer can show and sorts it. It uses the handle without the
// session's lock, which works because OpenArchiveSession has not handed the session out yet.
void ListEntries(ArchiveSession& session, const ArchivePluginApi& api, ArchiveHandle* handle,
                 std::vector<ArchiveEntry>& entries)
{
    int32_t count = 0;
    if (api.GetEntryCount != nullptr) {
        api.GetEntryCount(handle, &count);
    }
    if (count <= 0 || api.GetEntryInfo == nullptr) {
        return;
    }
    entries.reserve(static_cast<size_t>(std::min(count, kEntryReserveLimit)));
    for (int32_t i = 0; i < count; ++i) {
        ArchiveEntryInfo info{};
        info.cbSize = kEntryInfoSize;
        // An item that cannot be read is skipped and the rest are still listed, so a position in
        // the list may differ from the plug-in's item number.
        if (api.GetEntryInfo(handle, static_cast<uint32_t>(i), &info) != 0) {
            continue;
        }
        // Forces an end on the fixed-size path array, since the extension lookup and the string
        // copies below read up to the terminator.
        info.path[std::size(info.path) - 1] = L'\0';
        const bool sizeKnown = (info.flags & ArchiveEntrySizeKnown) != 0;
        // Only a size known to be zero drops an entry; one of unknown size stays, and its length
        // shows when it is extracted.
        if ((info.flags & ArchiveEntryDirectory) != 0 || (sizeKnown && info.size == 0) ||
            !IsSupportedExtension(PathFindExtensionW(info.path))) {
            continue;
        }
        ArchiveEntry entry;
        entry.index = info.index;
        entry.size = info.size;
        entry.packSize = info.packSize;
        entry.mtime = info.mtime;
        entry.block = info.block;
        entry.sizeKnown = sizeKnown;
        entry.blockKnown = (info.flags & ArchiveEntryBlockKnown) != 0;
        entry.encrypted = (info.flags & ArchiveEntryEncrypted) != 0;
        entry.name = info.path;
        entry.displayPath = session.ArchivePath() + kListKeySeparator + entry.name;
        entries.push_back(std::move(entry));
    }
    // Logical order puts "2.png" before "10.png". The comparison ignores case, so "a.png" and
    // "A.png" tie, and the stable sort keeps them in the plug-in's order.
    std::stable_sort(entries.begin(), entries.end(), [](const ArchiveEntry& a, const ArchiveEntry& b) {
        return StrCmpLogicalW(a.name.c_str(), b.name.c_str()) < 0;
    });
}

} // namespace

ArchiveSession::ArchiveSession(std::wstring archivePath, ArchiveHandle* handle, const ArchiveInfo& info,
                               std::shared_ptr<PasswordPromptCtx> passwordCtx)
    : archivePath_(std::move(archivePath)), handle_(handle), info_(info), passwordCtx_(std::move(passwordCtx))
{
}

// Buffers already handed out outlive the cache through their shared pointers. If the plug-in was
// unbound first there is no table, and the handle is dropped without a call. The handle is closed
// before the folder is deleted.
ArchiveSession::~ArchiveSession()
{
    VeskEx::CriticalSectionLock hold(lock_);
    cacheByPosition_.clear();
    cache_.clear();
    cachedBytes_ = 0;
    const ArchivePluginApi* api = BoundArchiveApi();
    if (handle_ != nullptr && api != nullptr && api->CloseArchive != nullptr) {
        api->CloseArchive(handle_);
    }
    handle_ = nullptr;
    if (!tempDir_.empty()) {
        DeleteFolderTree(tempDir_);
        tempDir_.clear();
    }
    tempFiles_.clear();
}

int ArchiveSession::FindEntryByName(const std::wstring& key) const
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].displayPath == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ArchiveSession::PositionOfIndex(uint32_t index) const
{
    const auto found = positionByIndex_.find(index);
    return found == positionByIndex_.end() ? -1 : static_cast<int>(found->second);
}

bool ArchiveSession::IsCached(size_t position) const
{
    return cacheByPosition_.count(position) != 0;
}

// Stores the buffer as the most recently used one and evicts from the back until the total fits
// the budget again.
void ArchiveSession::CacheEntryData(size_t position, const EntryBytes& buffer)
{
    VeskEx::CriticalSectionLock hold(lock_);
    if (!buffer || buffer->empty() || buffer->size() > kEntryCacheBudget) {
        return;
    }
    // A buffer already held for this position is taken out first, so its bytes are not counted
    // twice and the map never points at an erased node.
    const auto existing = cacheByPosition_.find(position);
    if (existing != cacheByPosition_.end()) {
        cachedBytes_ -= existing->second->bytes->size();
        cache_.erase(existing->second);
        cacheByPosition_.erase(existing);
    }
    cache_.push_front(CacheNode{position, buffer});
    cacheByPosition_[position] = cache_.begin();
    cachedBytes_ += buffer->size();
    // With 100 MiB cached, adding 40 MiB gives 140 MiB against the budget of 128; dropping a last
    // buffer of 20 MiB leaves 120 and ends the loop. The new buffer is at the front and fits the
    // budget alone, so it is never evicted here.
    while (cachedBytes_ > kEntryCacheBudget && !cache_.empty()) {
        CacheNode& last = cache_.back();
        cachedBytes_ -= last.bytes->size();
        cacheByPosition_.erase(last.position);
        cache_.pop_back();
    }
}

EntryBytes ArchiveSession::LookupCachedEntry(size_t position)
{
    VeskEx::CriticalSectionLock hold(lock_);
    const auto found = cacheByPosition_.find(position);
    if (found == cacheByPosition_.end()) {
        return nullptr;
    }
    // Splicing relinks the node without copying it or invalidating its iterator, so the map entry
    // stays correct.
    cache_.splice(cache_.begin(), cache_, found->second);
    return found->second->bytes;
}

uint64_t ArchiveSession::CachedBytes()
{
    VeskEx::CriticalSectionLock hold(lock_);
    return cachedBytes_;
}

size_t ArchiveSession::CachedCount()
{
    VeskEx::CriticalSectionLock hold(lock_);
    return cache_.size();
}

// Returns a copy taken under the lock, so the caller's string does not change with the member.
std::wstring ArchiveSession::TempFolder()
{
    VeskEx::CriticalSectionLock hold(lock_);
    return tempDir_;
}

// Clears the retry mark as well, so that the first prompt of a new extraction does not say that
// the password was wrong.
void ArchiveSession::PreparePrompt(HWND owner, bool canPrompt)
{
    passwordCtx_->owner = owner;
    passwordCtx_->canPrompt = canPrompt && owner != nullptr && passwordCtx_->prompt != nullptr;
    passwordCtx_->isRetry = false;
}

int OpenArchiveSession(const std::wstring& path, HWND owner, PasswordPromptFn prompt,
                       std::shared_ptr<ArchiveSession>& out)
{
    out.reset();
    const ArchivePluginApi* api = BoundArchiveApi();
    if (!IsArchivePluginAvailable() || api == nullptr || api->OpenArchive == nullptr || path.empty()) {
        return ArchiveBackendMissing;
    }
    try {
        // The session keeps this context alive through a shared pointer, so the address given to
        // the plug-in as the user pointer stays valid for the session's life.
        auto ctx = std::make_shared<ArchiveSession::PasswordPromptCtx>();
        ctx->owner = owner;
        ctx->fileName = GetFileNamePart(path);
        ctx->prompt = prompt;
        ctx->canPrompt = owner != nullptr && prompt != nullptr;

        ArchiveInfo info = EmptyArchiveInfo();
        ArchiveHandle* handle = nullptr;
        int32_t result = ArchivePasswordRequired;
        for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
            ctx->isRetry = attempt > 0;
            // Each attempt starts with a fresh record and a null handle, so nothing written by a
            // failed attempt carries over.
            info = EmptyArchiveInfo();
            handle = nullptr;
            result = api->OpenArchive(path.c_str(), ArchivePasswordCallback, ctx.get(), &handle, &info);
            if (result == ArchiveOk) {
                if (handle == nullptr) {
                    return ArchiveOk;  // no handle: the viewer treats a missing session as a failure
                }
                break;
            }
            // Another attempt makes sense only for a password error that the user can answer;
            // other results, or a session without a prompt, return at once.
            if (result != ArchivePasswordRequired || !ctx->canPrompt) {
                return result;
            }
        }
        // The loop ends without success only after three password errors, since every other
        // failure has already returned.
        if (result != ArchiveOk) {
            return ArchivePasswordRequired;
        }

        // From here the session owns the handle: its destructor closes it on every way out.
        std::shared_ptr<ArchiveSession> session;
        try {
            session = std::make_shared<ArchiveSession>(path, handle, info, ctx);
        } catch (const std::bad_alloc&) {
            // No session exists yet whose destructor could close the handle, so it is closed here.
            if (api->CloseArchive != nullptr) {
                api->CloseArchive(handle);
            }
            return ArchiveOutOfMemory;
        }
        ListEntries(*session, *api, handle, session->entries_);
        // Built after sorting because it stores final positions: if "b.png" has index 0 and
        // "a.png" index 1, the map holds 1 to 0 and 0 to 1. If an index is repeated, the last
        // position wins.
        for (size_t i = 0; i < session->entries_.size(); ++i) {
            session->positionByIndex_[session->entries_[i].index] = i;
        }
        // Handed over only when the list and the map are complete, so the caller never sees a
        // half-filled session.
        out = std::move(session);
        return ArchiveOk;
    } catch (const std::bad_alloc&) {
        out.reset();
        return ArchiveOutOfMemory;
    }
}

int32_t ArchivePasswordCallback(void* user, wchar_t* buffer, int32_t capacity)
{
    auto* ctx = static_cast<ArchiveSession::PasswordPromptCtx*>(user);
    if (ctx == nullptr || buffer == nullptr || capacity <= 0 || !ctx->canPrompt || ctx->prompt == nullptr) {
        return 0;
    }
    // Called from inside the plug-in: nothing may be thrown back through it.
    int32_t answer = 0;
    // Declared outside the try block so that the wipe below also reaches it when the prompt
    // throws.
    std::wstring password;
    try {
        const std::wstring title = GetLocalizedString(kTextArchivePassword);
        const std::wstring line =
            GetLocalizedString(ctx->isRetry ? kTextIncorrectPassword : kTextEnterPasswordFor) + ctx->fileName + L":";
        if (ctx->prompt(ctx->owner, title, line, password) && !password.empty()) {
            // One place is kept for the terminator: with a capacity of 8, a password of 10
            // characters is cut to 7 and the zero goes to buffer[7].
            const size_t length = std::min(password.size(), static_cast<size_t>(capacity) - 1);
            std::copy_n(password.data(), length, buffer);
            buffer[length] = L'\0';
            answer = 1;
        }
    } catch (...) {
        answer = 0;
    }
    // Overwrites the local copy before its memory is released; SecureZeroMemory is used because an
    // ordinary clear of a dying buffer may be optimised away.
    if (!password.empty()) {
        SecureZeroMemory(password.data(), password.size() * sizeof(wchar_t));
    }
    return answer;
}

} // namespace lorva::arch
