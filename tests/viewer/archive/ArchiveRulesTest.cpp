// The archive concern's rules: which entries are streamed from a temporary file, and the guard that
// holds back requests arriving while an archive call (and its password prompt) runs.
#include <gtest/gtest.h>

#include "viewer/archive/ArchiveCallGuard.h"
#include "viewer/archive/EntryLoadRule.h"

namespace {

// 64-bit, so the products in the table are computed without overflow.
constexpr uint64_t kMiB = 1024 * 1024;

TEST(EntryLoadRuleTest, LargeAnimationsGoToATemporaryFile)
{
    // The limit is exclusive: exactly 64 MiB stays in memory, one byte more is streamed. The
    // extension is compared without case, an unknown size does not stream, and a name that is just
    // "gif" has no extension.
    struct Case {
        const wchar_t* name;
        bool sizeKnown;
        uint64_t size;
        bool streams;
    } cases[] = {
        {L"big.gif", true, 64 * kMiB + 1, true},  {L"big.GIF", true, 70 * kMiB, true},
        {L"a/b.apng", true, 70 * kMiB, true},      {L"big.png", true, 70 * kMiB, true},
        {L"big.webp", true, 70 * kMiB, true},      {L"big.gif", true, 64 * kMiB, false},
        {L"big.gif", false, 0, false},             {L"photo.jpg", true, 70 * kMiB, false},
        {L"scan.tif", true, 200 * kMiB, false},    {L"gif", true, 70 * kMiB, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lorva::EntryStreamsFromTempFile(c.name, c.sizeKnown, c.size), c.streams)
            << std::string(c.name, c.name + wcslen(c.name)) << " " << c.size;
    }
}

// Scopes nest, and only the end of the outermost one makes deferred requests ready. Until then
// they are merely stored.
TEST(ArchiveCallGuardTest, RequestsWaitUntilTheOutermostCallEnds)
{
    lorva::ArchiveCallGuard guard;
    EXPECT_FALSE(guard.Active());
    EXPECT_FALSE(guard.ReadyToRun());
    {
        lorva::ArchiveCallGuard::Scope outer(guard);
        {
            lorva::ArchiveCallGuard::Scope inner(guard);
            guard.DeferOpen(L"C:\\first.zip");
            guard.DeferOpen(L"C:\\second.zip");  // the later hand-over wins
            EXPECT_TRUE(guard.Active());
        }
        EXPECT_TRUE(guard.Active());
        EXPECT_FALSE(guard.ReadyToRun());
        guard.DeferClose();
    }
    EXPECT_FALSE(guard.Active());
    EXPECT_TRUE(guard.ReadyToRun());
    // Taking a request also removes it, so the second call finds nothing.
    EXPECT_TRUE(guard.TakeClose());
    EXPECT_FALSE(guard.TakeClose());
    EXPECT_EQ(guard.TakeOpen(), std::optional<std::wstring>(L"C:\\second.zip"));
    EXPECT_EQ(guard.TakeOpen(), std::nullopt);
    // Ready means that something is still waiting; with both requests taken the guard is idle
    // again.
    EXPECT_FALSE(guard.ReadyToRun());
}

TEST(ArchiveCallGuardTest, TheWindowIsToldOnceTheOutermostCallEnds)
{
    // A message-only window of a system class receives posted messages without being shown or
    // needing a class of its own.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    // Counts by removing, so each call sees only notices posted since the one before.
    const auto notices = [&] {
        int count = 0;
        MSG message;
        while (PeekMessageW(&message, window, lorva::kMsgArchiveRequestsWaiting, lorva::kMsgArchiveRequestsWaiting,
                            PM_REMOVE)) {
            ++count;
        }
        return count;
    };
    lorva::ArchiveCallGuard guard;
    guard.SetNotifyWindow(window);
    {
        lorva::ArchiveCallGuard::Scope call(guard);
    }
    EXPECT_EQ(notices(), 0);  // nothing waited
    {
        lorva::ArchiveCallGuard::Scope outer(guard);
        {
            lorva::ArchiveCallGuard::Scope inner(guard);
            guard.DeferClose();
        }
        // The request was made in the inner scope, but its end must not post while the outer call
        // still runs.
        EXPECT_EQ(notices(), 0);
    }
    // One notice for the whole nest, posted when the outer scope is left.
    EXPECT_EQ(notices(), 1);
    DestroyWindow(window);
}

}  // namespace
