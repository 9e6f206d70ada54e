// The thumbnail cache and its workers (see ThumbCache.h).
#include "imaging/ThumbCache.h"

#include <winioctl.h>

#include <algorithm>
#include <exception>

#include "framework/platform/ComPtr.h"
#include "framework/vesk/Thread.h"

namespace lorva {

namespace {

constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

}  // namespace

// Each step includes its lower bound: exactly 8 GiB gives 192, while 6 GiB falls through to 128. A
// machine that reports slightly less than 16 GiB gets 192.
int32_t ThumbCapacityForMemory(uint64_t totalPhysicalBytes)
{
    if (totalPhysicalBytes >= 16 * kGiB) {
        return 256;
    }
    if (totalPhysicalBytes >= 8 * kGiB) {
        return 192;
    }
    if (totalPhysicalBytes >= 4 * kGiB) {
        return 128;
    }
    return 64;
}

int32_t ThumbCapacityForMemory()
{
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx fails unless the structure's length is filled in first.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status)) {
        return 128;
    }
    return ThumbCapacityForMemory(status.ullTotalPhys);
}

// ---- Drives ----

bool NoSeekPenaltyFromReply(bool callSucceeded, DWORD bytesReturned, BOOLEAN incursSeekPenalty)
{
    // The length check matters because the caller zeroes the reply: a short answer would leave the
    // flag at 0, which reads as no seek penalty.
    return callSucceeded && bytesReturned >= 12 && !incursSeekPenalty;
}

bool QueryDriveNoSeekPenalty(wchar_t letter)
{
    // There is no backslash after the colon: "\\.\C:" names the volume, whereas "\\.\C:\" would
    // name its root directory.
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', letter, L':', L'\0'};
    KernelHandle volume(CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!volume) {
        return false;
    }
    STORAGE_PROPERTY_QUERY query{};
    query.PropertyId = StorageDeviceSeekPenaltyProperty;
    query.QueryType = PropertyStandardQuery;
    DEVICE_SEEK_PENALTY_DESCRIPTOR reply{};
    DWORD returned = 0;
    const BOOL ok = DeviceIoControl(volume.Get(), IOCTL_STORAGE_QUERY_PROPERTY, &query, sizeof(query), &reply,
                                    sizeof(reply), &returned, nullptr);
    return NoSeekPenaltyFromReply(ok != FALSE, returned, reply.IncursSeekPenalty);
}

DriveSeekTable::DriveSeekTable() : probe_(QueryDriveNoSeekPenalty) {}

bool DriveSeekTable::IsDriveSsd(const std::wstring& path)
{
    // Network paths such as \\server\share have a backslash in second place and end here, so
    // Request asks for one worker for them.
    if (path.size() < 2 || path[1] != L':') {
        return false;
    }
    wchar_t letter = path[0];
    // Both cases of a letter share one slot: 'c' becomes 'C', which is slot 2, so the drive is not
    // probed twice.
    if (letter >= L'a' && letter <= L'z') {
        letter = static_cast<wchar_t>(letter - L'a' + L'A');
    }
    if (letter < L'A' || letter > L'Z') {
        return false;
    }
    const int slot = letter - L'A';
    if (!known_[slot]) {
        noSeekPenalty_[slot] = probe_ && probe_(letter);
        known_[slot] = true;
    }
    return noSeekPenalty_[slot];
}

// ---- Workers ----

class ThumbCache::WorkerThread : public Vesk::CThread {
public:
    explicit WorkerThread(ThumbCache& cache) : cache_(cache) {}

protected:
    void Run() override { cache_.WorkerLoop(); }

private:
    ThumbCache& cache_;
};

ThumbCache::ThumbCache() : ThumbCache(ThumbCapacityForMemory(), Hooks{}) {}

// Capacity is at least 1, because with 0 StoreLocked would evict each thumbnail right after adding
// it. Hooks left empty get the real functions here, so the workers call them without checking.
ThumbCache::ThumbCache(int32_t capacity, Hooks hooks) : capacity_(capacity > 0 ? capacity : 1), hooks_(std::move(hooks))
{
    if (!hooks_.renderFile) {
        hooks_.renderFile = RenderFileThumbnail;
    }
    if (!hooks_.renderArchive) {
        hooks_.renderArchive = RenderArchiveEntryThumbnail;
    }
    if (!hooks_.tickCount) {
        hooks_.tickCount = [] { return static_cast<uint64_t>(GetTickCount64()); };
    }
    // Without a probe hook, drives_ keeps the system query its default constructor chose.
    if (hooks_.driveProbe) {
        drives_ = DriveSeekTable(hooks_.driveProbe);
    }
}

ThumbCache::~ThumbCache()
{
    // The workers use this object's lock, queue and hooks through a reference, so they must be
    // joined before any member is destroyed.
    Stop();
}

void ThumbCache::SetNotifyWindow(HWND window)
{
    VeskEx::CriticalSectionLock guard(lock_);
    notifyWindow_ = window;
}

void ThumbCache::SetThumbSize(int32_t size, COLORREF background)
{
    VeskEx::CriticalSectionLock guard(lock_);
    // Repeating the current values must cost nothing, otherwise every repeated call would throw
    // away all finished thumbnails.
    if (size == thumbSize_ && background == background_) {
        return;
    }
    thumbSize_ = size;
    background_ = background;
    // A job carries the size and background it was taken with. Moving the generation makes
    // FinishJob drop results made with the old values. The failed set stays, since a new size does
    // not clear it.
    ++generation_;
    queue_.clear();
    FreeThumbsLocked();
}

bool ThumbCache::ArchiveStoppedLocked() const
{
    // The session test comes first because both flags concern archives only; without a session a
    // folder is never held back.
    return session_ && (archiveBlocked_ || thumbnailsOff_);
}

// Works in two locked sections with the drive query and Start between them, as Start takes the
// lock itself. The queue is replaced rather than extended, so items the filmstrip no longer asks
// for are not rendered.
void ThumbCache::Request(const std::vector<std::wstring>& keys)
{
    bool withSession = false;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        if (thumbSize_ == 0) {
            return;
        }
        if (ArchiveStoppedLocked()) {
            queue_.clear();
            return;
        }
        withSession = static_cast<bool>(session_);
    }
    // The drive table belongs to the UI thread and may ask the system: outside the lock.
    uint32_t wanted = 1;
    // Only the first key's drive is looked up, and it decides for the whole list. An archive asks
    // for one worker, but a second one already running stays.
    if (!withSession && !keys.empty() && drives_.IsDriveSsd(keys.front())) {
        wanted = 2;
    }
    Start(wanted);
    VeskEx::CriticalSectionLock guard(lock_);
    queue_.clear();
    for (const std::wstring& key : keys) {
        // Only archive jobs add to failed_, so a folder file that gave no thumbnail is queued
        // again by the next request, while a failed archive entry is not.
        if (key.empty() || CachedLocked(key) || inProgress_.count(key) != 0 || failed_.count(key) != 0) {
            continue;
        }
        queue_.push_back(key);
    }
    if (!queue_.empty()) {
        Wake();
    }
}

void ThumbCache::Start(uint32_t count)
{
    const uint32_t target = std::clamp<uint32_t>(count, 1, 2);
    VeskEx::CriticalSectionLock guard(lock_);
    if (!wake_) {
        // A manual-reset event, so that one SetEvent wakes both workers. It is created once and
        // survives Stop, ready for the next start.
        wake_.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!wake_) {
            return;
        }
    }
    // Failure to create or start a thread leaves the workers that already run; a later call tries
    // again. A new worker waits at the lock in WorkerLoop until this function returns.
    while (workerCount_ < target) {
        auto* worker = new (std::nothrow) WorkerThread(*this);
        if (worker == nullptr) {
            return;
        }
        if (FAILED(worker->Start(false))) {
            delete worker;
            return;
        }
        // Counted only once the thread has started, so Stop never joins one that did not.
        workers_[workerCount_++] = worker;
    }
}

// Request and Stop call this with the lock held, after changing the queue or stopping_. WorkerLoop
// resets the event under the same lock, so no signal can be lost in between.
void ThumbCache::Wake()
{
    if (wake_) {
        SetEvent(wake_.Get());
    }
}

bool ThumbCache::Lookup(const std::wstring& key, HBITMAP& bitmap, int32_t& contentWidth, int32_t& contentHeight)
{
    VeskEx::CriticalSectionLock guard(lock_);
    auto found = map_.find(key);
    if (found == map_.end()) {
        return false;
    }
    // splice relinks the node without copying it, so the iterator kept in map_ stays valid.
    lru_.splice(lru_.begin(), lru_, found->second);
    bitmap = found->second->bitmap.Get();
    contentWidth = found->second->contentWidth;
    contentHeight = found->second->contentHeight;
    return true;
}

bool ThumbCache::HasFailed(const std::wstring& key) const
{
    VeskEx::CriticalSectionLock guard(lock_);
    return failed_.count(key) != 0;
}

void ThumbCache::Remove(const std::wstring& key)
{
    VeskEx::CriticalSectionLock guard(lock_);
    // Advanced even when the key is not cached, because its render may still be running. The
    // generation is shared, so results of other running jobs are dropped too; keys still queued
    // are taken later with the new number.
    ++generation_;
    auto found = map_.find(key);
    if (found != map_.end()) {
        lru_.erase(found->second);
        map_.erase(found);
    }
}

// inProgress_ and archiveJobsInFlight_ are left alone on purpose: the running jobs still exist,
// and each takes itself out in FinishJob.
void ThumbCache::ClearLocked()
{
    ++generation_;
    queue_.clear();
    failed_.clear();
    consecutiveSlow_ = 0;
    consecutiveFailures_ = 0;
    thumbnailsOff_ = false;
    offNoticePosted_ = false;
    FreeThumbsLocked();
}

void ThumbCache::Clear()
{
    VeskEx::CriticalSectionLock guard(lock_);
    ClearLocked();
}

void ThumbCache::SetArchiveSession(std::shared_ptr<arch::ArchiveSession> session)
{
    // Worked out before the lock and before session is moved from below.
    const bool blocked = session && ArchiveBlocksBackgroundThumbnails(*session);
    std::shared_ptr<arch::ArchiveSession> old;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        // Setting the same session again keeps its thumbnails, its failed entries and its off
        // state.
        if (session == session_) {
            return;
        }
        old = std::move(session_);
        session_ = std::move(session);
        archiveBlocked_ = blocked;
        ClearLocked();
    }
    // The old session closes its archive when this was its last holder: not under the cache's lock.
    old.reset();
}

// Copies the settings under the lock, renders outside it, then locks again to store. It does not
// look at the archive's state, so entries the viewer has opened get thumbnails even where
// background ones are blocked or off.
bool ThumbCache::AddThumbFromPixels(const std::wstring& key, const uint8_t* bgra, int32_t width, int32_t height,
                                    bool premultiplied)
{
    if (key.empty() || bgra == nullptr || width < 1 || height < 1) {
        return false;
    }
    int32_t size = 0;
    COLORREF background = 0;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        size = thumbSize_;
        background = background_;
        if (size == 0) {
            return false;
        }
        if (CachedLocked(key)) {
            return true;
        }
    }
    ThumbImage image;
    try {
        // A row is taken as exactly width × 4 bytes, so the caller's pixels must have no padding
        // between rows.
        image = RenderThumbnailFromPixels(bgra, width, height, static_cast<size_t>(width) * 4, premultiplied, size,
                                          background);
    } catch (const std::exception&) {
        return false;
    }
    VeskEx::CriticalSectionLock guard(lock_);
    // The lock was free during rendering: a worker may have stored the key meanwhile, and then its
    // copy is kept. A picture made with other settings is discarded.
    if (image && size == thumbSize_ && background == background_ && !CachedLocked(key)) {
        try {
            StoreLocked(key, std::move(image));
        } catch (const std::exception&) {
        }
    }
    return CachedLocked(key);
}

void ThumbCache::Stop()
{
    WorkerThread* workers[2] = {nullptr, nullptr};
    uint32_t count = 0;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        // Ends WorkerLoop at its next turn and also makes FinishJob discard the results of jobs
        // still running.
        stopping_ = true;
        queue_.clear();
        Wake();
        count = workerCount_;
        for (uint32_t i = 0; i < count; ++i) {
            workers[i] = workers_[i];
            workers_[i] = nullptr;
        }
    }
    // Joined outside the lock, because a worker needs it in FinishJob and again to see stopping_;
    // holding it here would deadlock.
    for (uint32_t i = 0; i < count; ++i) {
        workers[i]->Stop(INFINITE, false);
        delete workers[i];
    }
    std::shared_ptr<arch::ArchiveSession> old;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        workerCount_ = 0;
        archiveJobsInFlight_ = 0;
        // Lowered only after both joins, otherwise a worker could miss the stop and keep looping.
        // The thumbnail size is kept, so the next Request can start again.
        stopping_ = false;
        inProgress_.clear();
        failed_.clear();
        // old is declared outside this block, so the session is released after the lock.
        old = std::move(session_);
        session_.reset();
        archiveBlocked_ = false;
        FreeThumbsLocked();
    }
}

void ThumbCache::ClearNoticePending()
{
    VeskEx::CriticalSectionLock guard(lock_);
    noticePending_ = false;
}

ThumbCache::ArchiveThumbState ThumbCache::ArchiveState() const
{
    VeskEx::CriticalSectionLock guard(lock_);
    ArchiveThumbState state;
    if (session_) {
        state.blocked = archiveBlocked_;
        state.off = thumbnailsOff_;
    }
    return state;
}

int32_t ThumbCache::Generation() const
{
    VeskEx::CriticalSectionLock guard(lock_);
    return generation_;
}

size_t ThumbCache::Count() const
{
    VeskEx::CriticalSectionLock guard(lock_);
    return lru_.size();
}

uint32_t ThumbCache::WorkerCount() const
{
    VeskEx::CriticalSectionLock guard(lock_);
    return workerCount_;
}

bool ThumbCache::NoticePending() const
{
    VeskEx::CriticalSectionLock guard(lock_);
    return noticePending_;
}

std::vector<std::wstring> ThumbCache::QueuedKeys() const
{
    VeskEx::CriticalSectionLock guard(lock_);
    return std::vector<std::wstring>(queue_.begin(), queue_.end());
}

void ThumbCache::StoreLocked(const std::wstring& key, ThumbImage image)
{
    auto found = map_.find(key);
    if (found != map_.end()) {
        lru_.erase(found->second);
        map_.erase(found);
    }
    Entry entry;
    entry.key = key;
    entry.bitmap = std::move(image.bitmap);
    entry.contentWidth = image.contentWidth;
    entry.contentHeight = image.contentHeight;
    lru_.push_front(std::move(entry));
    // The list and the map must hold the same keys. If the map cannot grow, the new front node is
    // taken off again before the exception goes on to the caller.
    try {
        map_.emplace(key, lru_.begin());
    } catch (...) {
        lru_.pop_front();
        throw;
    }
    while (lru_.size() > static_cast<size_t>(capacity_)) {
        // The map entry goes first, as its key is read from the list node that the next line
        // destroys.
        map_.erase(lru_.back().key);
        lru_.pop_back();  // deletes its bitmap
    }
}

void ThumbCache::FreeThumbsLocked()
{
    map_.clear();
    lru_.clear();
}

bool ThumbCache::TakeJobLocked(Job& job)
{
    if (queue_.empty()) {
        return false;
    }
    // One archive entry at a time: a second worker finding one in flight goes to sleep, and the
    // first takes the next key when it comes back round the loop. A job of a previous archive
    // counts as well.
    if (session_ && (archiveBlocked_ || thumbnailsOff_ || archiveJobsInFlight_ > 0)) {
        return false;
    }
    while (!queue_.empty()) {
        std::wstring key = std::move(queue_.front());
        queue_.pop_front();
        // Checked again because things change after Request: AddThumbFromPixels may have stored
        // the key, or the list may have held it twice.
        if (CachedLocked(key) || inProgress_.count(key) != 0 || (session_ && failed_.count(key) != 0)) {
            continue;
        }
        // Marked before the key is moved into the job. From here FinishJob must run for it, or the
        // key would stay in progress and be skipped by later requests.
        inProgress_.insert(key);
        job.key = std::move(key);
        job.size = thumbSize_;
        job.background = background_;
        // Size, background and generation are copied under one lock, so they belong together when
        // FinishJob compares the generation.
        job.generation = generation_;
        job.session = session_;
        if (session_) {
            job.entryGeneration = ArchiveGenerationNow(*session_);
            job.maxBytes = kArchiveByteLimit;
            // FinishJob takes this back. Without the matching decrement no further archive entry
            // would be taken until Stop resets the count.
            ++archiveJobsInFlight_;
        }
        return true;
    }
    return false;
}

// Bookkeeping comes first and happens even for outdated jobs; storing and counting need the
// current generation. Messages are only decided under the lock and are posted after it.
void ThumbCache::FinishJob(Job& job, ThumbImage image, int status, uint64_t elapsedMs)
{
    const bool archiveJob = static_cast<bool>(job.session);
    bool postReady = false;
    bool postOff = false;
    HWND window = nullptr;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        if (archiveJob && archiveJobsInFlight_ > 0) {
            --archiveJobsInFlight_;
        }
        inProgress_.erase(job.key);
        const bool current = !stopping_ && job.generation == generation_;
        const bool succeeded = static_cast<bool>(image);
        if (succeeded && current) {
            try {
                StoreLocked(job.key, std::move(image));
                // While a notice is pending, further thumbnails are stored silently; the window
                // finds them with Lookup when it handles the first one.
                if (notifyWindow_ != nullptr && !noticePending_) {
                    noticePending_ = true;
                    postReady = true;
                }
            } catch (const std::exception&) {
            }
        }
        // Outdated or cancelled jobs say nothing about the archive's speed or health, so they
        // touch neither counter.
        if (archiveJob && current && job.session == session_ && status != kStatusCancelled) {
            const bool fast = elapsedMs <= kSlowJobMs;
            if (succeeded) {
                consecutiveFailures_ = 0;
                // Exactly 1500 ms still counts as fast. A fast failure leaves the slow count as it
                // was: slow success, fast failure, slow success, slow failure gives 1, 1, 2, 3 and
                // switches thumbnails off.
                consecutiveSlow_ = fast ? 0 : consecutiveSlow_ + 1;
            } else {
                ++consecutiveFailures_;
                if (!fast) {
                    ++consecutiveSlow_;
                }
                try {
                    failed_.insert(job.key);
                } catch (const std::exception&) {
                }
            }
            if (!thumbnailsOff_ && (consecutiveSlow_ >= kSlowLimit || consecutiveFailures_ >= kFailureLimit)) {
                thumbnailsOff_ = true;
                queue_.clear();
                if (!offNoticePosted_ && notifyWindow_ != nullptr) {
                    offNoticePosted_ = true;
                    postOff = true;
                }
            }
        }
        window = notifyWindow_;
    }
    // A result that is no longer wanted is deleted here with `image`.
    if (postReady) {
        PostMessageW(window, kMsgThumbnailsReady, static_cast<WPARAM>(job.generation), 0);
    }
    if (postOff) {
        PostMessageW(window, kMsgThumbnailsReady, static_cast<WPARAM>(job.generation), 1);
    }
}

void ThumbCache::WorkerLoop()
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        // The inner block releases the factory before CoUninitialize ends COM on this thread.
        ComPtr<IWICImagingFactory> factory;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Put())))) {
            factory.Reset();  // only the frame-list chain's own decoders remain
        }
        int priority = THREAD_PRIORITY_NORMAL;
        for (;;) {
            Job job;
            bool haveJob = false;
            {
                VeskEx::CriticalSectionLock guard(lock_);
                if (stopping_) {
                    break;
                }
                try {
                    haveJob = TakeJobLocked(job);
                } catch (const std::exception&) {
                    haveJob = false;  // out of memory while marking the key: it is dropped, the loop goes on
                }
                if (!haveJob) {
                    // Reset in the same locked section that found nothing to take, so a Request
                    // arriving afterwards sets the event again and the wait below returns at once.
                    ResetEvent(wake_.Get());
                }
            }
            if (!haveJob) {
                WaitForSingleObject(wake_.Get(), INFINITE);
                continue;
            }
            const int wanted = job.session ? THREAD_PRIORITY_BELOW_NORMAL : THREAD_PRIORITY_NORMAL;
            // The current priority is remembered only when the change succeeded, so a refused
            // change is tried again with the next job.
            if (wanted != priority && SetThreadPriority(GetCurrentThread(), wanted)) {
                priority = wanted;
            }
            int status = 0;
            ThumbImage image;
            const uint64_t t0 = hooks_.tickCount();
            try {
                if (job.session) {
                    image = hooks_.renderArchive(job.session, job.key, job.entryGeneration, job.maxBytes, factory.Get(),
                                                 job.size, job.background, status);
                } else {
                    image = hooks_.renderFile(job.key, factory.Get(), job.size, job.background);
                }
            } catch (...) {
                // A decoder that throws makes no thumbnail; the worker goes on with the next key.
                image = ThumbImage{};
            }
            const uint64_t t1 = hooks_.tickCount();
            // Reached after a throw too, with an empty image, so the key always leaves
            // inProgress_. If the clock went backwards the job counts as 0 ms.
            FinishJob(job, std::move(image), status, t1 >= t0 ? t1 - t0 : 0);
        }
        if (priority != THREAD_PRIORITY_NORMAL) {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
        }
    }
    // Only a successful CoInitializeEx, including S_FALSE for COM already initialised, may be
    // balanced by CoUninitialize.
    if (com == S_OK || com == S_FALSE) {
        CoUninitialize();
    }
}

}  // namespace lorva
