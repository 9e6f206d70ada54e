// Annotate Image (40054) in Lorva.exe, driven from outside with posted input: the canvas it opens
// (class, title, top-most, the monitor's size) while the viewer hides; Esc brings the viewer back
// unchanged; a rectangle drawn and Enter bring back a picture whose outline is painted in the
// rectangle's red while the checkerboard still shows under the untouched transparent half. Edge drags
// and Shift+arrows on the canvas leave the whole picture selected.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/input/ZoomPan.h"
#include "viewer/support/ClientPixels.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/support/ViewerGeometry.h"

namespace t = lorva::test;

namespace {

constexpr wchar_t kCanvasClass[] = L"LorvaAnnotationCanvas";
constexpr uint32_t kWidth = 200;
constexpr uint32_t kHeight = 150;
constexpr uint32_t kBlue = 0x0000FFu;

// The left half fully transparent, the right half opaque blue.
t::TestPicture HalfClear()
{
    t::TestPicture picture = t::SolidPicture(kWidth, kHeight, 0xFF0000FFu);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth / 2; ++x) {
            picture.bgra[y * kWidth + x] = 0x00000000u;
        }
    }
    return picture;
}

class AnnotateImageTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    // The viewer's client point of a picture point (shown at 100 %, centred in the view, which the
    // toolbar's band is not part of).
    POINT ViewerPoint(int x, int y) const
    {
        const POINT pan = lorva::CenteredPan(t::ViewRectOf(viewerWindow_), lorva::ImageExtent{kWidth, kHeight}, 1.0);
        return POINT{pan.x + x, pan.y + y};
    }
    // The canvas's client point of a picture point: at 1:1, centred above the toolbar's band.
    POINT CanvasPoint(HWND canvas, int x, int y) const
    {
        RECT client{};
        GetClientRect(canvas, &client);
        return POINT{(client.right - static_cast<long>(kWidth)) / 2 + x,
                     (client.bottom - static_cast<long>(kHeight) - 112) / 2 + y};
    }
    bool Painted(const t::ClientPixels& pixels) const
    {
        const POINT blue = ViewerPoint(150, 75);
        return pixels.At(blue.x, blue.y) == kBlue;
    }
    HWND OpenCanvas()
    {
        viewer_.Post(viewerWindow_, WM_COMMAND, lorva::cmd::AnnotateImage, 0);
        return viewer_.WaitForWindow(kCanvasClass);
    }
    void PostMouse(HWND canvas, UINT message, POINT p, WPARAM keys = 0)
    {
        viewer_.Post(canvas, message, keys, MAKELPARAM(p.x, p.y));
    }
    void PostKey(HWND canvas, UINT key) { viewer_.Post(canvas, WM_KEYDOWN, key, 1); }
    // Lorva.exe showing the half-transparent picture, and its painted window then.
    void OpenHalfClear()
    {
        const std::wstring path = folder_.PathOf(L"half.png");
        ASSERT_TRUE(t::WritePng(path, HalfClear()));
        ASSERT_TRUE(viewer_.Start(L"\"" + path + L"\""));
        viewerWindow_ = viewer_.WaitForWindow();
        ASSERT_NE(viewerWindow_, nullptr);
        ASSERT_TRUE(viewer_.WaitForTitle(viewerWindow_, L"half.png  |  200 x 150  |  100%  -  Lorva"));
        before_ = std::make_unique<t::ClientPixels>(
            t::WaitForPixels(viewerWindow_, [&](const t::ClientPixels& p) { return Painted(p); }));
        ASSERT_TRUE(Painted(*before_));
    }
    bool CanvasGoneAndViewerBack(HWND canvas)
    {
        return t::PollUntil([&] { return !IsWindow(canvas) && IsWindowVisible(viewerWindow_); }, 20000);
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
    HWND viewerWindow_ = nullptr;
    std::unique_ptr<t::ClientPixels> before_;
};

void SendKey(WORD key, bool up)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

}  // namespace

TEST_F(AnnotateImageTest, TheCanvasReplacesTheViewerAndEscBringsItBackUnchanged)
{
    ASSERT_NO_FATAL_FAILURE(OpenHalfClear());
    const t::ClientPixels& before = *before_;

    HWND canvas = OpenCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(t::WindowTitle(canvas), L"Lorva Image Annotation");
    EXPECT_NE(GetWindowLongPtrW(canvas, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    MONITORINFO monitor = {sizeof(monitor)};
    GetMonitorInfoW(MonitorFromWindow(canvas, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT window{};
    GetWindowRect(canvas, &window);
    EXPECT_TRUE(EqualRect(&window, &monitor.rcMonitor));
    EXPECT_TRUE(t::PollUntil([&] { return !IsWindowVisible(viewerWindow_); }, 5000));

    PostKey(canvas, VK_ESCAPE);
    ASSERT_TRUE(CanvasGoneAndViewerBack(canvas));
    const t::ClientPixels after = t::WaitForPixels(viewerWindow_, [&](const t::ClientPixels& p) { return Painted(p); });
    for (POINT p : {POINT{5, 5}, POINT{17, 5}, POINT{50, 75}, POINT{150, 75}, POINT{199, 149}, POINT{-3, -3}}) {
        const POINT at = ViewerPoint(p.x, p.y);
        EXPECT_EQ(after.At(at.x, at.y), before.At(at.x, at.y)) << p.x << "," << p.y;
    }
    EXPECT_EQ(t::WindowTitle(viewerWindow_), L"half.png  |  200 x 150  |  100%  -  Lorva");
}

TEST_F(AnnotateImageTest, ARectangleComesBackOverTheCheckerboard)
{
    ASSERT_NO_FATAL_FAILURE(OpenHalfClear());
    const t::ClientPixels& before = *before_;

    HWND canvas = OpenCanvas();
    ASSERT_NE(canvas, nullptr);
    // With the Select tool: an edge drag and Shift+arrows, which leave the whole picture selected.
    PostKey(canvas, 'S');
    PostMouse(canvas, WM_MOUSEMOVE, CanvasPoint(canvas, 0, 75));
    PostMouse(canvas, WM_LBUTTONDOWN, CanvasPoint(canvas, 0, 75), MK_LBUTTON);
    PostMouse(canvas, WM_MOUSEMOVE, CanvasPoint(canvas, 60, 75), MK_LBUTTON);
    PostMouse(canvas, WM_LBUTTONUP, CanvasPoint(canvas, 60, 75));
    t::PollUntil([&] { return GetForegroundWindow() == canvas; }, 3000);
    SendKey(VK_SHIFT, false);
    SendKey(VK_LEFT, false);
    SendKey(VK_LEFT, true);
    SendKey(VK_UP, false);
    SendKey(VK_UP, true);
    SendKey(VK_SHIFT, true);
    Sleep(500);  // input comes after posted messages: let the canvas take these keys first
    // A red rectangle across both halves, then Enter.
    PostKey(canvas, 'R');
    viewer_.Post(canvas, WM_COMMAND, 200, 0);  // the red swatch
    viewer_.Post(canvas, WM_COMMAND, 211, 0);  // the medium width, 3
    PostMouse(canvas, WM_MOUSEMOVE, CanvasPoint(canvas, 20, 20));
    PostMouse(canvas, WM_LBUTTONDOWN, CanvasPoint(canvas, 20, 20), MK_LBUTTON);
    PostMouse(canvas, WM_MOUSEMOVE, CanvasPoint(canvas, 100, 75), MK_LBUTTON);
    PostMouse(canvas, WM_MOUSEMOVE, CanvasPoint(canvas, 180, 130), MK_LBUTTON);
    PostMouse(canvas, WM_LBUTTONUP, CanvasPoint(canvas, 180, 130));
    PostKey(canvas, VK_RETURN);
    ASSERT_TRUE(CanvasGoneAndViewerBack(canvas));

    const POINT outlineLeft = ViewerPoint(20, 75);
    const t::ClientPixels after = t::WaitForPixels(viewerWindow_, [&](const t::ClientPixels& p) {
        return p.At(outlineLeft.x, outlineLeft.y) == 0xFF3C3Cu;
    });
    for (POINT p : {POINT{20, 75}, POINT{180, 75}, POINT{60, 20}, POINT{140, 130}}) {
        const POINT at = ViewerPoint(p.x, p.y);
        EXPECT_EQ(after.At(at.x, at.y), 0xFF3C3Cu) << p.x << "," << p.y;  // RGB(255, 60, 60)
    }
    // The checkerboard under the untouched transparent half, inside and outside the rectangle.
    for (POINT p : {POINT{5, 5}, POINT{17, 5}, POINT{5, 140}, POINT{50, 75}, POINT{30, 100}}) {
        const POINT at = ViewerPoint(p.x, p.y);
        EXPECT_EQ(after.At(at.x, at.y), before.At(at.x, at.y)) << p.x << "," << p.y;
    }
    EXPECT_NE(after.At(ViewerPoint(5, 5).x, ViewerPoint(5, 5).y), after.At(ViewerPoint(17, 5).x, ViewerPoint(17, 5).y));
    for (POINT p : {POINT{150, 75}, POINT{199, 0}, POINT{110, 140}}) {
        const POINT at = ViewerPoint(p.x, p.y);
        EXPECT_EQ(after.At(at.x, at.y), kBlue) << p.x << "," << p.y;
    }
    // Still 200 × 150: the selection stayed on the whole picture.
    EXPECT_EQ(t::WindowTitle(viewerWindow_), L"half.png  |  200 x 150  |  100%  -  Lorva");
}

TEST_F(AnnotateImageTest, AnAnimatedGifOpensNoCanvas)
{
    const std::wstring path = folder_.PathOf(L"moving.gif");
    ASSERT_TRUE(t::WriteGif(path, {4, 16, 10, 0}));
    ASSERT_TRUE(viewer_.Start(L"\"" + path + L"\""));
    viewerWindow_ = viewer_.WaitForWindow();
    ASSERT_NE(viewerWindow_, nullptr);
    viewer_.Post(viewerWindow_, WM_COMMAND, lorva::cmd::AnnotateImage, 0);
    EXPECT_EQ(viewer_.WaitForWindow(kCanvasClass, 1500, false), nullptr);
    EXPECT_TRUE(IsWindowVisible(viewerWindow_));
}
