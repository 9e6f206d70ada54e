// The preload cache: which neighbours are asked for, what is kept (limits, least recently used first),
// and its real worker: what it decodes and skips, that nothing thrown ends it, and the races around a
// decode held at a gate (a Remove or Clear meanwhile stores nothing; Stop waits for it). Archive entries
// come from the scripted plug-in table.
#include "imaging/PreloadCache.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "imaging/AnimStreamSession.h"
#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/ArchiveSession.h"
#include "imaging/arch/ScriptedArchive.h"
#include "support/Polling.h"
#include "support/TempFolder.h"

namespace t = lorva::test;
using lorva::DecodedImage;
using lorva::PreloadCache;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// Every frame has exactly width * height * 4 bytes, the size the cache insists on, and is filled
// with its own index. A 4 × 4 picture costs 64 bytes, which the byte totals below rely on.
std::shared_ptr<DecodedImage> Picture(int32_t width, int32_t height, int frames = 1)
{
    auto image = std::make_shared<DecodedImage>();
    for (int i = 0; i < frames; ++i) {
        lorva::ImageFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(static_cast<size_t>(width) * height * 4, static_cast<uint8_t>(i));
        image->frames.push_back(std::move(frame));
    }
    image->animated = frames > 1;
    return image;
}

// ---- decoders of the worker tests ----

std::mutex g_mutex;
// Written by the worker and read by the test thread, so while a worker may be running it is
// accessed only through Count and Decodes, which take g_mutex.
std::map<std::wstring, int> g_decoded;  // file name or entry name -> decodes
HANDLE g_gate = nullptr;                // "gate*" decodes wait for it
HANDLE g_atGate = nullptr;              // set when a decode waits at the gate

void Count(const std::wstring& name)
{
    std::lock_guard<std::mutex> hold(g_mutex);
    ++g_decoded[name];
}

// Looks the name up with find, so asking about a name does not add it; a name that was not decoded
// gives 0.
int Decodes(const std::wstring& name)
{
    std::lock_guard<std::mutex> hold(g_mutex);
    const auto found = g_decoded.find(name);
    return found == g_decoded.end() ? 0 : found->second;
}

// The start of the name selects the outcome: fail, throw, gate or huge, and anything else gives a
// picture with the given side. The call is counted first, so decodes that fail or throw are
// counted too.
bool Behave(const std::wstring& name, DecodedImage& out, int32_t side)
{
    Count(name);
    if (name.rfind(L"fail", 0) == 0) {
        return false;
    }
    if (name.rfind(L"throw", 0) == 0) {
        throw std::runtime_error("decoder failure");
    }
    if (name.rfind(L"gate", 0) == 0) {
        // Reports arrival before blocking. The other way round, the test would wait in AtGate for
        // a signal that could not come until it had opened the gate itself.
        SetEvent(g_atGate);
        WaitForSingleObject(g_gate, INFINITE);
    }
    if (name.rfind(L"huge", 0) == 0) {
        out = *Picture(4096, 2560);  // 40 MiB of pixels
        return true;
    }
    out = *Picture(side, side);
    return true;
}

// Refuses a null factory, so these tests pass only if the worker supplies one. The path is not
// opened; only its file name matters, and the picture is 2 × 2.
bool FileDecoder(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out)
{
    if (factory == nullptr) {
        return false;
    }
    return Behave(PathFindFileNameW(path.c_str()), out, 2);
}

bool MemoryDecoder(const uint8_t* data, size_t size, const std::wstring& hint, IWICImagingFactory* factory,
                   DecodedImage& out)
{
    if (factory == nullptr || data == nullptr) {
        return false;
    }
    // The picture's side tells which entry's bytes arrived.
    return Behave(hint, out, static_cast<int32_t>(size));
}

bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 10000)
{
    return lorva::test::PollUntil(done, timeoutMs);
}

// Runs the cache with its real worker thread but with the decoders above. The events and counts
// are globals because the decoders are plain functions without access to the fixture.
class PreloadWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_decoded.clear();
        // Manual reset: once opened, the gate stays open for later decodes until a test resets it.
        g_gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        g_atGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    void TearDown() override
    {
        // The gate has to open before Stop, which waits for the running decode. If an ASSERT left
        // the test while a decode was held there, Stop would otherwise block for good. The handles
        // are closed and the plug-in unloaded only after the worker has ended.
        SetEvent(g_gate);
        cache_.Stop();
        CloseHandle(g_gate);
        CloseHandle(g_atGate);
        lorva::UnloadArchivePlugin();
    }

    // Larger sizes are made by moving the end of the file, without writing data, so a file of 33
    // MiB is made quickly. The content does not matter, as the test decoders do not read it.
    std::wstring File(const std::wstring& name, uint64_t size = 1)
    {
        const std::wstring path = folder_.MakeFile(name);
        if (size > 1) {
            HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            LARGE_INTEGER end;
            end.QuadPart = static_cast<LONGLONG>(size);
            SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
            SetEndOfFile(file);
            CloseHandle(file);
        }
        return path;
    }

    bool Settled() { return WaitFor([&] { return cache_.Idle(); }); }
    // True once a decode is held at the gate. The time limit turns a worker that does not get
    // there into a failed test instead of a hang.
    bool AtGate() { return WaitForSingleObject(g_atGate, 10000) == WAIT_OBJECT_0; }

    t::TempFolder folder_;
    // Declared after folder_ and so destroyed before it, while the folder still exists.
    PreloadCache cache_{PreloadCache::Decoders{FileDecoder, MemoryDecoder}};
};

TEST(PreloadRequestTest, NeighboursAskedFor)
{
    // The order is the next item, the previous one, then the one after next. Looping wraps the
    // first two but not the third: at 3 of 5 the result is 4 and 2, without 0. With two items in a
    // loop, next and previous are the same, and the index appears twice; the queue has to cope
    // with that.
    struct Case {
        size_t count, current;
        bool loop;
        std::vector<size_t> expected;
    } cases[] = {
        {0, 0, false, {}},       {1, 0, true, {}},          {2, 0, false, {1}},       {2, 1, false, {0}},
        {2, 0, true, {1, 1}},    {2, 1, true, {0, 0}},      {5, 4, true, {0, 3}},     {5, 4, false, {3}},
        {5, 0, true, {1, 4, 2}}, {5, 0, false, {1, 2}},     {5, 2, false, {3, 1, 4}}, {5, 3, true, {4, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::PreloadRequestIndices(c.count, c.current, c.loop), c.expected)
            << c.count << " items, at " << c.current << (c.loop ? ", looping" : "");
    }
}

TEST(PreloadCacheTest, SixMostRecentAreKeptAndALookupRefreshes)
{
    PreloadCache cache;
    // Seven pictures for six places: p0, the least recently used, drops out. The lookup then makes
    // p1 recent, so p2 is the oldest when p7 arrives.
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(cache.Insert(L"p" + std::to_wstring(i), Picture(4, 4)));
    }
    EXPECT_EQ(cache.Count(), 6u);
    EXPECT_FALSE(cache.Contains(L"p0"));
    EXPECT_TRUE(cache.Lookup(L"p1"));  // the oldest now moves to the front
    ASSERT_TRUE(cache.Insert(L"p7", Picture(4, 4)));
    EXPECT_TRUE(cache.Contains(L"p1"));
    EXPECT_FALSE(cache.Contains(L"p2"));
    EXPECT_EQ(cache.CachedBytes(), 6u * 64);
    // A lookup shares the picture; dropping it from the cache leaves the holder's copy alone.
    std::shared_ptr<DecodedImage> held = cache.Lookup(L"p7");
    // The cache and the caller share ownership, so a picture on screen outlives its removal here,
    // while its 64 bytes leave the total at once.
    cache.Remove(L"p7");
    EXPECT_FALSE(cache.Lookup(L"p7"));
    EXPECT_EQ(held->frames.size(), 1u);
    EXPECT_EQ(cache.CachedBytes(), 5u * 64);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.CachedBytes(), 0u);
}

TEST(PreloadCacheTest, WhatIsRefused)
{
    PreloadCache cache;
    auto streamed = Picture(4, 4);
    streamed->stream = std::make_shared<lorva::AnimStreamSession>();
    auto broken = Picture(4, 4);
    // One byte short of the 64 that a 4 × 4 frame needs.
    broken->frames[0].pixels.pop_back();
    struct Case {
        const char* what;
        std::shared_ptr<DecodedImage> image;
        bool kept;
    } cases[] = {
        {"nothing", nullptr, false},
        {"no frames", std::make_shared<DecodedImage>(), false},
        {"a streamed animation", streamed, false},
        {"a frame of the wrong size", broken, false},
        {"frames over 32 MiB together", Picture(2048, 1280, 4), false},  // 4 x 10 MiB
        {"exactly 32 MiB", Picture(4096, 2048), true},
        {"an animation within 32 MiB", Picture(64, 64, 8), true},
    };
    for (const Case& c : cases) {
        // The description doubles as the key, so no case replaces the picture of another. Widening
        // it character by character works because it is plain ASCII.
        EXPECT_EQ(cache.Insert(std::wstring(c.what, c.what + strlen(c.what)), c.image), c.kept) << c.what;
    }
}

TEST(PreloadCacheTest, AtMost128MiBOfPixels)
{
    PreloadCache cache;
    for (int i = 0; i < 5; ++i) {
        // 4096 * 1920 * 4 bytes are 30 MiB. Four of them make 120 MiB; the fifth would make 150,
        // so the oldest goes although fewer than six pictures are held.
        ASSERT_TRUE(cache.Insert(L"p" + std::to_wstring(i), Picture(4096, 1920)));  // 30 MiB each
    }
    EXPECT_EQ(cache.Count(), 4u);
    EXPECT_FALSE(cache.Contains(L"p0"));
    EXPECT_EQ(cache.CachedBytes(), 120 * kMiB);
    // The same path again replaces its picture and its bytes.
    ASSERT_TRUE(cache.Insert(L"p4", Picture(2, 2)));
    EXPECT_EQ(cache.Count(), 4u);
    // Three pictures of 30 MiB remain, plus 2 * 2 * 4 = 16 bytes for the new p4. Adding without
    // first subtracting the old p4 would give 120 MiB and 16 bytes.
    EXPECT_EQ(cache.CachedBytes(), 90 * kMiB + 16);
}

TEST_F(PreloadWorkerTest, DecodesTheQueueAndSkipsWhatItHas)
{
    const std::wstring a = File(L"a.png"), b = File(L"b.png"), c = File(L"c.png");
    // The empty path must not stop the worker from reaching the entry after it.
    cache_.Enqueue({a, b, L"", c});
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(cache_.Contains(a) && cache_.Contains(b) && cache_.Contains(c));
    EXPECT_EQ(Decodes(L"a.png") + Decodes(L"b.png") + Decodes(L"c.png"), 3);
    // Cached paths are not queued again; the same path twice in one request is decoded once.
    const std::wstring d = File(L"d.png");
    cache_.Enqueue({a, d, d});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Decodes(L"a.png"), 1);
    EXPECT_EQ(Decodes(L"d.png"), 1);
    EXPECT_EQ(cache_.Count(), 4u);
}

TEST_F(PreloadWorkerTest, LargeFilesAndLargePictures)
{
    // There are two separate limits of 32 MiB, both inclusive: one on the file, checked before
    // decoding, and one on the decoded pixels. A file of 20 MiB passes the first and fails the
    // second with 4096 * 2560 * 4 bytes, that is 40 MiB.
    const std::wstring large = File(L"large.jpg", 33 * kMiB);
    const std::wstring huge = File(L"huge.jpg", 20 * kMiB);  // decodes to 40 MiB of pixels
    const std::wstring fine = File(L"fine.jpg", 32 * kMiB);
    cache_.Enqueue({large, huge, fine});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Decodes(L"large.jpg"), 0);  // never decoded
    EXPECT_EQ(Decodes(L"huge.jpg"), 1);   // decoded, not kept
    EXPECT_FALSE(cache_.Contains(huge));
    EXPECT_TRUE(cache_.Contains(fine));
}

TEST_F(PreloadWorkerTest, FailuresLeaveNothingAndNothingThrownEndsTheWorker)
{
    const std::wstring failing = File(L"fail.png"), throwing = File(L"throw.png"), after = File(L"after.png");
    // The good file comes last on purpose: it is decoded only if the worker survives both the
    // failure and the exception before it.
    cache_.Enqueue({failing, throwing, after});
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(cache_.Contains(failing));
    EXPECT_FALSE(cache_.Contains(throwing));
    EXPECT_TRUE(cache_.Contains(after));
    // Tried again only when asked again.
    cache_.Enqueue({failing});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Decodes(L"fail.png"), 2);
    EXPECT_EQ(Decodes(L"missing.png"), 0);
    cache_.Enqueue({folder_.PathOf(L"missing.png")});  // attributes unreadable: still tried
    ASSERT_TRUE(Settled());
    // The test decoder does not open the file, so this count shows that the worker passed the path
    // on even though it could not learn the size.
    EXPECT_EQ(Decodes(L"missing.png"), 1);
}

TEST_F(PreloadWorkerTest, ADecodeRunningDuringRemoveOrClearStoresNothing)
{
    struct Case {
        // Runs on the test thread while the worker is held inside the decode. Removing any path
        // discards the running result, not just removing the path being decoded. A new request
        // replaces only what is still waiting, so the running decode is kept.
        const char* what;
        std::function<void(PreloadCache&, const std::wstring&)> meanwhile;
        bool stored;
    } cases[] = {
        {"nothing happens", [](PreloadCache&, const std::wstring&) {}, true},
        {"a saved rotation removes it", [](PreloadCache& c, const std::wstring& p) { c.Remove(p); }, false},
        {"another picture is removed", [](PreloadCache& c, const std::wstring&) { c.Remove(L"other"); }, false},
        {"another folder clears the cache", [](PreloadCache& c, const std::wstring&) { c.Clear(); }, false},
        {"a new request replaces the queue", [](PreloadCache& c, const std::wstring&) { c.Enqueue({L"x"}); }, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous round left both events set. They must be reset before the request, or the
        // worker could pass an open gate and AtGate would report the arrival of the round before.
        ResetEvent(g_gate);
        ResetEvent(g_atGate);
        // A new name for each round: the first case leaves its picture in the cache, and a cached
        // path would not be decoded again.
        const std::wstring gated = File(L"gate" + std::to_wstring(++n) + L".png");
        cache_.Enqueue({gated});
        // Without this wait the change could hit a job still in the queue, which is a different
        // case from a decode in progress.
        ASSERT_TRUE(AtGate());
        c.meanwhile(cache_, gated);
        SetEvent(g_gate);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(cache_.Contains(gated), c.stored);
    }
}

TEST_F(PreloadWorkerTest, StopWaitsForTheRunningDecodeAndKeepsNothing)
{
    const std::wstring gated = File(L"gate.png");
    cache_.Enqueue({gated, File(L"next.png")});
    ASSERT_TRUE(AtGate());
    // Stop blocks the test thread, so another thread has to open the gate.
    std::thread opener([] {
        Sleep(150);
        SetEvent(g_gate);
    });
    const ULONGLONG before = GetTickCount64();
    cache_.Stop();
    const ULONGLONG waited = GetTickCount64() - before;
    opener.join();
    // The bound is below the 150 ms of the sleep because the clock ticks coarsely and the opener
    // may already be sleeping when the measurement starts.
    EXPECT_GE(waited, 100u);  // it joined the worker, which was held at the gate
    EXPECT_EQ(cache_.Count(), 0u);
    // Still queued when Stop was called, so it is dropped, not decoded.
    EXPECT_EQ(Decodes(L"next.png"), 0);
    // A stopped cache starts again on the next request.
    cache_.Enqueue({File(L"again.png")});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(cache_.Count(), 1u);
}

t::ScriptedEntry Entry(const std::wstring& path, uint64_t size)
{
    t::ScriptedEntry entry;
    entry.path = path;
    entry.size = size;
    return entry;
}

TEST_F(PreloadWorkerTest, ArchiveEntriesByTheirListKeys)
{
    t::ScriptedArchive script;
    // The sizes double as identities: MemoryDecoder makes a picture whose side equals the number
    // of bytes it received, so a.png must come out 10 wide and A.png 20. Mixing up the two names
    // would show in the width.
    script.entries = {Entry(L"a.png", 10), Entry(L"A.png", 20), Entry(L"large.png", 33 * kMiB),
                      Entry(L"sub/c.png", 30)};
    ASSERT_TRUE(t::Bind(script));
    std::shared_ptr<lorva::arch::ArchiveSession> session;
    ASSERT_EQ(lorva::arch::OpenArchiveSession(L"C:\\x\\set.zip", nullptr, nullptr, session), 0);
    cache_.SetArchiveSession(session);
    std::vector<std::wstring> keys;
    // The keys are taken from the session itself, the same strings a file list would use, and not
    // put together by hand.
    for (const auto& entry : session->Entries()) {
        keys.push_back(entry.displayPath);
    }
    cache_.Enqueue(keys);
    ASSERT_TRUE(Settled());
    // Each entry under its own key with its own bytes, although two names differ only in case.
    for (const auto& entry : session->Entries()) {
        SCOPED_TRACE(std::string(entry.name.begin(), entry.name.end()));
        // Above the limit of 32 MiB, so this entry must be missing, and the checks on its picture
        // do not apply.
        if (entry.size > 32 * kMiB) {
            EXPECT_FALSE(cache_.Contains(entry.displayPath));
            continue;
        }
        auto picture = cache_.Lookup(entry.displayPath);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->frames[0].width, static_cast<int32_t>(entry.size));
        EXPECT_EQ(Decodes(entry.name), 1);  // the hint is the entry's inner name
    }
    EXPECT_EQ(t::Script().extracted.size(), 3u);  // the large entry was never extracted
    EXPECT_EQ(Decodes(L"large.png"), 0);
    // A key of another archive is not found in this one.
    cache_.Enqueue({L"C:\\x\\other.zip\x1F" L"a.png"});
    ASSERT_TRUE(Settled());
    EXPECT_EQ(t::Script().extracted.size(), 3u);
}

TEST_F(PreloadWorkerTest, AnExtractionCancelledByTheViewerDecodesNothing)
{
    t::ScriptedArchive script;
    script.entries = {Entry(L"first.png", 1 * kMiB), Entry(L"second.png", 100)};
    ASSERT_TRUE(t::Bind(script));
    std::shared_ptr<lorva::arch::ArchiveSession> session;
    ASSERT_EQ(lorva::arch::OpenArchiveSession(L"C:\\x\\set.zip", nullptr, nullptr, session), 0);
    cache_.SetArchiveSession(session);
    // The viewer moves to another entry while the worker extracts the first one.
    t::Script().beforeChunk = [&](uint32_t index, int chunk) {
        if (index == 0 && chunk == 2) {
            session->NextGeneration();
        }
    };
    cache_.Enqueue({session->Entries()[0].displayPath, session->Entries()[1].displayPath});
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(cache_.Contains(session->Entries()[0].displayPath));
    // Not even started: the worker must drop the partly extracted bytes instead of handing them to
    // the decoder.
    EXPECT_EQ(Decodes(L"first.png"), 0);
    EXPECT_TRUE(cache_.Contains(session->Entries()[1].displayPath));  // the next job reads the new generation
    cache_.SetArchiveSession(nullptr);
    // The worker is stopped before the hook is cleared, because it may call the hook while
    // extracting. The hook also refers to the local session, so it has to be gone before this test
    // returns.
    cache_.Stop();
    t::Script().beforeChunk = nullptr;
}

}  // namespace
