// The painted client area of Lorva.exe, copied from its window DC: the checkerboard under a
// transparent picture starts at the picture's corner, and a zoomed-in picture keeps hard pixel edges
// with noInterpOnZoom, through Direct2D (gpuAccel 1) and through GDI (gpuAccel 0).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "viewer/support/ClientPixels.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/ViewerGeometry.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/input/ZoomPan.h"

namespace t = lorva::test;

namespace {

using t::ClientPixels;
using t::WaitForPixels;

// True when the pixels at both ends of the row differ from the background at the view's corner (the
// client's corner may lie under the toolbar).
bool ShowsRowEnds(const ClientPixels& pixels, const RECT& view, int left, int right, int y)
{
    const std::uint32_t background = pixels.At(view.left, view.top);
    return pixels.At(left, y) != background && pixels.At(right, y) != background;
}

class PaintedWindowTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        t::WriteDwordValue(L"gpuAccel", static_cast<DWORD>(GetParam()));
        // The dark theme: its background is neither the black nor the white of the pictures.
        t::WriteDwordValue(L"colorTheme", 2);
    }
    void TearDown() override { t::ClearLorvaKey(); }

    HWND Open(const std::wstring& path, const std::wstring& title)
    {
        if (!viewer_.Start(L"\"" + path + L"\"")) {
            return nullptr;
        }
        HWND window = viewer_.WaitForWindow();
        if (window == nullptr || !viewer_.WaitForTitle(window, title)) {
            return nullptr;
        }
        return window;
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

TEST_P(PaintedWindowTest, CheckerboardUnderATransparentPictureStartsAtItsCorner)
{
    const std::wstring path = folder_.PathOf(L"clear.png");
    ASSERT_TRUE(t::WritePng(path, t::SolidPicture(60, 40, 0x00000000u)));
    HWND window = Open(path, L"clear.png  |  60 x 40  |  100%  -  Lorva");
    ASSERT_NE(window, nullptr);
    const RECT view = t::ViewRectOf(window);
    const POINT pan = lorva::CenteredPan(view, lorva::ImageExtent{60, 40}, 1.0);

    const ClientPixels pixels = WaitForPixels(window, [&](const ClientPixels& p) {
        return ShowsRowEnds(p, view, pan.x, pan.x + 59, pan.y + 39) && p.At(pan.x, pan.y) != p.At(pan.x + 12, pan.y);
    });
    const std::uint32_t a = pixels.At(pan.x, pan.y);
    const std::uint32_t b = pixels.At(pan.x + 12, pan.y);
    const std::uint32_t background = pixels.At(pan.x - 2, pan.y - 2);
    EXPECT_NE(a, b);
    EXPECT_EQ(pixels.At(pan.x + 11, pan.y + 11), a);
    EXPECT_EQ(pixels.At(pan.x, pan.y + 12), b);
    EXPECT_EQ(pixels.At(pan.x + 12, pan.y + 12), a);
    EXPECT_EQ(pixels.At(pan.x + 59, pan.y + 39), b);  // row 3, column 4: the cut corner square
    EXPECT_EQ(pixels.At(pan.x + 60, pan.y + 39), background);
    EXPECT_NE(background, a);
    EXPECT_NE(background, b);
}

// Counts the pixels of the middle row of a black-white pair zoomed in 12 steps: black, white, other.
struct EdgeCount {
    int black = 0, white = 0, other = 0;
    std::uint32_t leftOfMiddle = 0, rightOfMiddle = 0;
};

EdgeCount ZoomInAndCount(t::LorvaProcess& viewer, HWND window)
{
    const RECT client = t::ViewRectOf(window);  // the toolbar's band is not part of the view
    const lorva::ImageExtent extent{2, 1};
    const lorva::ZoomSettings settings;
    lorva::ZoomPanState expected;
    expected.ApplyFitZoom(client, extent, settings);
    for (int i = 0; i < 12; ++i) {
        viewer.Send(window, WM_COMMAND, lorva::cmd::ZoomIn, 0);
        expected.ZoomStep(true, client, extent, settings);
    }
    EXPECT_GT(expected.zoom, 8.0);
    const RECT dest = lorva::ImageDestination(expected.pan, extent, expected.zoom);
    const int y = (dest.top + dest.bottom) / 2;
    const int middle = (dest.left + dest.right) / 2;
    const ClientPixels pixels =
        WaitForPixels(window, [&](const ClientPixels& p) { return ShowsRowEnds(p, client, dest.left + 1, dest.right - 2, y); });
    EdgeCount count;
    for (int x = dest.left + 1; x < dest.right - 1; ++x) {
        const std::uint32_t p = pixels.At(x, y);
        if (p == 0x000000u) {
            ++count.black;
        } else if (p == 0xFFFFFFu) {
            ++count.white;
        } else {
            ++count.other;
        }
    }
    count.leftOfMiddle = pixels.At(middle - 2, y);
    count.rightOfMiddle = pixels.At(middle + 2, y);
    return count;
}

t::TestPicture BlackWhitePair()
{
    t::TestPicture picture = t::SolidPicture(2, 1, 0xFF000000u);
    picture.bgra[1] = 0xFFFFFFFFu;
    return picture;
}

TEST_P(PaintedWindowTest, ZoomedInPictureKeepsHardEdgesWithNoInterpOnZoom)
{
    t::WriteDwordValue(L"noInterpOnZoom", 1);
    const std::wstring path = folder_.PathOf(L"edge.png");
    ASSERT_TRUE(t::WritePng(path, BlackWhitePair()));
    HWND window = Open(path, L"edge.png  |  2 x 1  |  100%  -  Lorva");
    ASSERT_NE(window, nullptr);
    const EdgeCount count = ZoomInAndCount(viewer_, window);
    EXPECT_EQ(count.other, 0);
    EXPECT_GT(count.black, 0);
    EXPECT_GT(count.white, 0);
    EXPECT_EQ(count.leftOfMiddle, 0x000000u);
    EXPECT_EQ(count.rightOfMiddle, 0xFFFFFFu);
}

// Interpolated zooming leaves greys between the black and the white pixel, on both paths.
TEST_P(PaintedWindowTest, WithoutNoInterpOnZoomTheZoomedEdgeIsBlended)
{
    const std::wstring path = folder_.PathOf(L"edge.png");
    ASSERT_TRUE(t::WritePng(path, BlackWhitePair()));
    HWND window = Open(path, L"edge.png  |  2 x 1  |  100%  -  Lorva");
    ASSERT_NE(window, nullptr);
    EXPECT_GT(ZoomInAndCount(viewer_, window).other, 0);
}

INSTANTIATE_TEST_SUITE_P(GpuAccel, PaintedWindowTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Direct2D" : "Gdi"; });

}  // namespace
