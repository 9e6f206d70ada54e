/*
 * Checks the startup rules as plain calls: which path to open, when to look for a running viewer,
 * how a path is handed to it and which exit code the message loop gives. The hand-over tests feed
 * the sender's buffer to the receiver's parser, so both ends must agree on UTF-16 units and the
 * closing NUL. No process, mutex or window is created.
 */
#include "viewer/startup/StartupRules.h"

#include <gtest/gtest.h>

#include "framework/settings/Settings.h"

namespace {

using lorva::Settings;

TEST(StartPath, SecondArgumentTrimmedOfBlanksOthersIgnored)
{
    struct Case {
        std::vector<const wchar_t*> arguments;
        std::wstring expected;
    };
    const Case cases[] = {
        {{L"Lorva.exe"}, L""},
        {{L"Lorva.exe", L""}, L""},
        {{L"Lorva.exe", L" \t \r\n"}, L""},
        {{L"Lorva.exe", L"C:\\a.png"}, L"C:\\a.png"},
        {{L"Lorva.exe", L"C:\\a b.png\r\n"}, L"C:\\a b.png"},
        {{L"Lorva.exe", L"\t C:\\x.jpg "}, L"C:\\x.jpg"},
        {{L"Lorva.exe", L"first.png", L"second.png"}, L"first.png"},
        {{L"Lorva.exe", L" inner  space "}, L"inner  space"},
    };
    for (const Case& c : cases) {
        // The vector has no null pointer after its last element, unlike a real argv, so the
        // function must go by the count alone.
        EXPECT_EQ(lorva::StartPathFromArguments(static_cast<int>(c.arguments.size()), c.arguments.data()), c.expected)
            << testing::PrintToString(c.expected);
    }
    EXPECT_EQ(lorva::StartPathFromArguments(0, nullptr), L"");
}

TEST(StartPath, TrimRemovesOnlySpacesTabsAndLineEnds)
{
    EXPECT_EQ(lorva::TrimStartPath(L"\n\r\t x \t\r\n"), L"x");
    // Vertical tab and form feed stay, so the trimmed set is narrower than what iswspace accepts.
    EXPECT_EQ(lorva::TrimStartPath(L"\vx\f"), L"\vx\f");
    EXPECT_EQ(lorva::TrimStartPath(L""), L"");
}

TEST(SingleInstance, RunningViewerIsLookedForOnlyWithTheSettingOnAndTheMutexTaken)
{
    struct Case {
        bool singleInstance, mutexCreated;
        DWORD lastError;
        bool look;
    };
    // Creating a mutex that already exists still succeeds and returns a handle; just the last
    // error tells the two apart, hence the rows with mutexCreated true and ERROR_ALREADY_EXISTS.
    const Case cases[] = {
        {false, true, 0, false},
        {false, true, ERROR_ALREADY_EXISTS, false},
        {false, false, ERROR_ACCESS_DENIED, false},
        {true, true, 0, false},
        {true, true, ERROR_ALREADY_EXISTS, true},
        {true, false, ERROR_ACCESS_DENIED, true}, // a failed creation counts like an existing mutex
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ShouldLookForRunningViewer(c.singleInstance, c.mutexCreated, c.lastError), c.look)
            << c.singleInstance << c.mutexCreated << c.lastError;
    }
}

TEST(ReopenLast, LastFileOnlyReplacesAnEmptyStartPath)
{
    Settings s;
    s.reopenLast = true;
    s.lastFile = L"C:\\last.png";
    // The existence check is passed in, so the test does not depend on files on the disk.
    auto exists = [](const std::wstring& path) { return path == L"C:\\last.png"; };
    auto missing = [](const std::wstring&) { return false; };
    EXPECT_EQ(lorva::ApplyReopenLast(L"", s, exists), L"C:\\last.png");
    // A path that was asked for is kept even though the check would report it missing; the last
    // file does not step in.
    EXPECT_EQ(lorva::ApplyReopenLast(L"C:\\missing.png", s, exists), L"C:\\missing.png");
    EXPECT_EQ(lorva::ApplyReopenLast(L"", s, missing), L"");
    s.reopenLast = false;
    EXPECT_EQ(lorva::ApplyReopenLast(L"", s, exists), L"");
    s.reopenLast = true;
    s.lastFile.clear();
    EXPECT_EQ(lorva::ApplyReopenLast(L"", s, exists), L"");
}

// The record borrows the buffer, which must outlive it. The cast is needed because lpData is not a
// pointer to const.
COPYDATASTRUCT Record(const void* data, DWORD bytes)
{
    COPYDATASTRUCT record = {};
    record.dwData = 1;
    record.cbData = bytes;
    record.lpData = const_cast<void*>(data);
    return record;
}

TEST(HandOver, RecordIsThePathAndOneNul)
{
    const std::vector<wchar_t> data = lorva::BuildHandOverData(L"C:\\p.png");
    // Eight characters and the NUL make 9 units, so cbData below is 18 bytes.
    EXPECT_EQ(data.size(), 9u);
    EXPECT_EQ(data.back(), L'\0');
    const COPYDATASTRUCT record = Record(data.data(), static_cast<DWORD>(data.size() * 2));
    EXPECT_EQ(lorva::PathFromCopyData(&record), L"C:\\p.png");
}

TEST(HandOver, ReceiverAcceptsPayloadsWithAndWithoutTerminator)
{
    const wchar_t text[] = L"C:\\ab.png";
    struct Case {
        DWORD bytes;
        std::wstring expected;
    };
    // The text is 9 characters and a NUL, 20 bytes in all. With 5 bytes, 5 / 2 gives 2 whole
    // units, "C:".
    const Case cases[] = {
        {sizeof(text), L"C:\\ab.png"},     // with the NUL
        {sizeof(text) - 2, L"C:\\ab.png"}, // without it
        {5, L"C:"},                        // odd size: whole units only
        {1, L""},
        {0, L""},
    };
    for (const Case& c : cases) {
        const COPYDATASTRUCT record = Record(text, c.bytes);
        EXPECT_EQ(lorva::PathFromCopyData(&record), c.expected) << c.bytes;
    }
    // A null pointer gives an empty path even when the record claims 10 bytes.
    const COPYDATASTRUCT noData = Record(nullptr, 10);
    EXPECT_EQ(lorva::PathFromCopyData(&noData), L"");
    EXPECT_EQ(lorva::PathFromCopyData(nullptr), L"");
}

TEST(MessageLoop, ExitCodeIsQuitCodeOrOneOnFailure)
{
    // The first argument follows GetMessage: 0 after WM_QUIT, -1 on failure, where the quit code
    // is not used.
    EXPECT_EQ(lorva::ExitCodeFromLoop(0, 0), 0);
    EXPECT_EQ(lorva::ExitCodeFromLoop(0, 5), 5);
    EXPECT_EQ(lorva::ExitCodeFromLoop(-1, 0), 1);
}

} // namespace
