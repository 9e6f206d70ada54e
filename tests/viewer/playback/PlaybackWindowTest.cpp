// The viewer window in this process: the answers of its playback messages, and a GIF long enough to
// stream (more frames than a frame list holds), its ticks sent by the test so that two whole passes
// take no clock time: the loop count ends playback on the last frame of the second pass and Space
// starts the stream again; steps back report the stream's limits in the toast; a long file of one
// frame stops playing on the stream's notice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/support/PlaybackFiles.h"
#include "framework/settings/Settings.h"
#include "imaging/AnimStreamSession.h"
#include "imaging/ImageLibrary.h"
#include "support/TempFolder.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/InProcessViewer.h"
#include "support/TestRegistry.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/window/ViewerWindow.h"
#include "viewer/input/ZoomPan.h"
#include "viewer/support/InProcessViewer.h"

namespace t = lorva::test;

namespace {

constexpr int kFrames = 2100;  // beyond the 2000 frames a list holds

class PlaybackWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        // The build always makes image.dll: without it, or without its animation decoder, the test fails.
        ASSERT_TRUE(t::BindBuiltImageLibrary())
            << "build/bin/image.dll could not be loaded";
        ASSERT_TRUE(lorva::ImageLib().HasAnimationFile()) << "image.dll has no animation decoder export";
        lorva::CurrentImage::StartGdiplus();
        ASSERT_TRUE(window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW, 40, 30, 400, 300, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr));
    }
    void TearDown() override { t::TearDownInProcessViewer(window_); }

    bool OpenStream(int loops)
    {
        const std::wstring path = folder_.PathOf(L"long.gif");
        return t::WriteGif(path, {kFrames, 1, 2, loops}) && window_.OpenPath(path) && window_.Image().Stream();
    }

    void Tick() { SendMessageW(window_.hwnd, WM_TIMER, lorva::kTimerAnimation, 0); }
    void Key(UINT key) { SendMessageW(window_.hwnd, WM_KEYDOWN, key, 0); }

    // Ticks until playback stops, recording each frame shown; false when it goes on too long.
    bool TickUntilStopped(std::vector<uint64_t>& shown)
    {
        return t::PollUntil([&] {
            for (int i = 0; i < 200 && window_.Playing(); ++i) {
                const uint64_t before = window_.Image().CurrentFrame();
                Tick();
                if (window_.Image().CurrentFrame() != before) {
                    shown.push_back(window_.Image().CurrentFrame());
                } else {
                    break;  // the producer is behind: let it decode
                }
            }
            return !window_.Playing();
        }, 60000);
    }

    t::TempFolder folder_;
    lorva::ViewerWindow window_;
};

TEST_F(PlaybackWindowTest, PlaybackMessagesAreHandledAlsoWithoutAPicture)
{
    const struct {
        UINT message;
        WPARAM wParam;
    } cases[] = {
        {WM_TIMER, lorva::kTimerAnimation},
        {lorva::kMsgAnimationStream, 0},
        {WM_COMMAND, 40050},
        {WM_COMMAND, 40051},
        {WM_COMMAND, 40052},
    };
    for (const auto& c : cases) {
        LRESULT result = 12345;
        EXPECT_TRUE(window_.ProcessMessage(c.message, c.wParam, 0, result)) << c.message << " " << c.wParam;
        EXPECT_EQ(result, 0) << c.message << " " << c.wParam;
    }
    EXPECT_FALSE(window_.Playing());
    const lorva::AnimationStatus status = window_.GetAnimationStatus();
    EXPECT_FALSE(status.multiFrame);
    EXPECT_FALSE(status.animating);
    EXPECT_FALSE(status.streaming);
    EXPECT_EQ(status.frameCount, 0u);
}

TEST_F(PlaybackWindowTest, FrameStepsThroughIconSizesRefitTheView)
{
    // Sizes of one icon are frames but no animation: Space does not play them, the frame keys step
    // through them with wrap, and a step to another size fits that size to the window.
    SetWindowPos(window_.hwnd, nullptr, 0, 0, 220, 180, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const std::wstring path = folder_.PathOf(L"sizes.ico");
    ASSERT_TRUE(t::WriteIcon(path, {16, 200, 48}));
    ASSERT_TRUE(window_.OpenPath(path));
    ASSERT_TRUE(window_.Image().IsMultiFrame());
    ASSERT_FALSE(window_.Image().IsAnimating());
    EXPECT_FALSE(window_.Playing());
    SendMessageW(window_.hwnd, WM_CHAR, L' ', 0);
    EXPECT_FALSE(window_.Playing());

    const auto expectFitted = [&](const char* step) {
        SCOPED_TRACE(step);
        lorva::ZoomPanState expected;
        const lorva::ImageExtent extent{window_.Image().DibWidth(), window_.Image().DibHeight()};
        expected.ApplyFitZoom(window_.GetViewRect(), extent, lorva::ZoomSettings{});
        EXPECT_DOUBLE_EQ(window_.View().zoom, expected.zoom);
        wchar_t title[256] = {};
        GetWindowTextW(window_.hwnd, title, 256);
        const std::wstring size = std::to_wstring(extent.width) + L" x " + std::to_wstring(extent.height);
        EXPECT_NE(std::wstring(title).find(L"  |  [" + std::to_wstring(window_.Image().CurrentFrame() + 1) +
                                           L"/3]  |  " + size),
                  std::wstring::npos)
            << testing::PrintToString(std::wstring(title));
    };
    std::vector<int32_t> widths = {window_.Image().DibWidth()};
    expectFitted("opened");
    for (int i = 0; i < 3; ++i) {
        Key(VK_NEXT);
        widths.push_back(window_.Image().DibWidth());
        expectFitted("next");
    }
    EXPECT_EQ(widths.front(), widths.back()) << "three steps forward come round";
    EXPECT_NE(widths[0], widths[1]);
    Key(VK_PRIOR);
    EXPECT_EQ(window_.Image().DibWidth(), widths[2]);
    expectFitted("previous");
    EXPECT_FALSE(window_.Playing());
}

TEST_F(PlaybackWindowTest, LoopCountTwoStopsAfterTwoPassesAndSpaceRestartsTheStream)
{
    ASSERT_TRUE(OpenStream(1));  // NETSCAPE 1: two passes
    ASSERT_TRUE(window_.Playing());
    EXPECT_EQ(window_.GetAnimationStatus().loopCount, 2u);
    std::vector<uint64_t> shown;
    ASSERT_TRUE(TickUntilStopped(shown)) << shown.size() << " frames shown";
    EXPECT_EQ(shown.size(), static_cast<size_t>(2 * kFrames - 1));
    EXPECT_EQ(t::CountWraps(shown), 1);
    EXPECT_EQ(window_.Image().CurrentFrame(), static_cast<size_t>(kFrames - 1));
    EXPECT_EQ(window_.LoopCounter(), 2u);
    Tick();  // a late tick changes nothing
    EXPECT_EQ(window_.Image().CurrentFrame(), static_cast<size_t>(kFrames - 1));

    SendMessageW(window_.hwnd, WM_CHAR, L' ', 0);
    EXPECT_TRUE(window_.Playing());
    EXPECT_EQ(window_.Image().CurrentFrame(), 0u);
    EXPECT_EQ(window_.LoopCounter(), 0u);
}

TEST_F(PlaybackWindowTest, StepsBackStopAtTheFirstFrameAndAtTheKeptFrames)
{
    ASSERT_TRUE(OpenStream(0));
    const lorva::AnimationStatus status = window_.GetAnimationStatus();
    EXPECT_TRUE(status.streaming);
    EXPECT_TRUE(status.animating);
    const uint64_t back = status.backFrames;
    ASSERT_GT(back, 0u);

    Key(VK_PRIOR);  // at the very first frame of the stream
    EXPECT_FALSE(window_.Playing());
    EXPECT_EQ(window_.ToastText(), L"Streaming mode: already at the first frame");

    for (uint64_t i = 0; i < back + 3; ++i) {
        Key(VK_NEXT);
    }
    EXPECT_EQ(window_.Image().CurrentFrame(), static_cast<size_t>(back + 3));
    EXPECT_TRUE(window_.ToastText().empty()) << "a step clears the toast";
    for (uint64_t i = 0; i < back; ++i) {
        Key(VK_PRIOR);
    }
    EXPECT_EQ(window_.Image().CurrentFrame(), 3u);
    Key(VK_PRIOR);
    EXPECT_EQ(window_.Image().CurrentFrame(), 3u);
    EXPECT_EQ(window_.ToastText(),
              L"Streaming mode: can only step back " + std::to_wstring(back) + L" recent frames");
    EXPECT_FALSE(window_.Playing());
}

TEST_F(PlaybackWindowTest, ALongFileOfOneFrameStopsPlayingWhenTheStreamKnowsIt)
{
    // Over 64 MiB, so the file streams before its frames are known; it holds one frame.
    const std::wstring path = folder_.PathOf(L"one.gif");
    ASSERT_TRUE(t::WriteGif(path, {1, 4, 2, 0, 65ull << 20}));
    ASSERT_TRUE(window_.OpenPath(path));
    ASSERT_TRUE(window_.Image().Stream()) << "the file did not stream";
    // Only the stream's notices are dispatched here (no ticks): the notice alone ends playback.
    ASSERT_TRUE(t::PollUntil([&] {
        MSG message;
        while (PeekMessageW(&message, window_.hwnd, lorva::kMsgAnimationStream, lorva::kMsgAnimationStream,
                            PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        return !window_.Playing();
    }));
    EXPECT_FALSE(window_.Image().IsMultiFrame());
    wchar_t title[256] = {};
    GetWindowTextW(window_.hwnd, title, 256);
    EXPECT_STREQ(title, L"one.gif  |  4 x 4  |  100%  -  Lorva");
}

}  // namespace
