// A GIF of 3000 frames, more than a frame list holds, so the viewer plays it through a stream: the
// title learns the frame count from the counting scan, playback goes on, and the private memory of the
// viewer process stays bounded while it plays.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>

#include "viewer/support/PlaybackFiles.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

// Private bytes of a process (PagefileUsage: under Wine PrivateUsage reads 0).
uint64_t PrivateBytes(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters))) {
        return 0;
    }
    return counters.PagefileUsage;
}

TEST(StreamedPlaybackTest, ThreeThousandFramesPlayCountedWithBoundedMemory)
{
    t::ClearLorvaKey();
    // Painted through GDI: under Wine the Direct2D window target alone adds about 170 MiB to the process
    // after a few paints of any picture, which would hide the stream's own figure.
    t::WriteDwordValue(L"gpuAccel", 0);
    t::TempFolder folder;
    const int frames = 3000;
    const int side = 96;  // 36 KiB a frame: 105 MiB if every frame were held
    const std::wstring path = folder.PathOf(L"long.gif");
    ASSERT_TRUE(t::WriteGif(path, {frames, side, 2, 0}));
    ASSERT_TRUE(t::WriteGif(folder.PathOf(L"a-still.gif"), {1, side, 0, 0}));

    // The reference: the same program showing one frame of the same size.
    uint64_t reference = 0;
    {
        t::LorvaProcess still;
        ASSERT_TRUE(still.Start(L"\"" + folder.PathOf(L"a-still.gif") + L"\""));
        HWND window = still.WaitForWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(t::PollUntil([&] { return t::WindowTitle(window).rfind(L"a-still.gif", 0) == 0; }));
        reference = PrivateBytes(still.Handle());
        still.Close();
        still.WaitForExit();
    }
    ASSERT_GT(reference, 0u) << "no memory figure for another process";

    t::LorvaProcess viewer;
    ASSERT_TRUE(viewer.Start(L"\"" + path + L"\""));
    HWND window = viewer.WaitForWindow(t::kViewerClass, 30000);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(t::PollUntil([&] {
        const std::optional<t::TitleFrame> frame = t::FrameOfWindow(window);
        return frame && frame->count == static_cast<uint64_t>(frames);
    })) << testing::PrintToString(t::WindowTitle(window));

    // Sample the memory over three seconds of play.
    const uint64_t first = t::FrameOfWindow(window)->position;
    uint64_t peak = 0;
    uint64_t last = 0;
    const ULONGLONG until = GetTickCount64() + 3000;
    t::PollUntil([&] {
        last = PrivateBytes(viewer.Handle());
        peak = std::max(peak, last);
        Sleep(50);
        return GetTickCount64() >= until;
    });
    const std::optional<t::TitleFrame> now = t::FrameOfWindow(window);
    ASSERT_TRUE(now.has_value());
    EXPECT_EQ(now->count, static_cast<uint64_t>(frames));
    EXPECT_NE(now->position, first) << "the stream does not play";
    std::printf("streamed %d-frame GIF of %dx%d: private memory peak %.1f MiB, last %.1f MiB; "
                "one still frame %.1f MiB; frames %llu -> %llu\n",
                frames, side, side, double(peak) / kMiB, double(last) / kMiB, double(reference) / kMiB,
                static_cast<unsigned long long>(first), static_cast<unsigned long long>(now->position));
    // The frames handed to the stream at the start are at most the frame list's 2000 (70 MiB here),
    // and the stream then keeps at most 32 frames and 34 spare buffers (2.3 MiB). Holding all 3000
    // decoded frames would pass the ceiling.
    EXPECT_LT(peak, reference + 96 * kMiB);
    viewer.Close();
    viewer.WaitForExit();
    t::ClearLorvaKey();
}

}  // namespace
