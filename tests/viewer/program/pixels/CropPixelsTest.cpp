// Crop mode in Lorva.exe read back from its window: the picture darkened outside the frame and left as
// it is inside, the toolbar's buttons clicked through the mouse (16:9 reshapes the frame, OK cuts), and
// a picture of the mode with a hovered button saved as crop-mode-<dpi>.png for a person to look at. The
// suite runs at 96 and at 144 dpi.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/input/ZoomPan.h"
#include "viewer/overlays/OverlayLayout.h"
#include "viewer/support/ClientPixels.h"
#include "viewer/support/ViewerGeometry.h"
#include "viewer/support/EditPictures.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PixelColours.h"
#include "viewer/support/PointerMoves.h"

namespace t = lorva::test;
using lorva::edittest::BlockColour;
using t::ClientPixels;

namespace {

// The surround is darkened by black at 0x96 of 255.
uint32_t Dimmed(uint32_t colour)
{
    return t::Blend(0x000000, 0x96, colour & 0xFFFFFF);
}

bool Near(uint32_t a, uint32_t b)
{
    return t::ChannelDistance(a, b) <= 6;
}

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class CropPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        t::PollUntil([] { return t::FindTopLevelWindows(t::kViewerClass).empty(); }, 10000);
    }
    void TearDown() override
    {
        if (viewer_.Running()) {
            viewer_.Close();
            if (!viewer_.WaitForExit(15000).has_value()) {
                viewer_.Terminate();
            }
        }
        t::ClearLorvaKey();
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

TEST_F(CropPixelsTest, TheFrameDarkensTheSurroundAndItsButtonsWorkAtScreenDpi)
{
    const std::wstring path = folder_.PathOf(L"blocks.png");
    ASSERT_TRUE(t::WritePng(path, lorva::edittest::Blocks(400, 300)));
    ASSERT_TRUE(viewer_.Start(L"\"" + path + L"\""));
    HWND window = viewer_.WaitForWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, L"blocks.png  |  400 x 300  |  100%  -  Lorva"));
    RECT client{};
    GetClientRect(window, &client);
    const lorva::UiMetrics metrics = t::MetricsAtDpi(GetDpiForWindow(window));
    const RECT view = t::ViewRectOf(window);  // below the toolbar's band
    const POINT pan = lorva::CenteredPan(view, lorva::ImageExtent{400, 300}, 1.0);
    auto screen = [&](int x, int y) { return POINT{pan.x + x, pan.y + y}; };
    t::ParkCursor(window, POINT{client.right - 5, client.bottom / 3});

    viewer_.Post(window, WM_CHAR, L'K');
    // The frame is (40, 30, 360, 270): (20, 150) lies outside it, (200, 100) inside (off its thirds).
    const POINT outside = screen(20, 150), inside = screen(100, 100), above = screen(200, 50);
    const ClientPixels pixels = t::WaitForPixels(window, [&](const ClientPixels& p) {
        return Near(p.At(outside.x, outside.y), Dimmed(BlockColour(20, 150)));
    });
    EXPECT_TRUE(Near(pixels.At(outside.x, outside.y), Dimmed(BlockColour(20, 150))))
        << std::hex << pixels.At(outside.x, outside.y);
    EXPECT_TRUE(Near(pixels.At(inside.x, inside.y), BlockColour(100, 100))) << std::hex << pixels.At(inside.x, inside.y);
    EXPECT_TRUE(Near(pixels.At(above.x, above.y), BlockColour(200, 50)));

    const lorva::CropToolbarGeometry toolbar = lorva::CropToolbarLayout(view, metrics);
    t::MoveMouseTo(window, Centre(toolbar.buttons[4]));
    t::WaitForPixels(window, [&](const ClientPixels& p) {
        const POINT c = Centre(toolbar.buttons[4]);
        return p.At(toolbar.buttons[4].left + 2, c.y) != pixels.At(toolbar.buttons[4].left + 2, c.y);
    });
    EXPECT_TRUE(t::SaveAsArtifact(ClientPixels(window), L"crop-mode-" + std::to_wstring(metrics.dpi) + L".png"));

    // 16:9 makes the frame 320 × 180 around its centre: (200, 50) falls outside it.
    t::ClickAt(window, Centre(toolbar.buttons[3]));
    const ClientPixels reshaped = t::WaitForPixels(window, [&](const ClientPixels& p) {
        return Near(p.At(above.x, above.y), Dimmed(BlockColour(200, 50)));
    });
    EXPECT_TRUE(Near(reshaped.At(above.x, above.y), Dimmed(BlockColour(200, 50))));
    EXPECT_TRUE(Near(reshaped.At(inside.x, inside.y), BlockColour(100, 100)));
    EXPECT_TRUE(t::SaveAsArtifact(reshaped, L"crop-mode-16x9-" + std::to_wstring(metrics.dpi) + L".png"));

    t::ClickAt(window, Centre(toolbar.buttons[4]));
    EXPECT_TRUE(t::PollUntil([&] { return t::WindowTitle(window).rfind(L"blocks.png  |  320 x 180  |", 0) == 0; }))
        << std::string(t::WindowTitle(window).begin(), t::WindowTitle(window).end());
}

}  // namespace
