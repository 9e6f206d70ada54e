// One opened archive, browsed like a folder: its picture entries in natural order, the plug-in's handle
// behind one lock, and the extraction of entries into memory or into a temporary file.
//
// A session is always held by std::shared_ptr: the viewer's folder list and the preload and thumbnail
// caches share it, and it closes when the last of them lets go (the plug-in handle is closed and the
// session's temporary folder deleted then). Entries are numbered by their position in Entries(); every
// other part of the program uses these positions.
//
// Threads: the UI thread, the preload worker and the thumbnail workers extract from one session. Every
// plug-in call on the handle is made under the session's lock, so one session extracts one thing at a
// time. A worker passes the generation it read at the start of its job; once the viewer moves the
// generation on (NextGeneration, before it extracts an entry itself or when it leaves the archive), the
// worker's extraction stops at the plug-in's next callback and frees the lock. Only callers that pass an
// owner window (the UI thread) can be asked for a password: the prompt's modal loop then runs inside
// the plug-in call, with the lock held.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "archive/ArchiveApi.h"
#include "framework/vesk/CriticalSection.h"
#include "imaging/PasswordPrompt.h"

namespace lorva::arch {

// Bytes of one extracted entry; never changed once handed out, so the cache, the prefetch and every
// caller may hold the same buffer.
using EntryBytes = std::shared_ptr<std::vector<uint8_t>>;

constexpr uint64_t kMaxMemoryExtraction = 256ull * 1024 * 1024;  // default and largest in-memory limit
constexpr uint64_t kEntryCacheBudget = 128ull * 1024 * 1024;     // bytes the memory cache keeps
constexpr uint64_t kPrefetchEntryLimit = 64ull * 1024 * 1024;    // per prefetched entry and per pass
constexpr size_t kPrefetchMaxEntries = 16;

// One picture entry of an archive.
struct ArchiveEntry {
    uint32_t index = 0;        // the plug-in's item index
    uint64_t size = 0;         // uncompressed bytes, when sizeKnown
    uint64_t packSize = 0;
    uint64_t mtime = 0;        // FILETIME
    uint32_t block = 0;        // solid block, when blockKnown
    bool sizeKnown = false;
    bool blockKnown = false;
    bool encrypted = false;
    std::wstring name;         // the inner path as the plug-in reports it
    std::wstring displayPath;  // the list key: archive path, U+001F, name
};

// Separates the archive path from the inner name in a list key.
constexpr wchar_t kListKeySeparator = L'\x1F';

class ArchiveSession {
public:
    // What the password prompt needs; the plug-in gets its address as the callback's user pointer.
    // Extractions rewrite owner, canPrompt and isRetry before each plug-in call.
    struct PasswordPromptCtx {
        HWND owner = nullptr;
        std::wstring fileName;           // the archive's file name, shown in the prompt
        bool canPrompt = false;
        bool isRetry = false;            // the previous attempt failed with a password error
        PasswordPromptFn prompt = nullptr;  // the dialog (from the layer above); null: never asks
    };

    ArchiveSession(std::wstring archivePath, ArchiveHandle* handle, const ArchiveInfo& info,
                   std::shared_ptr<PasswordPromptCtx> passwordCtx);
    // Closes the handle and deletes the temporary folder.
    ~ArchiveSession();
    ArchiveSession(const ArchiveSession&) = delete;
    ArchiveSession& operator=(const ArchiveSession&) = delete;

    const std::wstring& ArchivePath() const { return archivePath_; }
    const ArchiveInfo& Info() const { return info_; }
    const std::vector<ArchiveEntry>& Entries() const { return entries_; }

    // The position of the entry whose list key equals `key` exactly (letter case counts: "a.png" and
    // "A.png" are two entries), or -1.
    int FindEntryByName(const std::wstring& key) const;
    // The position of an archive index, or -1.
    int PositionOfIndex(uint32_t index) const;

    // Moves the generation on and returns the new value: extractions started with an older one stop.
    uint64_t NextGeneration() { return ++generation_; }
    uint64_t Generation() const { return generation_.load(); }

    // Extracts the entry at `position` into memory. `generation` 0 is never cancelled; another value
    // stops the extraction once the session's generation differs. `allowPrompt` with an owner window
    // allows up to three password prompts. `maxBytes` 0 (or 256 MiB and more) is the 256 MiB limit.
    // `status` (may be null) receives an ArchiveResult: 0 on success; 1 plug-in missing, no handle or
    // bad position; 4 the plug-in produced no bytes; 6 password missing or wrong; 7 over the limit; 8
    // cancelled; 9 out of memory; or what else the plug-in returned. In a solid archive the following
    // small entries of the same block are extracted in the same pass into the memory cache.
    bool ExtractToMemory(size_t position, EntryBytes& out, uint64_t generation, bool allowPrompt, HWND owner,
                         int* status, uint64_t maxBytes = 0);
    // Extracts the entry into "<temp>\Lorva\view_<pid>_<n>\entry_<position><extension>" (once per
    // session while the file exists) and gives its path; status 2 when the folder or file could not
    // be made or written. A failed extraction leaves no file behind.
    bool ExtractToTempFile(size_t position, HWND owner, std::wstring& outPath, int* status);

    // The memory cache; called with the session's lock held (it is recursive, so taking it again is
    // fine). Buffers empty or over the cache budget are not kept; the least recently used go first.
    void CacheEntryData(size_t position, const EntryBytes& buffer);
    // A cached buffer (moved to the front), or empty.
    EntryBytes LookupCachedEntry(size_t position);

    // What tests look at.
    uint64_t CachedBytes();
    size_t CachedCount();
    std::wstring TempFolder();

    // Opening fills the entries; nothing else changes them.
    friend int OpenArchiveSession(const std::wstring& path, HWND owner, PasswordPromptFn prompt,
                                  std::shared_ptr<ArchiveSession>& out);

private:
    struct CacheNode {
        size_t position;
        EntryBytes bytes;
    };

    bool Extractable(size_t position) const;
    // Fills the memory cache with the entry at `position` and the following small entries of its solid
    // block in one pass; returns the plug-in's result of that pass, or -1 when no pass was made.
    int32_t PrefetchSolidRun(size_t position, uint64_t generation);
    bool IsCached(size_t position) const;
    void PreparePrompt(HWND owner, bool canPrompt);

    std::wstring archivePath_;
    ArchiveHandle* handle_ = nullptr;
    ArchiveInfo info_{};
    std::shared_ptr<PasswordPromptCtx> passwordCtx_;
    std::vector<ArchiveEntry> entries_;
    std::unordered_map<uint32_t, size_t> positionByIndex_;
    VeskEx::CCriticalSection lock_;
    std::atomic<uint64_t> generation_{1};
    std::list<CacheNode> cache_;  // most recently used first
    std::unordered_map<size_t, std::list<CacheNode>::iterator> cacheByPosition_;
    uint64_t cachedBytes_ = 0;
    std::wstring tempDir_;
    std::unordered_map<size_t, std::wstring> tempFiles_;
};

// Opens an archive into a session listing its picture entries (directories, empty entries and files of
// other types left out), sorted by the Windows logical order of their names. `owner` and `prompt` let
// the open ask for the password of an archive whose headers are encrypted (three prompts at most;
// without an owner one attempt). Returns an ArchiveResult: 5 when the plug-in is missing or the path
// is empty, 6 for a missing or wrong password, other plug-in results as they are; 0 with `out` set (an
// archive without pictures gives a session with no entries), or 0 with `out` empty when the plug-in
// gave no handle.
int OpenArchiveSession(const std::wstring& path, HWND owner, PasswordPromptFn prompt,
                       std::shared_ptr<ArchiveSession>& out);

// The password callback the plug-in gets (user pointer: a PasswordPromptCtx). Asks through the
// context's prompt with text 375 as the title and 376 (377 on a retry) + file name + ":" as the line;
// 1 with the password in `buffer` (cut to capacity - 1 characters) when the user confirmed one, else 0.
int32_t ArchivePasswordCallback(void* user, wchar_t* buffer, int32_t capacity);

} // namespace lorva::arch
