// Lorva.exe playing GIF files written here, watched through the "[k/N]" part of its title: short
// delays, a finite loop count, pause and resume, minimising, and the frame keys. Every wait polls with
// a generous time-out; the only fixed spans are those over which the title must stay put.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "viewer/support/PlaybackFiles.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override
    {
        if (viewer_.Running()) {
            viewer_.Close();
            viewer_.WaitForExit();
        }
        t::ClearLorvaKey();
    }

    // Writes the GIF and opens it; null when the viewer did not come up.
    HWND Play(const std::wstring& name, const t::GifShape& shape)
    {
        const std::wstring path = folder_.PathOf(name);
        if (!t::WriteGif(path, shape) || !viewer_.Start(L"\"" + path + L"\"")) {
            return nullptr;
        }
        return viewer_.WaitForWindow();
    }

    uint64_t Position(HWND window) const
    {
        const std::optional<t::TitleFrame> frame = t::FrameOfWindow(window);
        return frame ? frame->position : 0;
    }

    void Key(HWND window, UINT key) { viewer_.Send(window, WM_KEYDOWN, key, 0); }
    void Space(HWND window) { viewer_.Send(window, WM_CHAR, L' ', 0); }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

TEST_F(PlaybackTest, FramesWithoutDelayAdvanceAboutTenTimesASecond)
{
    const int frames = 40;
    // Painted through GDI: under Wine a Direct2D paint of the window takes tens of milliseconds, which
    // would slow a timer of the raw delay down to nearly the rate expected here.
    t::WriteDwordValue(L"gpuAccel", 0);
    HWND window = Play(L"zero.gif", {frames, 4, 0, 0});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(t::PollUntil([&] { return t::FrameOfWindow(window) == t::TitleFrame{2, 40}; }))
        << "the animation does not play: " << testing::PrintToString(t::WindowTitle(window));
    // From the moment frame 2 appeared, eight more frames take 800 ms at 100 ms each; a timer of the
    // raw delay (0) would show them within a few tens of milliseconds.
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(t::PollUntil([&] {
        const uint64_t position = Position(window);
        return position != 0 && (position + frames - 2) % frames >= 8;
    }));
    const ULONGLONG elapsed = GetTickCount64() - start;
    std::printf("eight frames of delay 0 took %llu ms\n", static_cast<unsigned long long>(elapsed));
    EXPECT_GE(elapsed, 400u);
}

TEST_F(PlaybackTest, LoopCountTwoPlaysTwoPassesAndStopsOnTheLastFrameUntilSpace)
{
    // NETSCAPE value 1: the file asks for two passes.
    HWND window = Play(L"twice.gif", {4, 4, 15, 1});
    ASSERT_NE(window, nullptr);
    const auto settledOnLast = [](const std::vector<uint64_t>& seen, ULONGLONG quietMs) {
        return !seen.empty() && seen.back() == 4 && quietMs >= 1200;
    };
    std::vector<uint64_t> seen;
    ASSERT_TRUE(t::RecordFramesUntil(window, seen, settledOnLast)) << testing::PrintToString(seen);
    EXPECT_EQ(t::CountWraps(seen), 1) << testing::PrintToString(seen);
    EXPECT_EQ(t::FrameOfWindow(window), (t::TitleFrame{4, 4}));

    // Space starts again from the first frame and plays two more passes.
    Space(window);
    EXPECT_EQ(t::FrameOfWindow(window), (t::TitleFrame{1, 4}));
    seen.clear();
    ASSERT_TRUE(t::RecordFramesUntil(window, seen, settledOnLast)) << testing::PrintToString(seen);
    EXPECT_EQ(t::CountWraps(seen), 1) << testing::PrintToString(seen);
}

// Playback held by one action and resumed by another goes on from the frame where it was held.
struct HoldCase {
    const char* name;
    void (*hold)(const t::LorvaProcess&, HWND);
    void (*resume)(const t::LorvaProcess&, HWND);
};

void SendSpace(const t::LorvaProcess& viewer, HWND window) { viewer.Send(window, WM_CHAR, L' ', 0); }
void Minimise(const t::LorvaProcess&, HWND window) { ShowWindow(window, SW_MINIMIZE); }
void Restore(const t::LorvaProcess&, HWND window) { ShowWindow(window, SW_RESTORE); }

TEST_F(PlaybackTest, HeldPlaybackResumesFromTheHeldFrame)
{
    const HoldCase cases[] = {
        {"Space, Space", SendSpace, SendSpace},
        {"minimise, restore", Minimise, Restore},
    };
    const int frames = 10;
    HWND window = Play(L"held.gif", {frames, 4, 20, 0});
    ASSERT_NE(window, nullptr);
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = Position(window);
        ASSERT_TRUE(t::PollUntil([&] { return Position(window) != before; })) << "not playing";
        c.hold(viewer_, window);
        const uint64_t held = Position(window);
        ASSERT_NE(held, 0u);
        // At 200 ms a frame, 1.2 s without a change means playback is held.
        EXPECT_TRUE(t::FrameStaysFor(window, 1200));
        EXPECT_EQ(Position(window), held);
        c.resume(viewer_, window);
        ASSERT_TRUE(t::PollUntil([&] { return Position(window) != held; }));
        EXPECT_EQ(Position(window), held % frames + 1);
    }
}

TEST_F(PlaybackTest, FrameKeysStopPlaybackAndStepWithWrap)
{
    HWND window = Play(L"steps.gif", {3, 4, 100, 0});
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Position(window), 0u);

    // Page Down on a playing animation stops it and shows the next frame.
    const uint64_t start = Position(window);
    Key(window, VK_NEXT);
    const uint64_t stepped = Position(window);
    EXPECT_EQ(stepped, start % 3 + 1);
    EXPECT_TRUE(t::FrameStaysFor(window, 1500)) << "frames are 1 s long: playback should have stopped";

    // Then each key steps exactly one frame, wrapping at both ends.
    std::vector<uint64_t> forward;
    for (int i = 0; i < 4; ++i) {
        Key(window, VK_NEXT);
        forward.push_back(Position(window));
    }
    std::vector<uint64_t> expected;
    for (uint64_t i = 1, p = stepped; i <= 4; ++i) {
        p = p % 3 + 1;
        expected.push_back(p);
    }
    EXPECT_EQ(forward, expected);

    for (int i = 0; i < 3 && Position(window) != 1; ++i) {
        Key(window, VK_NEXT);
    }
    ASSERT_EQ(Position(window), 1u);
    Key(window, VK_PRIOR);
    EXPECT_EQ(t::FrameOfWindow(window), (t::TitleFrame{3, 3}));
    Key(window, VK_PRIOR);
    EXPECT_EQ(Position(window), 2u);
    EXPECT_TRUE(t::FrameStaysFor(window, 1200)) << "stepping back must not resume playback";

    // Space resumes playback.
    Space(window);
    EXPECT_TRUE(t::PollUntil([&] { return Position(window) != 2; }));
}

TEST_F(PlaybackTest, SpaceOnAStillPictureGoesToTheNextOne)
{
    // A one-frame GIF is no animation: Space means Next, and the frame keys do nothing.
    ASSERT_TRUE(t::WriteGif(folder_.PathOf(L"b.gif"), {3, 4, 10, 0}));
    HWND window = Play(L"a.gif", {1, 4, 10, 0});
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(t::PollUntil([&] { return t::WindowTitle(window).rfind(L"a.gif  |  4 x 4", 0) == 0; }))
        << testing::PrintToString(t::WindowTitle(window));
    const std::wstring still = t::WindowTitle(window);
    Key(window, VK_NEXT);
    EXPECT_EQ(t::WindowTitle(window), still);
    Space(window);
    EXPECT_EQ(t::WindowTitle(window).rfind(L"b.gif  |  [", 0), 0u) << testing::PrintToString(t::WindowTitle(window));
}

}  // namespace
