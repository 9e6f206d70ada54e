// Lorva.exe started as a user would: a fresh start, closing, the saved placement, the load-time
// corrections and the single-instance hand-over, observed from this process.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

// Runs the real program as child processes and judges it from outside, by its windows, its exit
// code and the values left under its registry key. A test seeds the key before a start, since the
// settings take effect at load, and reads it back only once that process has exited. The
// single-instance tests pair a running viewer, or a window of this process posing as one, with a
// second start. Key and window class name are shared with other Lorva processes, and some window
// counts span processes, so a viewer running alongside would upset them.
class ProgramStartTest : public ::testing::Test {
protected:
    // Cleared before as well as after, because values left by an interrupted run would change the
    // defaults that the tests expect.
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    // rcNormalPosition of the result is the restored rectangle, even while the window is minimised
    // or maximised, so it can be compared with the saved size.
    static WINDOWPLACEMENT PlacementOf(HWND window)
    {
        WINDOWPLACEMENT placement = {};
        // GetWindowPlacement requires the length to be set beforehand.
        placement.length = sizeof(placement);
        GetWindowPlacement(window, &placement);
        return placement;
    }

    // Waiting for the exit also orders the test: registry values read afterwards are those of a
    // finished process. A failed ASSERT here leaves only this helper, and the calling test goes
    // on.
    static void ExpectClosesWithZero(t::LorvaProcess& process)
    {
        ASSERT_TRUE(process.Close());
        EXPECT_EQ(process.WaitForExit(), std::optional<DWORD>(0));
    }
};

TEST_F(ProgramStartTest, FreshStartShowsOneViewerWindowAndSavesItsPlacementOnClose)
{
    t::LorvaProcess viewer;
    ASSERT_TRUE(viewer.Start());
    HWND window = viewer.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(viewer.WaitForTitle(window, L"Lorva"));
    EXPECT_EQ(viewer.Windows().size(), 1u);
    EXPECT_TRUE(IsWindowVisible(window));
    const RECT normal = PlacementOf(window).rcNormalPosition;
    EXPECT_EQ(normal.right - normal.left, 1100);
    EXPECT_EQ(normal.bottom - normal.top, 760);

    ExpectClosesWithZero(viewer);
    // The cast keeps the bits of a negative coordinate, as on a monitor left of the primary one:
    // -8 is compared as 4294967288.
    EXPECT_EQ(t::ReadDwordValue(L"winX"), std::optional<DWORD>(static_cast<DWORD>(normal.left)));
    EXPECT_EQ(t::ReadDwordValue(L"winY"), std::optional<DWORD>(static_cast<DWORD>(normal.top)));
    EXPECT_EQ(t::ReadDwordValue(L"winW"), std::optional<DWORD>(1100));
    EXPECT_EQ(t::ReadDwordValue(L"winH"), std::optional<DWORD>(760));
    EXPECT_EQ(t::ReadDwordValue(L"winMaximized"), std::optional<DWORD>(0));
    // The whole record is written, the flag that only its own setter writes excepted.
    EXPECT_EQ(t::ReadStringValue(L"language"), std::wstring(L"en.ini"));
    // Checks that the value is absent, which a stored 0 would not satisfy.
    EXPECT_FALSE(t::ReadValue(L"backgroundScreenTools").has_value());
}

TEST_F(ProgramStartTest, ExitCommandEndsTheProgramWithZero)
{
    t::LorvaProcess viewer;
    ASSERT_TRUE(viewer.Start());
    HWND window = viewer.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // Posted rather than sent, so this process does not wait inside the command that ends the
    // viewer.
    viewer.Post(window, WM_COMMAND, 40003, 0);
    EXPECT_EQ(viewer.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(ProgramStartTest, SavedPlacementIsRestoredAndAZeroWidthIsNot)
{
    t::WriteDwordValue(L"winX", 120);
    t::WriteDwordValue(L"winY", 90);
    t::WriteDwordValue(L"winW", 640);
    t::WriteDwordValue(L"winH", 480);
    {
        t::LorvaProcess viewer;
        ASSERT_TRUE(viewer.Start());
        HWND window = viewer.WaitForWindow();
        ASSERT_NE(window, nullptr);
        const RECT normal = PlacementOf(window).rcNormalPosition;
        EXPECT_EQ(normal.left, 120);
        EXPECT_EQ(normal.top, 90);
        EXPECT_EQ(normal.right - normal.left, 640);
        EXPECT_EQ(normal.bottom - normal.top, 480);
        ExpectClosesWithZero(viewer);
    }

    // Only the width changes; the other three values are still in the key. The expected size below
    // is 1100 x 760, so a zero width discards the stored height of 480 too.
    t::WriteDwordValue(L"winW", 0);
    {
        t::LorvaProcess viewer;
        ASSERT_TRUE(viewer.Start());
        HWND window = viewer.WaitForWindow();
        ASSERT_NE(window, nullptr);
        const RECT normal = PlacementOf(window).rcNormalPosition;
        EXPECT_EQ(normal.right - normal.left, 1100);
        EXPECT_EQ(normal.bottom - normal.top, 760);
        ExpectClosesWithZero(viewer);
    }
}

TEST_F(ProgramStartTest, SavedMaximisedStartsMaximisedUnlessStartedMinimised)
{
    t::WriteDwordValue(L"winMaximized", 1);
    {
        t::LorvaProcess viewer;
        ASSERT_TRUE(viewer.Start());
        HWND window = viewer.WaitForWindow();
        ASSERT_NE(window, nullptr);
        // Polled because the window can be found before it has reached its maximised state.
        EXPECT_TRUE(t::PollUntil([&] { return IsZoomed(window) != FALSE; }));
        ExpectClosesWithZero(viewer);
        EXPECT_EQ(t::ReadDwordValue(L"winMaximized"), std::optional<DWORD>(1));
    }
    {
        t::LorvaProcess viewer;
        // winMaximized is still 1 from the run above, so this start sets the requested show state
        // against the stored flag, and the request must win.
        ASSERT_TRUE(viewer.Start(L"", L"", SW_SHOWMINNOACTIVE));
        HWND window = viewer.WaitForWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(t::PollUntil([&] { return IsIconic(window) != FALSE; }));
        EXPECT_FALSE(IsZoomed(window));
        ExpectClosesWithZero(viewer);
    }
}

TEST_F(ProgramStartTest, OutOfRangeValuesAreCorrectedAtLoadAndSavedCorrected)
{
    // Corrections do not all land near the bad value: maxZoom goes from 100 to 64 and jpegQuality
    // from 0 to 1, but recordFps falls from 61 to 15 and recordDurationSeconds from 90000 to 0.
    t::WriteDwordValue(L"maxZoom", 100);
    t::WriteDwordValue(L"jpegQuality", 0);
    t::WriteDwordValue(L"recordFps", 61);
    // Stored as 0xFFFFFFFF, the largest DWORD; it must come back as 1.
    t::WriteDwordValue(L"ocrProvider", static_cast<DWORD>(-1));
    t::WriteDwordValue(L"colorTheme", 9);
    t::WriteDwordValue(L"recordDurationSeconds", 90000);
    t::LorvaProcess viewer;
    ASSERT_TRUE(viewer.Start());
    ASSERT_NE(viewer.WaitForWindow(), nullptr);
    ExpectClosesWithZero(viewer);
    EXPECT_EQ(t::ReadDwordValue(L"maxZoom"), std::optional<DWORD>(64));
    EXPECT_EQ(t::ReadDwordValue(L"jpegQuality"), std::optional<DWORD>(1));
    EXPECT_EQ(t::ReadDwordValue(L"recordFps"), std::optional<DWORD>(15));
    EXPECT_EQ(t::ReadDwordValue(L"ocrProvider"), std::optional<DWORD>(1));
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(3));
    EXPECT_EQ(t::ReadDwordValue(L"recordDurationSeconds"), std::optional<DWORD>(0));
}

TEST_F(ProgramStartTest, WithoutSingleInstanceEveryStartOpensItsOwnWindow)
{
    // The key was just cleared, so this also pins down that singleInstance is off when nothing is
    // stored.
    t::LorvaProcess first, second;
    ASSERT_TRUE(first.Start());
    ASSERT_NE(first.WaitForWindow(), nullptr);
    ASSERT_TRUE(second.Start());
    ASSERT_NE(second.WaitForWindow(), nullptr);
    EXPECT_EQ(t::FindTopLevelWindows(t::kViewerClass).size(), 2u);
    ExpectClosesWithZero(second);
    ExpectClosesWithZero(first);
}

TEST_F(ProgramStartTest, SecondStartHandsItsFileToTheRunningViewerAndExitsWithoutAWindow)
{
    t::WriteDwordValue(L"singleInstance", 1);
    t::TempFolder folder;
    folder.MakeFile(L"picture.png");

    t::LorvaProcess first;
    ASSERT_TRUE(first.Start());
    HWND window = first.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // Minimised first so that coming forward leaves a visible trace: the window stops being
    // iconic.
    ShowWindow(window, SW_MINIMIZE);
    ASSERT_TRUE(t::PollUntil([&] { return IsIconic(window) != FALSE; }));

    t::LorvaProcess second;
    // The name is relative to the working directory passed with it, which belongs to the second
    // process only.
    ASSERT_TRUE(second.Start(L"picture.png", folder.Path()));
    EXPECT_EQ(second.WaitForExit(), std::optional<DWORD>(0));
    // The running viewer took the message: it came forward, restored from minimised.
    EXPECT_TRUE(t::PollUntil([&] { return IsIconic(window) == FALSE; }));
    const std::vector<HWND> viewers = t::FindTopLevelWindows(t::kViewerClass);
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(viewers.front(), window);
    ExpectClosesWithZero(first);
}

TEST_F(ProgramStartTest, SecondStartWithoutAFileOnlyBringsTheRunningViewerForward)
{
    t::WriteDwordValue(L"singleInstance", 1);
    t::TempFolder folder;
    t::LorvaProcess first;
    ASSERT_TRUE(first.Start());
    HWND window = first.WaitForWindow();
    ASSERT_NE(window, nullptr);

    // Two cases must behave alike: no argument at all, and a quoted path to a file that was never
    // created.
    for (const std::wstring& arguments : {std::wstring(), std::wstring(L"\"") + folder.PathOf(L"missing.png") + L"\""}) {
        // Repeated in each round, because the previous second start restored the window.
        ShowWindow(window, SW_MINIMIZE);
        ASSERT_TRUE(t::PollUntil([&] { return IsIconic(window) != FALSE; }));
        t::LorvaProcess second;
        ASSERT_TRUE(second.Start(arguments));
        EXPECT_EQ(second.WaitForExit(), std::optional<DWORD>(0));
        EXPECT_TRUE(t::PollUntil([&] { return IsIconic(window) == FALSE; }));
        EXPECT_EQ(t::FindTopLevelWindows(t::kViewerClass).size(), 1u);
    }
    ExpectClosesWithZero(first);
}

// A stand-in for the running viewer in this process: it owns the mutex and a "LorvaViewer" window, so
// the exact hand-over record of a second start can be read.
struct HandOverCapture {
    bool received = false;
    ULONG_PTR kind = 0;
    DWORD bytes = 0;
    std::vector<wchar_t> units;
    // Starts at 99, as senderWindows does, so that the expected 0 can only come from a received
    // message.
    WPARAM wParam = 99;
    size_t senderWindows = 99;
    DWORD senderPid = 0;
};
// Lets the window procedure reach the test's local capture. While it is null, WM_COPYDATA falls
// through to the default handling.
HandOverCapture* g_capture = nullptr;

LRESULT CALLBACK StandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA && g_capture != nullptr) {
        const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        g_capture->received = true;
        g_capture->kind = record->dwData;
        g_capture->bytes = record->cbData;
        g_capture->wParam = wParam;
        const wchar_t* data = static_cast<const wchar_t*>(record->lpData);
        // Copied at once, since the data is valid only while the message is being handled. cbData
        // counts bytes: 22 bytes give 11 units, terminator included.
        g_capture->units.assign(data, data + record->cbData / sizeof(wchar_t));
        // The sender waits in SendMessage now: it must not have a viewer window of its own.
        g_capture->senderWindows = t::FindTopLevelWindows(t::kViewerClass, g_capture->senderPid).size();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(ProgramStartTest, HandOverRecordCarriesTheFullPathWithItsTerminator)
{
    t::WriteDwordValue(L"singleInstance", 1);
    t::TempFolder folder;
    const std::wstring picture = folder.MakeFile(L"hand over.png");

    // Created before the second start, which must find the mutex already there to take the
    // hand-over path.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, L"Lorva.SingleInstance");
    ASSERT_NE(mutex, nullptr);
    // Registering a class name that this module already holds would fail.
    UnregisterClassW(t::kViewerClass, GetModuleHandleW(nullptr)); // left by an in-process viewer window test
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = StandInProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = t::kViewerClass;
    ASSERT_NE(RegisterClassExW(&wc), 0);
    HWND standIn = CreateWindowExW(0, t::kViewerClass, L"Lorva", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(standIn, nullptr);

    HandOverCapture capture;
    // Set before the start so that no record can arrive unnoticed.
    g_capture = &capture;
    t::LorvaProcess second;
    // A relative path with blanks around it, as a shell might pass it.
    ASSERT_TRUE(second.Start(L"\" hand over.png\t\"", folder.Path()));
    capture.senderPid = second.Pid();
    // This wait must let the thread handle messages: the second process stays blocked in its
    // SendMessage until StandInProc returns, and could not exit otherwise.
    EXPECT_EQ(second.WaitForExit(t::kDefaultWaitMs, true), std::optional<DWORD>(0));
    // Cleared while capture still exists, so the procedure can never write through a dangling
    // pointer.
    g_capture = nullptr;

    DestroyWindow(standIn);
    UnregisterClassW(t::kViewerClass, GetModuleHandleW(nullptr));
    ReleaseMutex(mutex);
    CloseHandle(mutex);

    ASSERT_TRUE(capture.received);
    EXPECT_EQ(capture.kind, 1u);
    EXPECT_EQ(capture.wParam, 0u);
    EXPECT_EQ(capture.senderWindows, 0u);
    // The terminator counts: a path of 20 characters must arrive as 42 bytes.
    EXPECT_EQ(capture.bytes, (picture.size() + 1) * sizeof(wchar_t));
    // Calling back() on an empty vector is undefined, so the test stops here first.
    ASSERT_FALSE(capture.units.empty());
    EXPECT_EQ(capture.units.back(), L'\0');
    const std::wstring received(capture.units.data(), capture.units.size() - 1);
    // Ignores case, as Windows paths normally do. The comparison stops at the first terminator, so
    // the byte count above is what rules out extra text behind one.
    EXPECT_EQ(CompareStringOrdinal(received.c_str(), -1, picture.c_str(), -1, TRUE), CSTR_EQUAL)
        << testing::PrintToString(received);
}

} // namespace
