// Extracting entries against the scripted plug-in table: byte limits, the memory cache and its budget,
// the solid prefetch, cancellation through the generation, result codes, and temporary files.
#include <gtest/gtest.h>

#include <shlwapi.h>

#include <string>
#include <thread>
#include <vector>

#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/ArchiveSession.h"
#include "imaging/arch/ScriptedArchive.h"

namespace t = lorva::test;
using lorva::arch::ArchiveSession;
using lorva::arch::EntryBytes;

namespace {

// Typed as 64-bit so that products such as 300 * kMiB have the type of the session's byte limits
// and sizes, and comparisons with them mix no signs.
constexpr uint64_t kMiB = 1024 * 1024;
// A made-up window handle. Sessions in this fixture are opened without a prompt function, so it
// stands for an owner that is given but not asked anything.
const HWND kOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));

// Sets only path and size. A test that needs an encrypted entry, an unknown size or a different
// written length changes those fields afterwards.
t::ScriptedEntry Entry(const std::wstring& path, uint64_t size)
{
    t::ScriptedEntry entry;
    entry.path = path;
    entry.size = size;
    return entry;
}

// Entries named p00.png, p01.png, ... of the given sizes (so their positions are their indices).
std::vector<t::ScriptedEntry> Numbered(const std::vector<uint64_t>& sizes)
{
    std::vector<t::ScriptedEntry> entries;
    for (size_t i = 0; i < sizes.size(); ++i) {
        wchar_t name[16];
        // The padding makes name order equal creation order, which matters because the session
        // sorts its list. "p00.png" takes 8 of the 16 characters with its terminator.
        swprintf(name, 16, L"p%02zu.png", i);
        entries.push_back(Entry(name, sizes[i]));
    }
    return entries;
}

// Holds one session and the last extracted buffer for a test. The plug-in's side of each call is
// read back through t::Script(), so a test can tell a cache hit from a real extraction by counting
// the recorded calls.
class ArchiveExtractTest : public ::testing::Test {
protected:
    // The session goes first, because closing it calls the plug-in's close function and the table
    // should still be bound then.
    void TearDown() override
    {
        session_.reset();
        lorva::UnloadArchivePlugin();
    }

    // Binding starts a new record of calls, so counts read after this refer to the new session
    // alone. The entries come from the script; no file has to exist at the path.
    ArchiveSession& Open(const t::ScriptedArchive& script)
    {
        EXPECT_TRUE(t::Bind(script));
        // Neither an owner nor a prompt function is given, so an encrypted entry fails here
        // instead of asking for a password.
        EXPECT_EQ(lorva::arch::OpenArchiveSession(L"C:\\x\\set.7z", nullptr, nullptr, session_), 0);
        return *session_;
    }

    // Extracts and returns the status; `bytes` gets the buffer.
    int Extract(size_t position, uint64_t maxBytes = 0, uint64_t generation = 0)
    {
        // Starts at a value that is no result code used here, so a call that forgets to write the
        // status shows up.
        int status = -1;
        // A limit of 0 asks for the session's default and a generation of 0 makes the call
        // impossible to cancel. Prompting is switched off for every extraction made through this
        // helper.
        const bool ok = session_->ExtractToMemory(position, bytes_, generation, false, nullptr, &status, maxBytes);
        // Checks on each call that the returned flag and the status agree: true goes with 0 and
        // nothing else.
        EXPECT_EQ(ok, status == 0);
        return status;
    }

    // Compares a sample of the buffer with the bytes the script generates for this entry index. A
    // null buffer fails. The length is not compared, so a test that cares about it checks size()
    // itself.
    static bool ContentIsScripted(const EntryBytes& bytes, uint32_t index)
    {
        if (!bytes) {
            return false;
        }
        // Sampling keeps checks of large buffers quick: 100 KiB takes 26 comparisons, while a
        // 1000-byte entry is checked at offset 0 only. The odd step makes the samples fall at
        // changing offsets within power-of-two blocks.
        for (size_t i = 0; i < bytes->size(); i += 4093) {
            if ((*bytes)[i] != t::ScriptedByte(index, i)) {
                return false;
            }
        }
        return true;
    }

    // Setting this to null closes the session, provided no test holds another reference.
    std::shared_ptr<ArchiveSession> session_;
    // Keeps the last result alive until the next extraction replaces it, even if the cache has
    // dropped that entry.
    EntryBytes bytes_;
};

// A limit of 0 or one above 256 MiB reaches the plug-in as 256 MiB, and a smaller one unchanged.
// When the listed size is already over the limit, as with 40 MiB against 32 MiB, the result is 7
// and the plug-in is not called.
TEST_F(ArchiveExtractTest, LimitsPassedToThePluginAndRefusedBeforeIt)
{
    t::ScriptedArchive script;
    script.entries = Numbered({1000, 40 * kMiB, 300 * kMiB});
    Open(script);
    struct Case {
        const char* what;
        size_t position;
        uint64_t maxBytes;
        int status;
        bool called;
        // The limit the plug-in was given; it has no meaning for cases where no call is expected.
        uint64_t limitSeen;
    } cases[] = {
        {"default", 0, 0, 0, true, 256 * kMiB},
        {"above the maximum", 0, 512 * kMiB, 0, true, 256 * kMiB},
        {"thumbnail limit", 0, 32 * kMiB, 0, true, 32 * kMiB},
        {"known size over a caller's limit", 1, 32 * kMiB, 7, false, 0},
        {"known size over 256 MiB", 2, 0, 7, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the previous session before Open binds the next script, so its close call is not
        // counted in the new record.
        session_ = nullptr;
        Open(script);
        EXPECT_EQ(Extract(c.position, c.maxBytes), c.status);
        // Must stop the test on failure, since the next lines read the first recorded limit.
        ASSERT_EQ(t::Script().extracted.size(), c.called ? 1u : 0u);
        if (c.called) {
            EXPECT_EQ(t::Script().extractLimits[0], c.limitSeen);
            EXPECT_TRUE(ContentIsScripted(bytes_, static_cast<uint32_t>(c.position)));
        }
    }
}

// Covers the second place where a limit has to be applied. With an unknown size nothing can be
// refused beforehand, so the buffer enters the cache under the 256 MiB default and a later,
// stricter caller finds it there.
TEST_F(ArchiveExtractTest, ACachedBufferOverTheCallersLimitIsRefusedToo)
{
    t::ScriptedArchive script;
    script.entries = Numbered({0});
    script.entries[0].sizeKnown = false;  // the size is learnt only by extracting
    // The number of bytes the plug-in writes, as opposed to the size it lists.
    script.entries[0].bytes = static_cast<int64_t>(40 * kMiB);
    Open(script);
    ASSERT_EQ(Extract(0), 0);
    EXPECT_EQ(bytes_->size(), 40 * kMiB);
    EXPECT_EQ(session_->CachedBytes(), 40 * kMiB);
    EXPECT_EQ(Extract(0, 32 * kMiB), 7);
    // A refusal also clears the caller's buffer, which still held the 40 MiB from the first
    // extraction.
    EXPECT_FALSE(bytes_);
    EXPECT_EQ(t::Script().extracted.size(), 1u);  // refused from the cache, without a plug-in call
    // The refusal did not evict the entry: a caller with the default limit is still served without
    // a second plug-in call.
    EXPECT_EQ(Extract(0), 0);
    EXPECT_EQ(t::Script().extracted.size(), 1u);
}

// The cache is bounded by bytes. One buffer of 70 MiB stays and two, 140 MiB together, do not, so
// adding the second pushes out the first. A buffer of 130 MiB is handed to the caller but not
// kept.
TEST_F(ArchiveExtractTest, MemoryCacheBudget)
{
    t::ScriptedArchive script;
    script.entries = Numbered({130 * kMiB, 70 * kMiB, 70 * kMiB, 1000});
    Open(script);
    // Too large for the cache: extracted every time.
    ASSERT_EQ(Extract(0), 0);
    EXPECT_EQ(session_->CachedCount(), 0u);
    ASSERT_EQ(Extract(0), 0);
    EXPECT_EQ(t::Script().extracted.size(), 2u);
    // Entry 0 was not cached, so this drops the last reference to its 130 MiB before more large
    // buffers are made.
    bytes_.reset();
    // Two of 70 MiB: only the later one stays.
    ASSERT_EQ(Extract(1), 0);
    ASSERT_EQ(Extract(2), 0);
    EXPECT_EQ(session_->CachedCount(), 1u);
    EXPECT_EQ(session_->CachedBytes(), 70 * kMiB);
    // Four calls by now: two for entry 0 and one each for entries 1 and 2. The checks below count
    // from here, so a hit leaves the number alone and a miss adds one.
    const size_t calls = t::Script().extracted.size();
    ASSERT_EQ(Extract(2), 0);
    EXPECT_EQ(t::Script().extracted.size(), calls);
    ASSERT_EQ(Extract(1), 0);
    EXPECT_EQ(t::Script().extracted.size(), calls + 1);
    // A buffer handed out outlives its cache node.
    EntryBytes kept = bytes_;
    // This also overwrites bytes_, so afterwards only `kept` holds the buffer of entry 1.
    ASSERT_EQ(Extract(2), 0);  // evicts entry 1 again
    EXPECT_EQ(kept->size(), 70 * kMiB);
    EXPECT_TRUE(ContentIsScripted(kept, 1));
}

// The order from newest to oldest runs 0, then 1 0, then 0 1 after the hit. Adding entry 2 drops
// the last one and leaves 2 0, which is 100 MiB. Without the reordering on a hit, entry 0 would
// have gone instead.
TEST_F(ArchiveExtractTest, LeastRecentlyUsedGoesFirst)
{
    t::ScriptedArchive script;
    script.entries = Numbered({50 * kMiB, 50 * kMiB, 50 * kMiB});
    Open(script);
    ASSERT_EQ(Extract(0), 0);
    ASSERT_EQ(Extract(1), 0);
    ASSERT_EQ(Extract(0), 0);  // a hit moves entry 0 to the front
    ASSERT_EQ(Extract(2), 0);  // 150 MiB: entry 1, the least recently used, goes
    // Asks the cache directly, because calling Extract would bring a missing entry back and hide
    // the eviction.
    EXPECT_TRUE(session_->LookupCachedEntry(0));
    EXPECT_FALSE(session_->LookupCachedEntry(1));
    EXPECT_TRUE(session_->LookupCachedEntry(2));
}

// In a solid archive a request for one entry may become a single batch call that also fetches
// later entries of the same block. The table fixes who joins: at most 16 entries and 64 MiB
// together, known sizes only apart from the requested entry, and no pass at all under a caller's
// limit of 32 MiB.
TEST_F(ArchiveExtractTest, SolidPrefetchFillsTheCacheFromOnePass)
{
    struct Case {
        const char* what;
        std::vector<uint64_t> sizes;
        std::vector<int> unknownSize;  // positions without a known size
        std::vector<int> otherBlock;   // positions in block 2 (the rest in block 1)
        uint64_t maxBytes;
        // Archive indices in the order they are handed to the plug-in, the requested entry first.
        // When empty, one ordinary extraction of entry 0 is expected instead.
        std::vector<int32_t> batch;    // expected pass (empty: none)
    };
    // Small enough that sixteen of them, about 1.6 MiB, stay far below the byte limit, so in the
    // first case the count alone ends the pass.
    const uint64_t small = 100 * 1024;
    std::vector<uint64_t> twenty(20, small);
    // Two kinds of oversize differ. A follower that alone exceeds 64 MiB is passed over and the
    // search goes on. One that only overruns the running total ends the pass: 20 + 20 + 20 is 60
    // MiB, the fourth would make 80, and the small entry after it is not taken although it would
    // fit.
    const Case cases[] = {
        {"up to 16 entries", twenty, {}, {}, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"thumbnails never prefetch", twenty, {}, {}, 32 * kMiB, {}},
        {"64 MiB per pass", {20 * kMiB, 20 * kMiB, 20 * kMiB, 20 * kMiB, small}, {}, {}, 0, {0, 1, 2}},
        {"followers over 64 MiB and of another block skipped", {small, 65 * kMiB, small, small}, {}, {2}, 0, {0, 3}},
        {"followers of unknown size skipped", {small, small, small}, {1}, {}, 0, {0, 2}},
        {"an unknown-size request still leads", {small, small}, {0}, {}, 0, {0, 1}},
        {"a lone entry makes no pass", {small, 65 * kMiB}, {}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t::ScriptedArchive script;
        script.solid = 1;
        script.entries = Numbered(c.sizes);
        // Everything starts in block 1; the loops below then change single positions for the case
        // at hand.
        for (auto& entry : script.entries) {
            entry.blockKnown = true;
            entry.block = 1;
        }
        for (int p : c.unknownSize) {
            script.entries[p].sizeKnown = false;
            // The plug-in still writes the full length. Only the listing hides it.
            script.entries[p].bytes = static_cast<int64_t>(c.sizes[p]);
        }
        for (int p : c.otherBlock) {
            script.entries[p].block = 2;
        }
        session_ = nullptr;
        Open(script);
        ASSERT_EQ(Extract(0, c.maxBytes), 0);
        EXPECT_TRUE(ContentIsScripted(bytes_, 0));
        if (c.batch.empty()) {
            EXPECT_TRUE(t::Script().batches.empty());
            // Exactly one single-entry call, for the requested entry, with no followers.
            EXPECT_EQ(t::Script().extracted, std::vector<uint32_t>{0});
            continue;
        }
        ASSERT_EQ(t::Script().batches.size(), 1u);
        EXPECT_EQ(t::Script().batches[0], c.batch);
        // The pass carries its own limit of 64 MiB, not the 256 MiB a single extraction gets by
        // default.
        EXPECT_EQ(t::Script().batchLimits[0], 64 * kMiB);
        // The requested entry was delivered by the batch itself and not fetched separately.
        EXPECT_TRUE(t::Script().extracted.empty());
        EXPECT_EQ(session_->CachedCount(), c.batch.size());
        // Every prefetched entry is served from the cache with its own bytes.
        for (int32_t index : c.batch) {
            ASSERT_EQ(Extract(static_cast<size_t>(index)), 0);
            EXPECT_TRUE(ContentIsScripted(bytes_, static_cast<uint32_t>(index)));
        }
        // Both counts are unchanged after reading the whole batch back, which proves that the loop
        // above was served from memory.
        EXPECT_EQ(t::Script().batches.size(), 1u);
        EXPECT_TRUE(t::Script().extracted.empty());
    }
}

// The script's solid flag is left at its default. Only the requested entry is cached; its
// neighbours are neither fetched nor stored.
TEST_F(ArchiveExtractTest, ANonSolidArchiveExtractsOneEntryAtATime)
{
    t::ScriptedArchive script;
    script.entries = Numbered({1000, 1000, 1000});
    Open(script);
    ASSERT_EQ(Extract(0), 0);
    EXPECT_TRUE(t::Script().batches.empty());
    EXPECT_EQ(session_->CachedCount(), 1u);
}

// A caller notes the generation when it starts and passes it along. If the session has moved on by
// the time of the extraction, the result is 8 before the plug-in is reached, while the current
// generation still works.
TEST_F(ArchiveExtractTest, AMovedGenerationCancelsWithoutAPluginCall)
{
    t::ScriptedArchive script;
    script.entries = Numbered({1000});
    Open(script);
    const uint64_t started = session_->Generation();
    session_->NextGeneration();
    EXPECT_EQ(Extract(0, 0, started), 8);
    EXPECT_TRUE(t::Script().extracted.empty());
    EXPECT_EQ(Extract(0, 0, session_->Generation()), 0);
}

// The generation is also checked while data arrives, both for a single entry and for a prefetch
// pass. Both must give 8 and leave nothing half-filled in the cache.
TEST_F(ArchiveExtractTest, AMovedGenerationStopsARunningExtractionAtItsNextChunk)
{
    for (uint32_t solid : {0u, 1u}) {
        SCOPED_TRACE(solid ? "prefetch pass" : "single entry");
        t::ScriptedArchive script;
        script.solid = solid;
        script.entries = Numbered({1 * kMiB, 1 * kMiB});
        session_ = nullptr;
        Open(script);
        int chunks = 0;
        const uint64_t started = session_->Generation();
        // Runs before each chunk, counted from 0. The move happens before chunk 3, so the write of
        // that same chunk is refused, chunk 4 does not begin and the count ends at 4.
        t::Script().beforeChunk = [&](uint32_t, int chunk) {
            ++chunks;
            if (chunk == 3) {
                session_->NextGeneration();  // the viewer wants another entry
            }
        };
        EXPECT_EQ(Extract(0, 0, started), 8);
        EXPECT_EQ(chunks, 4);  // the write after the move was refused
        EXPECT_EQ(session_->CachedCount(), 0u);
        // Removed before the next extraction, which would otherwise trigger it again. It also
        // refers to `chunks`, which lives for one round of the loop only.
        t::Script().beforeChunk = nullptr;
        // Not cancellable (generation 0): runs to the end whatever happens.
        EXPECT_EQ(Extract(0), 0);
    }
}

// Two threads use one session. The worker is held inside the plug-in while the viewer asks for
// another entry; moving the generation makes the worker give way, and the viewer's call waits for
// it instead of running beside it.
TEST_F(ArchiveExtractTest, TheLockMakesAWorkerAndTheViewerTakeTurns)
{
    t::ScriptedArchive script;
    script.entries = Numbered({8 * kMiB, 1000});
    Open(script);
    // Manual reset and initially unset: once the worker has signalled, the event stays set however
    // late the main thread starts waiting.
    HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    t::Script().beforeChunk = [&](uint32_t index, int chunk) {
        if (index == 0 && chunk == 0) {
            SetEvent(inside);
        }
        Sleep(index == 0 ? 2 : 0);  // a long extraction on the worker
    };
    int workerStatus = -1;
    std::thread worker([&] {
        EntryBytes bytes;
        // The generation is read before the plug-in is entered, hence before the event is set and
        // before the main thread moves it. The worker therefore starts with the old value. It uses
        // a local buffer, as bytes_ belongs to the test's thread.
        session_->ExtractToMemory(0, bytes, session_->Generation(), false, nullptr, &workerStatus);
    });
    // After this the worker is known to be inside the extraction of entry 0, so the next call
    // really meets a busy session.
    ASSERT_EQ(WaitForSingleObject(inside, 10000), WAIT_OBJECT_0);
    session_->NextGeneration();  // the viewer moves on before it extracts
    EntryBytes mine;
    int status = -1;
    // Generation 0 keeps this request from being cancelled; it returns once the worker has left
    // and its own entry is done.
    EXPECT_TRUE(session_->ExtractToMemory(1, mine, 0, true, nullptr, &status));
    // Needed before workerStatus is read and before the event, which the hook uses on the worker's
    // thread, is closed.
    worker.join();
    CloseHandle(inside);
    EXPECT_EQ(workerStatus, 8);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(t::Script().extracted.size(), 2u);
    // The recorded order shows that the worker's call came first and the viewer's second.
    EXPECT_EQ(t::Script().extracted[1], 1u);
}

// Result 1 covers both a position past the end and a missing plug-in; 4 is given when the plug-in
// claims success but delivers no bytes.
TEST_F(ArchiveExtractTest, ResultCodes)
{
    t::ScriptedArchive script;
    script.entries = Numbered({1000, 1000});
    script.entries[1].bytes = 0;  // the plug-in reports success with nothing written
    Open(script);
    // With two entries, 2 is the first position out of range.
    EXPECT_EQ(Extract(2), 1);
    EXPECT_EQ(Extract(1), 4);
    EXPECT_FALSE(bytes_);
    lorva::UnloadArchivePlugin();
    // The session outlives the unbinding and has to notice it. Entry 0 was not extracted earlier,
    // so the cache cannot answer in its place.
    EXPECT_EQ(Extract(0), 1);  // no plug-in
    // A null status is allowed.
    EXPECT_FALSE(session_->ExtractToMemory(0, bytes_, 0, false, nullptr, nullptr));
}

std::wstring Expected(const std::wstring& folder, const wchar_t* name)
{
    return folder + L"\\" + name;
}

// Follows one temporary folder through its life: named after the process, filled on request,
// reused while a file is present, refilled when one is missing, and removed with the session.
TEST_F(ArchiveExtractTest, TemporaryFiles)
{
    t::ScriptedArchive script;
    // Already in name order, so positions and archive indices agree.
    script.entries = {Entry(L"a_big.gif", 200000), Entry(L"b_still.png", 10), Entry(L"c_anim.WEBP", 300000)};
    Open(script);
    std::wstring path;
    int status = -1;
    ASSERT_TRUE(session_->ExtractToTempFile(0, kOwner, path, &status));
    EXPECT_EQ(status, 0);
    const std::wstring folder = session_->TempFolder();
    wchar_t expectedName[64];
    swprintf(expectedName, 64, L"view_%lu_", static_cast<unsigned long>(GetCurrentProcessId()));
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(std::wstring(PathFindFileNameW(folder.c_str())).rfind(expectedName, 0), 0u) << folder;
    EXPECT_NE(folder.find(L"\\Lorva\\view_"), std::wstring::npos) << folder;
    // The file name is built from the position and the extension; the entry's own name "a_big"
    // does not appear in it.
    EXPECT_EQ(path, Expected(folder, L"entry_0.gif"));
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_EQ(data.nFileSizeLow, 200000u);
    EXPECT_EQ(t::Script().extractLimits.back(), 0u);  // no byte limit for files

    // Once per session while the file exists.
    std::wstring again;
    ASSERT_TRUE(session_->ExtractToTempFile(0, kOwner, again, &status));
    EXPECT_EQ(again, path);
    EXPECT_EQ(t::Script().extracted.size(), 1u);
    // Removes the file behind the session's back. The next request has to look at the disk and
    // extract again instead of returning a path to nothing.
    ASSERT_TRUE(DeleteFileW(path.c_str()));
    ASSERT_TRUE(session_->ExtractToTempFile(0, kOwner, again, &status));
    EXPECT_EQ(t::Script().extracted.size(), 2u);

    // Each entry keeps its position and extension; all share the folder.
    ASSERT_TRUE(session_->ExtractToTempFile(2, nullptr, path, &status));
    // The extension keeps its letter case.
    EXPECT_EQ(path, Expected(folder, L"entry_2.WEBP"));

    // Closing the session deletes the folder.
    session_.reset();
    // The folder still contained two extracted files, so its contents must go with it. The path
    // was copied earlier because the session can no longer be asked.
    EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

// An encrypted entry without an owner fails with 6. The caller's path is emptied, and no partly
// written file stays in the folder, which itself exists by then.
TEST_F(ArchiveExtractTest, AFailedTemporaryExtractionLeavesNoFile)
{
    t::ScriptedArchive script;
    t::ScriptedEntry locked = Entry(L"locked.gif", 300000);
    locked.encrypted = true;
    script.entries = {locked};
    Open(script);
    // A non-empty start value shows that a failure clears the path and does not merely leave it
    // alone.
    std::wstring path = L"unchanged";
    int status = -1;
    EXPECT_FALSE(session_->ExtractToTempFile(0, nullptr, path, &status));
    EXPECT_EQ(status, 6);
    EXPECT_EQ(path, L"");
    const std::wstring folder = session_->TempFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(GetFileAttributesW((folder + L"\\entry_0.gif").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_FALSE(session_->ExtractToTempFile(3, nullptr, path, &status));
    EXPECT_EQ(status, 1);
}

// Two sessions open at once in the same process must not share a folder, or closing one would
// delete the other's files.
TEST_F(ArchiveExtractTest, EachSessionHasItsOwnFolderCountedUp)
{
    t::ScriptedArchive script;
    script.entries = {Entry(L"a.gif", 10)};
    Open(script);
    std::wstring first, second;
    int status = -1;
    ASSERT_TRUE(session_->ExtractToTempFile(0, nullptr, first, &status));
    std::shared_ptr<ArchiveSession> other;
    ASSERT_EQ(lorva::arch::OpenArchiveSession(L"C:\\x\\other.7z", nullptr, nullptr, other), 0);
    ASSERT_TRUE(other->ExtractToTempFile(0, nullptr, second, &status));
    const std::wstring firstFolder = session_->TempFolder();
    const std::wstring secondFolder = other->TempFolder();
    EXPECT_NE(firstFolder, secondFolder);
    // Reads the number after the last underscore, so a folder ending in "_7" gives 7. The process
    // id before it is ignored.
    const auto serial = [](const std::wstring& folder) {
        return std::stoull(folder.substr(folder.find_last_of(L'_') + 1));
    };
    EXPECT_EQ(serial(secondFolder), serial(firstFolder) + 1);
    other.reset();
    EXPECT_EQ(GetFileAttributesW(secondFolder.c_str()), INVALID_FILE_ATTRIBUTES);
    // Closing the second session left the folder of the first in place; that one goes when
    // TearDown releases session_.
    EXPECT_NE(GetFileAttributesW(firstFolder.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
