// The filmstrip's thumbnail cache: square thumbnails of the folder list's items, made on one or two
// background workers and kept as finished GDI bitmaps in a least-recently-used cache sized by the
// machine's memory. The viewer window owns one `ThumbCache`; the filmstrip asks it for each visible
// item (Lookup) and hands it the items it lacks (Request); the workers tell the window with 0xBB20
// when new thumbnails are ready, at most one notice at a time until the window takes it
// (ClearNoticePending).
//
// Folders get two workers when the drive reports no seek penalty, one otherwise. Archives are handled
// more carefully: one entry at a time below normal priority, never for solid archives or a tar inside
// a compressed stream, and background thumbnails switch themselves off after three slow or five
// failed entries in a row (one 0xBB20 with lParam 1 per off period).
//
// Every operation but the workers' runs on the UI thread. The cache's lock guards its state; rendering
// and extraction run outside it. A generation counter, advanced by every change that makes a running
// job's result wrong (SetThumbSize, Remove, Clear, another archive), makes such results be deleted
// rather than stored; it travels as the wParam of 0xBB20.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "framework/platform/GdiHolders.h"
#include "framework/platform/KernelHandle.h"
#include "framework/vesk/CriticalSection.h"
#include "imaging/ThumbRender.h"
#include "imaging/WideTextHash.h"

namespace lorva {

namespace arch {
class ArchiveSession;
}

// Thumbnails ready (lParam 0) or background thumbnails switched off (lParam 1); wParam is the
// generation of the job that posted it.
inline constexpr UINT kMsgThumbnailsReady = 0xBB20;

// How many thumbnails the cache keeps for the machine's total physical memory: at least 16 GiB 256,
// 8 GiB 192, 4 GiB 128, less 64.
int32_t ThumbCapacityForMemory(uint64_t totalPhysicalBytes);
// The same for this machine; 128 when the memory status cannot be read.
int32_t ThumbCapacityForMemory();

// Whether the drive of a path has no seek penalty (then two workers read in parallel). Asked once per
// drive letter for the life of the table (a failed query counts as a seek penalty); UI thread only.
class DriveSeekTable {
public:
    // Asks the volume of a drive letter ('A'..'Z'); true when it reports no seek penalty.
    using Probe = std::function<bool(wchar_t letter)>;

    DriveSeekTable();  // the system's query (QueryDriveNoSeekPenalty)
    explicit DriveSeekTable(Probe probe) : probe_(std::move(probe)) {}

    // False unless the path begins with a drive letter and a colon.
    bool IsDriveSsd(const std::wstring& path);

private:
    Probe probe_;
    bool known_[26] = {};
    bool noSeekPenalty_[26] = {};
};

// The reply of the storage seek-penalty query: true only when the call succeeded, returned at least
// 12 bytes (the descriptor's version, size and flag) and reports no seek penalty.
bool NoSeekPenaltyFromReply(bool callSucceeded, DWORD bytesReturned, BOOLEAN incursSeekPenalty);
// Opens "\\.\X:" with no access rights and asks IOCTL_STORAGE_QUERY_PROPERTY for the seek-penalty
// property (StorageDeviceSeekPenaltyProperty, standard query).
bool QueryDriveNoSeekPenalty(wchar_t letter);

class ThumbCache {
public:
    // What a worker calls to make one thumbnail, and the tick count it times archive jobs with; the
    // cache's tests replace them.
    using FileRenderer =
        std::function<ThumbImage(const std::wstring& path, IWICImagingFactory* factory, int32_t size, COLORREF background)>;
    // status receives the extraction's result code (8 when a newer generation cancelled it).
    using ArchiveRenderer = std::function<ThumbImage(const std::shared_ptr<arch::ArchiveSession>& session,
                                                     const std::wstring& key, uint64_t entryGeneration, uint64_t maxBytes,
                                                     IWICImagingFactory* factory, int32_t size, COLORREF background,
                                                     int& status)>;
    struct Hooks {
        FileRenderer renderFile;          // default RenderFileThumbnail
        ArchiveRenderer renderArchive;    // default RenderArchiveEntryThumbnail
        DriveSeekTable::Probe driveProbe; // default QueryDriveNoSeekPenalty
        std::function<uint64_t()> tickCount; // default GetTickCount64
    };

    // The thumbnails' background until the filmstrip sets its own; archive extraction limits.
    static constexpr COLORREF kDefaultBackground = 0x202020;
    static constexpr uint64_t kArchiveByteLimit = 32ull * 1024 * 1024;
    static constexpr uint64_t kSlowJobMs = 1500;
    static constexpr uint32_t kSlowLimit = 3;
    static constexpr uint32_t kFailureLimit = 5;
    static constexpr int kStatusCancelled = 8;

    ThumbCache();  // capacity from the machine's memory, the real renderers
    ThumbCache(int32_t capacity, Hooks hooks);
    ~ThumbCache();
    ThumbCache(const ThumbCache&) = delete;
    ThumbCache& operator=(const ThumbCache&) = delete;

    // The window that receives 0xBB20 (null: none is posted).
    void SetNotifyWindow(HWND window);
    // When either differs: stores both, advances the generation, empties the queue, frees every thumbnail.
    void SetThumbSize(int32_t size, COLORREF background);
    // The filmstrip's ordered request: replaces the queue with the keys that are not cached, not in
    // progress and not failed, and starts the workers. Nothing without a thumbnail size; with an archive
    // whose background thumbnails are blocked or off, the queue is only emptied.
    void Request(const std::vector<std::wstring>& keys);
    // Adds workers until `count` (clamped to 1..2) run; workers are only removed by Stop.
    void Start(uint32_t count);
    // A hit moves to the front. The bitmap stays the cache's: draw it at once, keep no handle.
    bool Lookup(const std::wstring& key, HBITMAP& bitmap, int32_t& contentWidth, int32_t& contentHeight);
    bool HasFailed(const std::wstring& key) const;
    // Deletes the key's thumbnail and advances the generation, so that a render of the old picture that
    // is still running is not stored afterwards.
    void Remove(const std::wstring& key);
    // Advances the generation; empties the queue and the failed set; background thumbnails on again;
    // frees every thumbnail.
    void Clear();
    // Another session (or none) does what Clear does.
    void SetArchiveSession(std::shared_ptr<arch::ArchiveSession> session);
    // The viewer's own copy of a picture it has just decoded (an archive entry, so that no worker needs
    // to extract it again): rendered at once on the calling thread. `premultiplied` says whether the
    // pixels' colours are already multiplied by their alpha (the display bitmap's are). False for an
    // empty key, no pixels, a size below 1 or no thumbnail size; true when the key is (now) cached.
    bool AddThumbFromPixels(const std::wstring& key, const uint8_t* bgra, int32_t width, int32_t height,
                            bool premultiplied);
    // Stops and joins every worker without a time limit; empties queue, sets, session and thumbnails.
    // The cache can be started again.
    void Stop();

    // The window's 0xBB20 handler took the ready notice: the next stored thumbnail posts again.
    void ClearNoticePending();

    // The state of background thumbnails for the current archive (all false without one): blocked by
    // the archive's kind (solid, or a tar inside a compressed stream), or switched off after slow or
    // failed entries.
    struct ArchiveThumbState {
        bool blocked = false;
        bool off = false;
        bool Stopped() const { return blocked || off; }
    };
    ArchiveThumbState ArchiveState() const;

    // What tests look at.
    int32_t Generation() const;
    int32_t Capacity() const { return capacity_; }
    size_t Count() const;
    uint32_t WorkerCount() const;
    bool NoticePending() const;
    std::vector<std::wstring> QueuedKeys() const;

private:
    class WorkerThread;
    friend class WorkerThread;

    struct Entry {
        std::wstring key;
        GdiObject<HBITMAP> bitmap;
        int32_t contentWidth = 0;
        int32_t contentHeight = 0;
    };
    struct Job {
        std::wstring key;
        int32_t size = 0;
        COLORREF background = 0;
        int32_t generation = 0;
        std::shared_ptr<arch::ArchiveSession> session;  // set for an archive job
        uint64_t entryGeneration = 0;
        uint64_t maxBytes = 0;
    };

    void WorkerLoop();
    bool TakeJobLocked(Job& job);
    void FinishJob(Job& job, ThumbImage image, int status, uint64_t elapsedMs);
    bool CachedLocked(const std::wstring& key) const { return map_.find(key) != map_.end(); }
    bool ArchiveStoppedLocked() const;
    void StoreLocked(const std::wstring& key, ThumbImage image);
    void FreeThumbsLocked();
    void ClearLocked();
    void Wake();

    mutable VeskEx::CCriticalSection lock_;
    KernelHandle wake_;
    WorkerThread* workers_[2] = {nullptr, nullptr};
    uint32_t workerCount_ = 0;
    int32_t archiveJobsInFlight_ = 0;
    bool stopping_ = false;
    HWND notifyWindow_ = nullptr;
    bool noticePending_ = false;
    int32_t thumbSize_ = 0;
    COLORREF background_ = kDefaultBackground;
    int32_t generation_ = 1;
    int32_t capacity_ = 128;
    DriveSeekTable drives_;
    std::shared_ptr<arch::ArchiveSession> session_;
    bool archiveBlocked_ = false;  // the session is solid or holds a nested tar
    uint32_t consecutiveSlow_ = 0;
    uint32_t consecutiveFailures_ = 0;
    bool thumbnailsOff_ = false;
    bool offNoticePosted_ = false;
    std::deque<std::wstring> queue_;
    std::unordered_set<std::wstring, WideTextHash> inProgress_;
    std::unordered_set<std::wstring, WideTextHash> failed_;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<std::wstring, std::list<Entry>::iterator, WideTextHash> map_;
    Hooks hooks_;
};

// An archive entry's thumbnail: the entry found by its list key, extracted into memory (no prompt, no
// owner, at most maxBytes, cancelled when the session's generation moves past entryGeneration) and
// rendered like an in-memory file with its inner path as the name hint. status receives the
// extraction's result (1 when the entry is not found).
ThumbImage RenderArchiveEntryThumbnail(const std::shared_ptr<arch::ArchiveSession>& session, const std::wstring& key,
                                       uint64_t entryGeneration, uint64_t maxBytes, IWICImagingFactory* factory,
                                       int32_t size, COLORREF background, int& status);

// Whether the session's kind blocks background thumbnails (solid, or a tar inside a compressed
// stream), and the session's generation at this moment.
bool ArchiveBlocksBackgroundThumbnails(const arch::ArchiveSession& session);
uint64_t ArchiveGenerationNow(const arch::ArchiveSession& session);

}  // namespace lorva
