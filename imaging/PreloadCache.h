// The preload cache: while one picture is shown, one background thread decodes those the next step is
// likely to show (the next, the previous and the second next), so that Next and Previous find their
// frames decoded. The viewer asks it first when it loads an item and feeds it the neighbours after
// every load; it posts nothing: the next load simply finds the result.
//
// Keys are the folder list's paths, compared exactly: file paths, or the list keys of archive entries
// (then the archive session given by SetArchiveSession extracts them). At most 6 pictures and 128 MiB
// of pixels are kept, none above 32 MiB, no streamed animation; files and entries above 32 MiB are
// not even decoded.
//
// A result is stored only when the cache's generation is still the one its job started with: Remove
// and Clear move the generation on, so a decode that was running when a picture was rotated and saved
// (Remove) or another folder opened (Clear) never stores a stale picture.
//
// Threads: every operation except the worker loop runs on the UI thread. The worker decodes outside the
// lock with a WIC factory of its own in the multithreaded apartment; a lookup never waits for a decode.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/vesk/CriticalSection.h"
#include "framework/vesk/Thread.h"
#include "imaging/DecodedImage.h"
#include "imaging/WideTextHash.h"

namespace lorva {

namespace arch {
class ArchiveSession;
}

constexpr uint64_t kPreloadImageLimit = 32ull * 1024 * 1024;   // pixels of one picture, and input size
constexpr uint64_t kPreloadByteBudget = 128ull * 1024 * 1024;  // pixels of all cached pictures
constexpr size_t kPreloadMaxImages = 6;

// The indices the viewer asks to preload after showing `current` of `count` items: the next, the
// previous and the second next. Looping wraps the next and the previous (never the second next); a list
// of fewer than 2 items asks nothing.
std::vector<size_t> PreloadRequestIndices(size_t count, size_t current, bool loop);

class PreloadCache {
public:
    // The decoders of a job (the frame-list chains by default; tests hold a decode at a gate).
    using FileDecoder = bool (*)(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out);
    using MemoryDecoder = bool (*)(const uint8_t* data, size_t size, const std::wstring& nameHint,
                                   IWICImagingFactory* factory, DecodedImage& out);
    struct Decoders {
        FileDecoder file = nullptr;    // null: DecodeFileFrames
        MemoryDecoder memory = nullptr;  // null: DecodeMemoryFrames
    };

    PreloadCache();
    explicit PreloadCache(const Decoders& decoders);
    ~PreloadCache();
    PreloadCache(const PreloadCache&) = delete;
    PreloadCache& operator=(const PreloadCache&) = delete;

    // Starts the worker when it is not running (Enqueue does so).
    void Start();
    // Replaces the queue with the paths of the list that are neither empty nor cached, in its order;
    // the job in progress runs on. An empty list changes nothing.
    void Enqueue(const std::vector<std::wstring>& paths);
    // The cached picture of a path (moved to the front), or empty.
    std::shared_ptr<DecodedImage> Lookup(const std::wstring& path);
    // Drops a path's picture (it was changed on disk); running jobs will store nothing.
    void Remove(const std::wstring& path);
    // Drops every picture and the queue; running jobs will store nothing.
    void Clear();
    // The archive session whose list keys the queue may hold (empty while a folder is browsed); empties
    // the queue. The old session is released after the lock.
    void SetArchiveSession(std::shared_ptr<arch::ArchiveSession> session);
    // Ends the worker (waiting for its job without a time limit) and drops everything. A stopped cache
    // starts again on the next Enqueue.
    void Stop();
    // Stores a decoded picture under `path` when it is well formed, not streamed and within the limits,
    // evicting the least recently used beyond 6 pictures or 128 MiB. False when refused.
    bool Insert(const std::wstring& path, const std::shared_ptr<DecodedImage>& image);

    // What tests and benchmarks look at.
    bool Contains(const std::wstring& path) const;
    size_t Count() const;
    uint64_t CachedBytes() const;
    uint64_t CacheGeneration() const;
    // No job is queued or being decoded.
    bool Idle() const;

private:
    class WorkerThread : public Vesk::CThread {
    public:
        explicit WorkerThread(PreloadCache& cache) : cache_(cache) {}

    protected:
        void Run() override { cache_.WorkerMain(); }

    private:
        PreloadCache& cache_;
    };

    struct Entry {
        std::wstring path;
        std::shared_ptr<DecodedImage> image;
        uint64_t bytes = 0;
    };

    void WorkerMain();
    // Decodes one path with the worker's factory; empty when it gives nothing usable.
    std::shared_ptr<DecodedImage> DecodeJob(const std::wstring& path, arch::ArchiveSession* session,
                                            uint64_t archiveGeneration, IWICImagingFactory* factory);
    void RemoveEntry(std::unordered_map<std::wstring, std::list<Entry>::iterator, WideTextHash>::iterator found);
    void DropAll();

    mutable VeskEx::CCriticalSection lock_;
    HANDLE wake_ = nullptr;
    WorkerThread worker_{*this};
    bool running_ = false;
    bool stopping_ = false;
    bool busy_ = false;  // the worker is decoding a job
    std::vector<std::wstring> queue_;
    std::list<Entry> lru_;  // most recently used first
    std::unordered_map<std::wstring, std::list<Entry>::iterator, WideTextHash> map_;
    uint64_t cachedBytes_ = 0;
    std::shared_ptr<arch::ArchiveSession> archive_;
    uint64_t generation_ = 1;
    Decoders decoders_;
};

} // namespace lorva
