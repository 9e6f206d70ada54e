// The thumbnail cache with real workers and scripted renderers: capacity and eviction (the evicted
// bitmap deleted), what a request queues (not cached, in progress or already asked), results that a
// size change, Remove or Clear made stale (neither stored nor posted), one ready notice at a time,
// renderers that throw, worker counts by drive, and stopping and starting again.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/ThumbCache.h"
#include "support/Polling.h"

using namespace lorva;

namespace {

constexpr uint64_t kGiB = 1024ull * 1024 * 1024;

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    return lorva::test::PollUntil(done, timeoutMs);
}

bool Alive(HBITMAP bitmap)
{
    return GetObjectType(bitmap) == OBJ_BITMAP;
}

ThumbImage FlatThumb(int32_t size, COLORREF colour)
{
    const uint8_t pixel[4] = {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
    return RenderThumbnailFromPixels(pixel, 1, 1, 4, false, size, 0);
}

// A renderer the test steers: it records every key it is asked for and the bitmaps it made, holds keys
// that are gated until released, and throws for keys that are marked so.
class ScriptedRenderer {
public:
    ThumbImage Render(const std::wstring& key, int32_t size)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        calls_.push_back(key);
        changed_.notify_all();
        if (throwing_.count(key) != 0) {
            throw std::runtime_error("decoder fault");
        }
        changed_.wait(lock, [&] { return gated_.count(key) == 0; });
        ThumbImage image = FlatThumb(size, 0x0000FF);
        made_.push_back(image.bitmap.Get());
        return image;
    }
    void Gate(const std::wstring& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gated_.insert(key);
    }
    void Release(const std::wstring& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gated_.erase(key);
        changed_.notify_all();
    }
    void Throw(const std::wstring& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        throwing_.insert(key);
    }
    bool WaitForCall(const std::wstring& key)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::find(calls_.begin(), calls_.end(), key) != calls_.end();
        });
    }
    std::vector<std::wstring> Calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    std::vector<HBITMAP> Made()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return made_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::wstring> gated_;
    std::set<std::wstring> throwing_;
    std::vector<std::wstring> calls_;
    std::vector<HBITMAP> made_;
};

// A message-only window of the test thread that receives 0xBB20.
class NoticeWindow {
public:
    NoticeWindow() : window_(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~NoticeWindow() { DestroyWindow(window_); }
    HWND Get() const { return window_; }
    // Takes every 0xBB20 that has arrived.
    std::vector<MSG> Take()
    {
        std::vector<MSG> notices;
        MSG message;
        while (PeekMessageW(&message, window_, kMsgThumbnailsReady, kMsgThumbnailsReady, PM_REMOVE)) {
            notices.push_back(message);
        }
        return notices;
    }

private:
    HWND window_;
};

class ThumbCacheWorkers : public ::testing::Test {
protected:
    ThumbCache::Hooks Hooks(bool ssd = false)
    {
        ThumbCache::Hooks hooks;
        hooks.renderFile = [this](const std::wstring& key, IWICImagingFactory*, int32_t size, COLORREF) {
            return renderer_.Render(key, size);
        };
        hooks.driveProbe = [ssd](wchar_t) { return ssd; };
        return hooks;
    }
    ScriptedRenderer renderer_;
    NoticeWindow notices_;
};

}  // namespace

TEST(ThumbCapacity, FollowsPhysicalMemory)
{
    struct Case {
        uint64_t bytes;
        int32_t capacity;
    } cases[] = {{0, 64},           {4 * kGiB - 1, 64},  {4 * kGiB, 128},  {6 * kGiB, 128},
                 {8 * kGiB - 1, 128}, {8 * kGiB, 192},  {16 * kGiB - 1, 192}, {16 * kGiB, 256},
                 {64 * kGiB, 256}};
    for (const Case& c : cases) {
        EXPECT_EQ(ThumbCapacityForMemory(c.bytes), c.capacity) << c.bytes;
    }
    const int32_t here = ThumbCapacityForMemory();
    EXPECT_TRUE(here == 64 || here == 128 || here == 192 || here == 256) << here;
}

TEST(ThumbDrives, SeekPenaltyIsAskedOncePerDriveLetter)
{
    std::vector<wchar_t> asked;
    DriveSeekTable table([&](wchar_t letter) {
        asked.push_back(letter);
        return letter == L'C';
    });
    EXPECT_TRUE(table.IsDriveSsd(L"c:\\pictures\\a.jpg"));
    EXPECT_TRUE(table.IsDriveSsd(L"C:\\other.png"));
    EXPECT_FALSE(table.IsDriveSsd(L"D:\\a.png"));
    EXPECT_FALSE(table.IsDriveSsd(L"d:\\b.png"));  // a seek penalty (or a failed query) is remembered too
    EXPECT_FALSE(table.IsDriveSsd(L"\\\\server\\share\\a.png"));
    EXPECT_FALSE(table.IsDriveSsd(L"1:\\a.png"));
    EXPECT_FALSE(table.IsDriveSsd(L"C"));
    EXPECT_FALSE(table.IsDriveSsd(L""));
    EXPECT_EQ(asked, (std::vector<wchar_t>{L'C', L'D'}));
}

TEST(ThumbDrives, ReplyCountsOnlyWhenCompleteAndWithoutSeekPenalty)
{
    EXPECT_TRUE(NoSeekPenaltyFromReply(true, 12, FALSE));
    EXPECT_TRUE(NoSeekPenaltyFromReply(true, 16, FALSE));
    EXPECT_FALSE(NoSeekPenaltyFromReply(true, 11, FALSE));
    EXPECT_FALSE(NoSeekPenaltyFromReply(false, 12, FALSE));
    EXPECT_FALSE(NoSeekPenaltyFromReply(true, 12, TRUE));
    // Wine does not answer the query: a real drive then counts as having a seek penalty.
    EXPECT_FALSE(DriveSeekTable().IsDriveSsd(L"Z:\\"));
}

// 6 GiB of memory keeps 128 thumbnails; the 129th evicts the one looked up least recently and deletes
// its bitmap.
TEST(ThumbCacheStore, EvictsTheLeastRecentlyUsedAndDeletesItsBitmap)
{
    ThumbCache cache(ThumbCapacityForMemory(6 * kGiB), ThumbCache::Hooks{});
    ASSERT_EQ(cache.Capacity(), 128);
    cache.SetThumbSize(8, 0x101010);
    const uint8_t pixel[4] = {0, 0, 255, 255};
    std::vector<HBITMAP> bitmaps;
    for (int i = 0; i < 128; ++i) {
        ASSERT_TRUE(cache.AddThumbFromPixels(L"k" + std::to_wstring(i), pixel, 1, 1, false));
        HBITMAP bitmap = nullptr;
        int32_t w = 0, h = 0;
        ASSERT_TRUE(cache.Lookup(L"k" + std::to_wstring(i), bitmap, w, h));
        bitmaps.push_back(bitmap);
    }
    HBITMAP bitmap = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(cache.Lookup(L"k0", bitmap, w, h));  // k0 becomes the most recently used
    ASSERT_TRUE(cache.AddThumbFromPixels(L"k128", pixel, 1, 1, false));
    EXPECT_EQ(cache.Count(), 128u);
    EXPECT_TRUE(cache.Lookup(L"k0", bitmap, w, h));
    EXPECT_FALSE(cache.Lookup(L"k1", bitmap, w, h));
    EXPECT_FALSE(Alive(bitmaps[1]));
    EXPECT_TRUE(Alive(bitmaps[0]));
    EXPECT_TRUE(Alive(bitmaps[2]));
}

TEST(ThumbCacheStore, SeededThumbnailsFollowTheirRules)
{
    ThumbCache cache(16, ThumbCache::Hooks{});
    const uint8_t pixel[4] = {0, 0, 255, 255};
    EXPECT_FALSE(cache.AddThumbFromPixels(L"a", pixel, 1, 1, false));  // no thumbnail size yet
    cache.SetThumbSize(8, 0);
    EXPECT_FALSE(cache.AddThumbFromPixels(L"", pixel, 1, 1, false));
    EXPECT_FALSE(cache.AddThumbFromPixels(L"a", nullptr, 1, 1, false));
    EXPECT_FALSE(cache.AddThumbFromPixels(L"a", pixel, 0, 1, false));
    EXPECT_TRUE(cache.AddThumbFromPixels(L"a", pixel, 1, 1, false));
    HBITMAP first = nullptr, again = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(cache.Lookup(L"a", first, w, h));
    EXPECT_EQ(w, 8);
    EXPECT_TRUE(cache.AddThumbFromPixels(L"a", pixel, 1, 1, false));  // already cached: kept as it is
    ASSERT_TRUE(cache.Lookup(L"a", again, w, h));
    EXPECT_EQ(first, again);

    // The same size and colour change nothing; another size frees every thumbnail.
    const int32_t generation = cache.Generation();
    cache.SetThumbSize(8, 0);
    EXPECT_EQ(cache.Generation(), generation);
    EXPECT_EQ(cache.Count(), 1u);
    cache.SetThumbSize(9, 0);
    EXPECT_EQ(cache.Generation(), generation + 1);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(Alive(first));

    cache.SetThumbSize(8, 0x00FF00);
    ASSERT_TRUE(cache.AddThumbFromPixels(L"b", pixel, 1, 1, false));
    cache.Remove(L"b");
    EXPECT_FALSE(cache.Lookup(L"b", first, w, h));
    EXPECT_EQ(cache.Generation(), generation + 3);
}

TEST_F(ThumbCacheWorkers, NothingIsRequestedWithoutAThumbnailSize)
{
    ThumbCache cache(16, Hooks());
    cache.Request({L"C:\\a.png"});
    EXPECT_EQ(cache.WorkerCount(), 0u);
    EXPECT_TRUE(cache.QueuedKeys().empty());
}

TEST_F(ThumbCacheWorkers, WorkerCountFollowsTheDriveAndNeverShrinks)
{
    {
        ThumbCache cache(16, Hooks(false));
        cache.SetThumbSize(8, 0);
        cache.Request({L"C:\\a.png"});
        EXPECT_EQ(cache.WorkerCount(), 1u);
    }
    ThumbCache cache(16, Hooks(true));
    cache.SetThumbSize(8, 0);
    cache.Request({L"C:\\a.png"});
    EXPECT_EQ(cache.WorkerCount(), 2u);
    cache.Start(7);
    EXPECT_EQ(cache.WorkerCount(), 2u);
    cache.Request({L"\\\\server\\b.png"});  // one wanted, two kept
    EXPECT_EQ(cache.WorkerCount(), 2u);
    ASSERT_TRUE(renderer_.WaitForCall(L"\\\\server\\b.png"));
}

TEST_F(ThumbCacheWorkers, CachedAndInProgressKeysAreNotQueued)
{
    ThumbCache cache(16, Hooks());
    cache.SetThumbSize(8, 0);
    renderer_.Gate(L"a");
    cache.Request({L"a", L"b", L"c"});
    ASSERT_TRUE(renderer_.WaitForCall(L"a"));
    EXPECT_EQ(cache.QueuedKeys(), (std::vector<std::wstring>{L"b", L"c"}));
    cache.Request({L"a", L"b", L"", L"d"});  // the new request replaces the queue; "a" is being made
    EXPECT_EQ(cache.QueuedKeys(), (std::vector<std::wstring>{L"b", L"d"}));
    renderer_.Release(L"a");
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 3; }));
    cache.Request({L"d", L"a", L"e", L"b"});
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 4; }));
    EXPECT_EQ(renderer_.Calls(), (std::vector<std::wstring>{L"a", L"b", L"d", L"e"}));
}

TEST_F(ThumbCacheWorkers, EvictedBitmapIsDeleted)
{
    ThumbCache cache(2, Hooks());
    cache.SetThumbSize(8, 0);
    cache.Request({L"a", L"b", L"c"});
    ASSERT_TRUE(WaitFor([&] { return renderer_.Made().size() == 3 && cache.Count() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return !Alive(renderer_.Made()[0]); }));
    const std::vector<HBITMAP> made = renderer_.Made();
    EXPECT_TRUE(Alive(made[1]));
    EXPECT_TRUE(Alive(made[2]));
    HBITMAP bitmap = nullptr;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(cache.Lookup(L"a", bitmap, w, h));
    EXPECT_TRUE(cache.Lookup(L"c", bitmap, w, h));
}

// A size change while a worker renders: the finished bitmap is deleted, not stored, and no notice
// follows for it; the next thumbnail at the new size posts again.
TEST_F(ThumbCacheWorkers, SizeChangeMidRenderStoresAndPostsNothing)
{
    ThumbCache cache(16, Hooks());
    cache.SetNotifyWindow(notices_.Get());
    cache.SetThumbSize(8, 0);
    renderer_.Gate(L"a");
    cache.Request({L"a"});
    ASSERT_TRUE(renderer_.WaitForCall(L"a"));
    cache.SetThumbSize(12, 0);
    renderer_.Release(L"a");
    renderer_.Gate(L"z");
    cache.Request({L"z"});
    ASSERT_TRUE(renderer_.WaitForCall(L"z"));  // one worker: "a" is finished with
    HBITMAP bitmap = nullptr;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(cache.Lookup(L"a", bitmap, w, h));
    EXPECT_FALSE(Alive(renderer_.Made()[0]));
    EXPECT_TRUE(notices_.Take().empty());
    EXPECT_FALSE(cache.NoticePending());
    renderer_.Release(L"z");
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 1; }));
    ASSERT_TRUE(WaitFor([&] { return cache.NoticePending(); }));
    const std::vector<MSG> posted = notices_.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(cache.Generation()));
    EXPECT_EQ(posted[0].lParam, 0);
    ASSERT_TRUE(cache.Lookup(L"z", bitmap, w, h));
    EXPECT_EQ(w, 12);
}

// A render of a picture that was removed (its file rotated and saved) or of a folder that was left is
// not stored when it finishes.
class ThumbCacheStale : public ThumbCacheWorkers, public ::testing::WithParamInterface<bool> {};

TEST_P(ThumbCacheStale, RemoveAndClearDropRendersAlreadyRunning)
{
    ThumbCache cache(16, Hooks());
    cache.SetThumbSize(8, 0);
    renderer_.Gate(L"a");
    cache.Request({L"a"});
    ASSERT_TRUE(renderer_.WaitForCall(L"a"));
    if (GetParam()) {
        cache.Clear();
    } else {
        cache.Remove(L"a");
    }
    renderer_.Release(L"a");
    cache.Request({L"y"});
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 1; }));
    HBITMAP bitmap = nullptr;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(cache.Lookup(L"a", bitmap, w, h));
    EXPECT_TRUE(cache.Lookup(L"y", bitmap, w, h));
    EXPECT_FALSE(Alive(renderer_.Made()[0]));
}

INSTANTIATE_TEST_SUITE_P(RemoveOrClear, ThumbCacheStale, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Clear" : "Remove"; });

TEST_F(ThumbCacheWorkers, OneReadyNoticeIsOutstandingUntilTaken)
{
    ThumbCache cache(16, Hooks());
    cache.SetNotifyWindow(notices_.Get());
    cache.SetThumbSize(8, 0);
    cache.Request({L"a", L"b", L"c"});
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 3; }));
    std::vector<MSG> posted = notices_.Take();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].lParam, 0);
    EXPECT_TRUE(cache.NoticePending());

    cache.Request({L"d"});
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 4; }));
    EXPECT_TRUE(notices_.Take().empty());

    cache.ClearNoticePending();
    cache.Request({L"e"});
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 5; }));
    ASSERT_TRUE(WaitFor([&] { return cache.NoticePending(); }));
    EXPECT_EQ(notices_.Take().size(), 1u);
}

TEST_F(ThumbCacheWorkers, ThrowingRendererLeavesNoEntryAndTheWorkerGoesOn)
{
    ThumbCache cache(16, Hooks());
    cache.SetThumbSize(8, 0);
    renderer_.Throw(L"bad");
    cache.Request({L"bad", L"good"});
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 1; }));
    HBITMAP bitmap = nullptr;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(cache.Lookup(L"bad", bitmap, w, h));
    EXPECT_TRUE(cache.Lookup(L"good", bitmap, w, h));
    // A file that failed is asked for again by the next request (only archive keys are remembered).
    EXPECT_FALSE(cache.HasFailed(L"bad"));
    cache.Request({L"bad"});
    ASSERT_TRUE(WaitFor([&] {
        const auto calls = renderer_.Calls();
        return std::count(calls.begin(), calls.end(), L"bad") == 2;
    }));
}

TEST_F(ThumbCacheWorkers, StopJoinsAndTheCacheStartsAgain)
{
    ThumbCache cache(16, Hooks(true));
    cache.SetThumbSize(8, 0);
    cache.Request({L"C:\\a.png"});
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 1; }));
    cache.Stop();
    EXPECT_EQ(cache.WorkerCount(), 0u);
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(Alive(renderer_.Made()[0]));
    cache.Request({L"C:\\b.png"});
    EXPECT_EQ(cache.WorkerCount(), 2u);
    ASSERT_TRUE(WaitFor([&] { return cache.Count() == 1; }));
    // A worker held inside a render is waited for without a limit.
    renderer_.Gate(L"C:\\c.png");
    cache.Request({L"C:\\c.png"});
    ASSERT_TRUE(renderer_.WaitForCall(L"C:\\c.png"));
    std::atomic<bool> stopped{false};
    HANDLE releaser = CreateThread(
        nullptr, 0,
        [](void* self) -> DWORD {
            Sleep(200);
            static_cast<ScriptedRenderer*>(self)->Release(L"C:\\c.png");
            return 0;
        },
        &renderer_, 0, nullptr);
    cache.Stop();
    stopped = true;
    WaitForSingleObject(releaser, INFINITE);
    CloseHandle(releaser);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(cache.Count(), 0u);
}
