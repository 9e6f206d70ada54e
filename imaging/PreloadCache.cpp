/*
 * Decodes pictures ahead of time on one worker thread and keeps the results in a cache with least
 * recently used eviction. Enqueue replaces the waiting paths and wakes the worker, which takes one
 * path at a time, decodes it from the file or the current archive session, and inserts the result;
 * Lookup hands it out. One lock guards queue, list, map and counters, but is not held while
 * decoding. A generation counter lets Remove, Clear and Stop void a job that is already running.
 */
#include "imaging/PreloadCache.h"

#include <objbase.h>

#include "imaging/AnimStreamSession.h"
#include "framework/platform/ComPtr.h"
#include "imaging/FrameChains.h"
#include "imaging/arch/ArchiveSession.h"

namespace lorva {

namespace {

// A usable result: a stream of positive size, or a first frame of exactly width × height × 4 bytes.
bool WellFormed(const DecodedImage& image)
{
    if (image.stream) {
        return image.stream->Width() > 0 && image.stream->Height() > 0;
    }
    return !image.frames.empty() && image.frames.front().IsValid();
}

bool FileTooLarge(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes)) {
        // False here means "not known to be too large"; the decoder then decides.
        return false;  // unreadable attributes do not prevent the attempt
    }
    const uint64_t size = (static_cast<uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    return size > kPreloadImageLimit;
}

} // namespace

std::vector<size_t> PreloadRequestIndices(size_t count, size_t current, bool loop)
{
    // Order is priority: next, previous, then the one after next, so index 2 of 5 gives 3, 1, 4.
    // With `loop`, index 0 of 5 gives 1, 4, 2; the step of two does not wrap. Short lists can
    // repeat an index: 0 of 2 with `loop` gives 1 twice.
    std::vector<size_t> indices;
    if (count < 2) {
        return indices;
    }
    if (current + 1 < count) {
        indices.push_back(current + 1);
    } else if (loop) {
        indices.push_back(0);
    }
    if (current > 0 && current <= count) {
        indices.push_back(current - 1);
    } else if (current == 0 && loop) {
        indices.push_back(count - 1);
    }
    if (current + 2 < count) {
        indices.push_back(current + 2);
    }
    return indices;
}


PreloadCache::PreloadCache() : PreloadCache(Decoders{}) {}

PreloadCache::PreloadCache(const Decoders& decoders) : decoders_(decoders)
{
    // Each decoder is defaulted separately, so a caller may replace just one of them.
    if (decoders_.file == nullptr) {
        decoders_.file = DecodeFileFrames;
    }
    if (decoders_.memory == nullptr) {
        decoders_.memory = DecodeMemoryFrames;
    }
}

PreloadCache::~PreloadCache()
{
    // The worker waits on this event, so it has to be stopped before the handle is closed.
    Stop();
    Vesk::CloseHandleAndReset(wake_);
}

void PreloadCache::Start()
{
    VeskEx::CriticalSectionLock hold(lock_);
    if (running_) {
        return;
    }
    if (wake_ == nullptr) {
        // Auto-reset: a signal set while the worker is busy stays until its next wait, so no
        // wake-up is lost.
        wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        if (wake_ == nullptr) {
            return;  // no worker: the viewer decodes everything itself
        }
    }
    // Both flags are set before the thread starts, since the worker leaves its loop as soon as it
    // sees `stopping_`.
    running_ = true;
    stopping_ = false;
    if (FAILED(worker_.Start(false))) {
        running_ = false;
    }
}

void PreloadCache::Enqueue(const std::vector<std::wstring>& paths)
{
    if (paths.empty()) {
        return;
    }
    {
        VeskEx::CriticalSectionLock hold(lock_);
        // Starts the worker on first use and does nothing while it runs. The lock is already held
        // here and is taken again by the same thread, which a critical section allows.
        Start();
        // Older requests that have not begun are dropped, so the worker follows the latest
        // position; a job in progress goes on.
        queue_.clear();
        for (const std::wstring& path : paths) {
            if (!path.empty() && map_.count(path) == 0) {
                queue_.push_back(path);
            }
        }
    }
    if (wake_ != nullptr) {
        SetEvent(wake_);
    }
}

std::shared_ptr<DecodedImage> PreloadCache::Lookup(const std::wstring& path)
{
    VeskEx::CriticalSectionLock hold(lock_);
    const auto found = map_.find(path);
    if (found == map_.end()) {
        return nullptr;
    }
    // Moves the entry to the front as most recently used. Splicing keeps list iterators valid, so
    // the map needs no update. The shared pointer returned keeps the image alive even if it is
    // evicted later.
    lru_.splice(lru_.begin(), lru_, found->second);
    return found->second->image;
}

void PreloadCache::RemoveEntry(std::unordered_map<std::wstring, std::list<Entry>::iterator, WideTextHash>::iterator found)
{
    // The caller holds the lock. The map entry goes last because it holds the iterator to the list
    // node.
    cachedBytes_ -= found->second->bytes;
    lru_.erase(found->second);
    map_.erase(found);
}

void PreloadCache::Remove(const std::wstring& path)
{
    VeskEx::CriticalSectionLock hold(lock_);
    // Raised even when the path is not cached: it may be decoding right now, and that result must
    // not be stored.
    ++generation_;
    const auto found = map_.find(path);
    if (found != map_.end()) {
        RemoveEntry(found);
    }
}

void PreloadCache::DropAll()
{
    map_.clear();
    lru_.clear();
    cachedBytes_ = 0;
}

void PreloadCache::Clear()
{
    VeskEx::CriticalSectionLock hold(lock_);
    ++generation_;
    queue_.clear();
    DropAll();
}

void PreloadCache::SetArchiveSession(std::shared_ptr<arch::ArchiveSession> session)
{
    {
        VeskEx::CriticalSectionLock hold(lock_);
        queue_.clear();
        archive_.swap(session);
    }
    session.reset();  // the old session, released outside the lock (closing it may delete files)
}

void PreloadCache::Stop()
{
    std::shared_ptr<arch::ArchiveSession> released;
    {
        VeskEx::CriticalSectionLock hold(lock_);
        if (!running_) {
            return;
        }
        stopping_ = true;
        queue_.clear();
    }
    // Wakes a waiting worker so that it sees `stopping_`. The lock is free during the stop,
    // because the worker needs it to finish its job and leave the loop.
    SetEvent(wake_);
    worker_.Stop(INFINITE, false);
    {
        VeskEx::CriticalSectionLock hold(lock_);
        running_ = false;
        ++generation_;
        DropAll();
        // Moved to a local declared outside the block, so this reference is let go after the lock
        // is released.
        released.swap(archive_);
    }
}

bool PreloadCache::Insert(const std::wstring& path, const std::shared_ptr<DecodedImage>& image)
{
    // Streams are not cached; only images whose first frame is valid are.
    if (!image || image->stream || image->frames.empty() || !image->frames.front().IsValid()) {
        return false;
    }
    uint64_t bytes = 0;
    for (const ImageFrame& frame : image->frames) {
        bytes += frame.pixels.size();
    }
    if (bytes > kPreloadImageLimit) {
        return false;
    }
    VeskEx::CriticalSectionLock hold(lock_);
    const auto existing = map_.find(path);
    // An older entry for the path goes first, so its bytes are not counted twice.
    if (existing != map_.end()) {
        RemoveEntry(existing);
    }
    lru_.push_front(Entry{path, image, bytes});
    map_[path] = lru_.begin();
    cachedBytes_ += bytes;
    // Evicts from the least recently used end until count and bytes both fit. It ends at the
    // latest with an empty list, when `cachedBytes_` is 0.
    while (lru_.size() > kPreloadMaxImages || cachedBytes_ > kPreloadByteBudget) {
        RemoveEntry(map_.find(lru_.back().path));
    }
    return true;
}

bool PreloadCache::Contains(const std::wstring& path) const
{
    VeskEx::CriticalSectionLock hold(lock_);
    return map_.count(path) != 0;
}

size_t PreloadCache::Count() const
{
    VeskEx::CriticalSectionLock hold(lock_);
    return lru_.size();
}

uint64_t PreloadCache::CachedBytes() const
{
    VeskEx::CriticalSectionLock hold(lock_);
    return cachedBytes_;
}

uint64_t PreloadCache::CacheGeneration() const
{
    VeskEx::CriticalSectionLock hold(lock_);
    return generation_;
}

bool PreloadCache::Idle() const
{
    VeskEx::CriticalSectionLock hold(lock_);
    return queue_.empty() && !busy_;
}

std::shared_ptr<DecodedImage> PreloadCache::DecodeJob(const std::wstring& path, arch::ArchiveSession* session,
                                                      uint64_t archiveGeneration, IWICImagingFactory* factory)
{
    auto image = std::make_shared<DecodedImage>();
    if (session != nullptr) {
        const int position = session->FindEntryByName(path);
        if (position < 0) {
            return nullptr;
        }
        const arch::ArchiveEntry& entry = session->Entries()[static_cast<size_t>(position)];
        // An entry of unknown size passes here; Insert still measures the decoded frames.
        if (entry.sizeKnown && entry.size > kPreloadImageLimit) {
            return nullptr;
        }
        arch::EntryBytes bytes;
        if (!session->ExtractToMemory(static_cast<size_t>(position), bytes, archiveGeneration, false, nullptr,
                                      nullptr, 0) ||
            !bytes || bytes->empty()) {
            return nullptr;
        }
        {
            // Extraction may take long, so a stop requested meanwhile is noticed before decoding
            // begins.
            VeskEx::CriticalSectionLock hold(lock_);
            if (stopping_) {
                return nullptr;
            }
        }
        // Bytes taken from a session whose generation has since changed are discarded undecoded.
        if (session->Generation() != archiveGeneration ||
            !decoders_.memory(bytes->data(), bytes->size(), entry.name, factory, *image)) {
            return nullptr;
        }
    } else {
        if (FileTooLarge(path) || !decoders_.file(path, factory, *image)) {
            return nullptr;
        }
    }
    return WellFormed(*image) ? image : nullptr;
}

void PreloadCache::WorkerMain()
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        // This block ends before CoUninitialize, so the factory is released while COM is still
        // initialised on this thread.
        ComPtr<IWICImagingFactory> factory;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Put())))) {
            // Without a factory the worker keeps running, but takes paths off the queue without
            // decoding them.
            factory.Reset();
        }
        for (;;) {
            std::wstring path;
            std::shared_ptr<arch::ArchiveSession> session;
            uint64_t archiveGeneration = 0;
            uint64_t cacheGeneration = 0;
            {
                VeskEx::CriticalSectionLock hold(lock_);
                if (stopping_) {
                    break;
                }
                if (queue_.empty()) {
                    // The lock must be free during the wait, or Enqueue could never add a path.
                    // After waking, the loop checks `stopping_` and the queue again.
                    hold.Unlock();
                    WaitForSingleObject(wake_, INFINITE);
                    continue;
                }
                path = std::move(queue_.front());
                queue_.erase(queue_.begin());
                // Checked again because the path may have been cached since it was queued, for
                // instance by an earlier duplicate.
                if (map_.count(path) != 0) {
                    continue;
                }
                session = archive_;
                archiveGeneration = session ? session->Generation() : 0;
                cacheGeneration = generation_;
                // Set under the same lock that took the path, so Idle cannot report true between
                // the two steps.
                busy_ = true;
            }
            std::shared_ptr<DecodedImage> image;
            // Nothing thrown may end the worker: a failed job leaves nothing behind.
            try {
                if (factory && !path.empty()) {
                    image = DecodeJob(path, session.get(), archiveGeneration, factory.Get());
                }
            } catch (...) {
                image.reset();
            }
            {
                VeskEx::CriticalSectionLock hold(lock_);
                busy_ = false;
                // Stored only if no Remove, Clear or Stop came in since the job began. Check and
                // insertion share one hold of the lock, so none can slip in between.
                if (image && !stopping_ && generation_ == cacheGeneration) {
                    try {
                        Insert(path, image);
                    } catch (...) {
                    }
                }
            }
            image.reset();
            session.reset();  // may be the last holder: the session closes on this thread then
        }
    }
    // S_FALSE means COM was already initialised on this thread; it counts as a success and needs
    // its own CoUninitialize.
    if (com == S_OK || com == S_FALSE) {
        CoUninitialize();
    }
}

} // namespace lorva
