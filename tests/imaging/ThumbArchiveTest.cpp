// The thumbnail cache over an archive session (a scripted plug-in table in this process): one archive
// job at a time below normal priority, none at all in a solid archive, failed entries not asked for
// again, background thumbnails switched off after five failures or three slow jobs in a row with one
// notice, cancelled extractions not counted; and the entry renderer against the scripted entries
// (the byte limit before any extraction, a key of no entry, an extraction cancelled by the viewer).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "imaging/ThumbCache.h"
#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/ArchiveSession.h"
#include "imaging/arch/ScriptedArchive.h"
#include "support/Polling.h"

using namespace lorva;
namespace t = lorva::test;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    return lorva::test::PollUntil(done, timeoutMs);
}

ThumbImage Flat(int32_t size)
{
    const uint8_t pixel[4] = {0, 0, 255, 255};
    return RenderThumbnailFromPixels(pixel, 1, 1, 4, false, size, 0);
}

// How the scripted renderer answers one key: a thumbnail or none, the extraction's status, and how long
// the job takes on the cache's clock.
struct Outcome {
    bool ok = true;
    int status = 0;
    uint64_t ms = 10;
    DWORD holdMs = 0;  // real time the job takes (keeps it in flight)
};

class ThumbArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        notices_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        cache_.reset();
        session_.reset();
        UnloadArchivePlugin();
        DestroyWindow(notices_);
    }

    // A session over `count` entries "e0.png" ...; solid when asked.
    void OpenSession(size_t count, bool solid = false, uint64_t entrySize = 100)
    {
        t::ScriptedArchive script;
        script.solid = solid ? 1 : 0;
        for (size_t i = 0; i < count; ++i) {
            t::ScriptedEntry entry;
            entry.path = L"e" + std::to_wstring(i) + L".png";
            entry.size = entrySize;
            script.entries.push_back(entry);
        }
        ASSERT_TRUE(t::Bind(script));
        ASSERT_EQ(arch::OpenArchiveSession(L"C:\\x\\set.zip", nullptr, nullptr, session_), 0);
        ASSERT_TRUE(session_);
    }

    // A cache whose archive jobs follow `outcomes` (a key not listed succeeds quickly), or the real
    // entry renderer when `real` is set.
    void MakeCache(bool real = false)
    {
        ThumbCache::Hooks hooks;
        if (!real) {
            hooks.renderArchive = [this](const std::shared_ptr<arch::ArchiveSession>&, const std::wstring& key,
                                         uint64_t, uint64_t maxBytes, IWICImagingFactory*, int32_t size, COLORREF,
                                         int& status) {
                Outcome outcome;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    calls_.push_back(key);
                    limits_.push_back(maxBytes);
                    priorities_.push_back(GetThreadPriority(GetCurrentThread()));
                    const auto found = outcomes_.find(key);
                    if (found != outcomes_.end()) {
                        outcome = found->second;
                    }
                }
                const int running = ++running_;
                mostRunning_ = std::max(mostRunning_.load(), running);
                Sleep(15 + outcome.holdMs);
                clock_ += outcome.ms;
                --running_;
                status = outcome.status;
                return outcome.ok ? Flat(size) : ThumbImage{};
            };
        }
        hooks.driveProbe = [](wchar_t) { return true; };  // two workers would be allowed for files
        hooks.tickCount = [this] { return clock_.load(); };
        cache_ = std::make_unique<ThumbCache>(64, hooks);
        cache_->SetNotifyWindow(notices_);
        cache_->SetThumbSize(16, 0);
        cache_->SetArchiveSession(session_);
    }

    std::vector<std::wstring> Keys() const
    {
        std::vector<std::wstring> keys;
        for (const arch::ArchiveEntry& entry : session_->Entries()) {
            keys.push_back(entry.displayPath);
        }
        return keys;
    }
    size_t Calls()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_.size();
    }
    // The 0xBB20 notices that arrived, by lParam.
    std::vector<LPARAM> Notices()
    {
        std::vector<LPARAM> seen;
        MSG message;
        while (PeekMessageW(&message, notices_, kMsgThumbnailsReady, kMsgThumbnailsReady, PM_REMOVE)) {
            seen.push_back(message.lParam);
        }
        return seen;
    }

    std::shared_ptr<arch::ArchiveSession> session_;
    std::unique_ptr<ThumbCache> cache_;
    HWND notices_ = nullptr;
    std::mutex mutex_;
    std::map<std::wstring, Outcome> outcomes_;
    std::vector<std::wstring> calls_;
    std::vector<uint64_t> limits_;
    std::vector<int> priorities_;
    std::atomic<uint64_t> clock_{1000};
    std::atomic<int> running_{0};
    std::atomic<int> mostRunning_{0};
};

}  // namespace

TEST_F(ThumbArchiveTest, OneArchiveJobAtATimeBelowNormalPriorityWithTheByteLimit)
{
    OpenSession(6);
    MakeCache();
    cache_->Start(2);  // even with a second worker, archive jobs do not overlap
    ASSERT_EQ(cache_->WorkerCount(), 2u);
    cache_->Request(Keys());
    ASSERT_TRUE(WaitFor([&] { return cache_->Count() == 6; }));
    EXPECT_EQ(mostRunning_.load(), 1);
    std::lock_guard<std::mutex> lock(mutex_);
    EXPECT_EQ(calls_, Keys());
    for (int priority : priorities_) {
        EXPECT_EQ(priority, THREAD_PRIORITY_BELOW_NORMAL);
    }
    for (uint64_t limit : limits_) {
        EXPECT_EQ(limit, 32 * kMiB);
    }
}

TEST_F(ThumbArchiveTest, ArchiveRequestsStartOneWorker)
{
    OpenSession(2);
    MakeCache();
    cache_->Request(Keys());
    EXPECT_EQ(cache_->WorkerCount(), 1u);
    ASSERT_TRUE(WaitFor([&] { return cache_->Count() == 2; }));
}

// In a solid archive no worker job runs at all; thumbnails come only from the pictures the viewer has
// shown.
TEST_F(ThumbArchiveTest, SolidArchiveRunsNoJob)
{
    OpenSession(4, true);
    MakeCache();
    EXPECT_TRUE(cache_->ArchiveState().blocked);
    EXPECT_TRUE(cache_->ArchiveState().Stopped());
    cache_->Request(Keys());
    EXPECT_TRUE(cache_->QueuedKeys().empty());
    Sleep(200);
    EXPECT_EQ(Calls(), 0u);
    const uint8_t pixel[4] = {0, 255, 0, 255};
    EXPECT_TRUE(cache_->AddThumbFromPixels(Keys()[2], pixel, 1, 1, true));
    EXPECT_EQ(cache_->Count(), 1u);
    // Another, non-solid session starts afresh.
    cache_->SetArchiveSession(nullptr);
    EXPECT_FALSE(cache_->ArchiveState().blocked);
    EXPECT_EQ(cache_->Count(), 0u);
}

TEST_F(ThumbArchiveTest, FailedEntriesAreNotAskedForAgain)
{
    OpenSession(4);
    MakeCache();
    const std::vector<std::wstring> keys = Keys();
    outcomes_[keys[0]] = Outcome{false, 4, 10};
    outcomes_[keys[3]] = Outcome{true, 0, 10, 400};
    cache_->Request({keys[0], keys[1]});
    ASSERT_TRUE(WaitFor([&] { return cache_->Count() == 1 && cache_->HasFailed(keys[0]); }));
    EXPECT_FALSE(cache_->HasFailed(keys[1]));
    // While the job of the last entry is in flight no other archive job starts, so the queue stays as
    // the request left it: failed, cached and in-progress entries left out.
    cache_->Request({keys[3]});
    ASSERT_TRUE(WaitFor([&] { return Calls() == 3; }));
    cache_->Request(keys);
    EXPECT_EQ(cache_->QueuedKeys(), (std::vector<std::wstring>{keys[2]}));
    ASSERT_TRUE(WaitFor([&] { return cache_->Count() == 3; }));
    EXPECT_EQ(Calls(), 4u);
    // Clear forgets the failures.
    cache_->Clear();
    EXPECT_FALSE(cache_->HasFailed(keys[0]));
}

// Five failed entries in a row switch background thumbnails off, with one notice (lParam 1); requests
// are then dropped until the cache is cleared.
TEST_F(ThumbArchiveTest, FiveFailuresInARowSwitchBackgroundThumbnailsOffOnce)
{
    OpenSession(8);
    MakeCache();
    const std::vector<std::wstring> keys = Keys();
    for (const std::wstring& key : keys) {
        outcomes_[key] = Outcome{false, 4, 10};
    }
    cache_->Request(keys);
    ASSERT_TRUE(WaitFor([&] { return cache_->ArchiveState().off; }));
    Sleep(200);
    EXPECT_EQ(Calls(), 5u);
    EXPECT_TRUE(cache_->QueuedKeys().empty());
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{1}));
    cache_->Request(keys);
    EXPECT_TRUE(cache_->QueuedKeys().empty());
    EXPECT_TRUE(Notices().empty());
    // A success between failures starts the count again.
    cache_->Clear();
    EXPECT_FALSE(cache_->ArchiveState().off);
    outcomes_[keys[5]] = Outcome{true, 0, 10};
    cache_->Request({keys[0], keys[1], keys[2], keys[3], keys[5], keys[6], keys[7]});
    ASSERT_TRUE(WaitFor([&] { return Calls() == 12; }));
    Sleep(100);
    EXPECT_FALSE(cache_->ArchiveState().off);
}

TEST_F(ThumbArchiveTest, ThreeSlowJobsInARowSwitchBackgroundThumbnailsOff)
{
    OpenSession(8);
    MakeCache();
    const std::vector<std::wstring> keys = Keys();
    // Slow, slow, fast, then slow three times: off after the sixth job (successes count as slow too).
    outcomes_[keys[0]] = Outcome{true, 0, 1600};
    outcomes_[keys[1]] = Outcome{true, 0, 1600};
    outcomes_[keys[2]] = Outcome{true, 0, 100};
    outcomes_[keys[3]] = Outcome{true, 0, 1501};
    outcomes_[keys[4]] = Outcome{false, 4, 1600};
    outcomes_[keys[5]] = Outcome{true, 0, 2000};
    cache_->Request(keys);
    ASSERT_TRUE(WaitFor([&] { return cache_->ArchiveState().off; }));
    Sleep(200);
    EXPECT_EQ(Calls(), 6u);
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{0, 1}));  // a ready notice, then the off notice
    EXPECT_TRUE(cache_->HasFailed(keys[4]));
}

// An extraction that the viewer cancelled (status 8) is neither a failure nor slow.
TEST_F(ThumbArchiveTest, CancelledExtractionsAreNotCounted)
{
    OpenSession(7);
    MakeCache();
    const std::vector<std::wstring> keys = Keys();
    for (const std::wstring& key : keys) {
        outcomes_[key] = Outcome{false, ThumbCache::kStatusCancelled, 5000};
    }
    cache_->Request(keys);
    ASSERT_TRUE(WaitFor([&] { return Calls() == 7; }));
    Sleep(100);
    EXPECT_FALSE(cache_->ArchiveState().off);
    for (const std::wstring& key : keys) {
        EXPECT_FALSE(cache_->HasFailed(key));
    }
}

// The real entry renderer over scripted entries, whose bytes are no pictures: the extraction succeeds
// and the entry fails to decode; an entry over 32 MiB fails before anything is extracted; a key of
// another archive is no entry.
TEST_F(ThumbArchiveTest, EntryRendererLimitsAndFailures)
{
    t::ScriptedArchive script;
    t::ScriptedEntry small;
    small.path = L"small.png";
    small.size = 300;
    t::ScriptedEntry large;
    large.path = L"large.png";
    large.size = 40 * kMiB;
    script.entries = {small, large};
    ASSERT_TRUE(t::Bind(script));
    ASSERT_EQ(arch::OpenArchiveSession(L"C:\\x\\set.zip", nullptr, nullptr, session_), 0);
    const std::wstring smallKey = session_->Entries()[1].displayPath;  // natural order: large, small
    const std::wstring largeKey = session_->Entries()[0].displayPath;
    ASSERT_NE(smallKey.find(L"small.png"), std::wstring::npos);

    int status = -1;
    EXPECT_FALSE(RenderArchiveEntryThumbnail(session_, largeKey, session_->Generation(), 32 * kMiB, nullptr, 16, 0, status));
    EXPECT_EQ(status, 7);
    EXPECT_TRUE(t::Script().extracted.empty());
    EXPECT_FALSE(RenderArchiveEntryThumbnail(session_, smallKey, session_->Generation(), 32 * kMiB, nullptr, 16, 0, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(t::Script().extracted.size(), 1u);
    EXPECT_FALSE(RenderArchiveEntryThumbnail(session_, L"C:\\x\\other.zip\x1F" L"small.png", session_->Generation(),
                                             32 * kMiB, nullptr, 16, 0, status));
    EXPECT_EQ(status, 1);
    EXPECT_FALSE(RenderArchiveEntryThumbnail(nullptr, smallKey, 1, 32 * kMiB, nullptr, 16, 0, status));

    // Through the workers both become failed keys.
    MakeCache(true);
    cache_->Request({smallKey, largeKey});
    ASSERT_TRUE(WaitFor([&] { return cache_->HasFailed(smallKey) && cache_->HasFailed(largeKey); }));
}

// The viewer moves the session's generation while a worker extracts: the extraction stops (status 8),
// and the entry is neither stored nor marked failed; the next job reads the new generation.
TEST_F(ThumbArchiveTest, ExtractionCancelledByTheViewerIsNoFailure)
{
    OpenSession(2, false, 1 * kMiB);
    MakeCache(true);
    t::Script().beforeChunk = [&](uint32_t index, int chunk) {
        if (index == 0 && chunk == 2) {
            session_->NextGeneration();
        }
    };
    const std::vector<std::wstring> keys = Keys();
    cache_->Request(keys);
    // One worker takes them in order: once the second has failed (its bytes are no picture), the first
    // has ended.
    ASSERT_TRUE(WaitFor([&] { return cache_->HasFailed(keys[1]); }));
    EXPECT_FALSE(cache_->HasFailed(keys[0]));
    EXPECT_EQ(cache_->Count(), 0u);
    cache_->Stop();
    t::Script().beforeChunk = nullptr;
}
