// Pictures of the canvas as the screen shows it, children included, written to build/tests/artifacts/
// as annotation-<dpi>-<name>.png for people to look at: the Text tool's panel with a text being typed,
// every kind of shape (the three number styles, a feathered spotlight, a magnifier), the capture overlay
// (dimmed, selection, handles, size label, loupe) and the region toolbar. Run in a prefix whose
// LogPixels is 144 to get the 144-dpi set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasHarness.h"
#include "screentools/annotation/CanvasLayout.h"
#include "support/Artifacts.h"
#include "viewer/support/PictureFiles.h"

using namespace annotation;
using namespace annotation::test;

namespace {

// The canvas's window as the screen shows it.
bool Shoot(const wchar_t* name)
{
    HWND canvas = Canvas().hwnd;
    RedrawWindow(canvas, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    RECT window = {};
    GetWindowRect(canvas, &window);
    const std::vector<BYTE> pixels = lorva::test::CaptureScreenRect(window);
    const int width = window.right - window.left;
    const std::wstring path = lorva::test::ArtifactsFolder() + L"annotation-" + std::to_wstring(Canvas().Dpi()) + L"-" +
                              name + L".png";
    return !pixels.empty() &&
           lorva::test::SaveBgrxAsPng(path, pixels.data(), width, window.bottom - window.top, width * 4);
}

class ScreenshotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Service().CancelAnnotationSession(), 0u);
        SetCursorPos(1279, 799);
    }
    void TearDown() override { EndAnySession(); }

    void OpenPicture()
    {
        picture_ = lorva::test::PhotoLikePicture(720, 420, 3);
        const ImageDescriptor image = {32, 720, 420, 720 * 4, reinterpret_cast<const uint8_t*>(picture_.bgra.data()),
                                       picture_.bgra.size() * 4};
        ASSERT_EQ(Service().OpenImageForAnnotation(&image, RecordImage, &record_), 0u);
    }
    void Shape(int command, POINT from, POINT to)
    {
        Command(command);
        Drag(ClientOf(from), ClientOf(to));
    }

    lorva::test::TestPicture picture_;
    ImageRecord record_;
};

}  // namespace

TEST_F(ScreenshotsTest, TheTextPanel)
{
    OpenPicture();
    Command(kCmdText);
    Command(kCmdSwatchFirst + 4);
    Click(ClientOf(POINT{60, 80}));
    HWND edit = Canvas().EditControl();
    ASSERT_NE(edit, nullptr);
    for (const wchar_t* c = L"Annotated text"; *c != L'\0'; ++c) {
        SendMessageW(edit, WM_CHAR, *c, 1);
    }
    EXPECT_FALSE(IsRectEmpty(&Canvas().PanelRect()));
    EXPECT_TRUE(Shoot(L"text-panel"));
}

TEST_F(ScreenshotsTest, EveryShape)
{
    OpenPicture();
    Command(kCmdSwatchFirst);
    Shape(kCmdRectangle, {20, 20}, {160, 110});
    Shape(kCmdEllipse, {180, 20}, {320, 110});
    Shape(kCmdLine, {340, 20}, {460, 110});
    Shape(kCmdArrow, {480, 110}, {600, 20});
    Command(kCmdPen);
    Drag(ClientOf({620, 20}), ClientOf({700, 110}));
    Command(kCmdMarker);
    Drag(ClientOf({20, 140}), ClientOf({200, 160}));
    Command(kCmdText);
    Command(kCmdSwatchFirst + 6);
    Click(ClientOf(POINT{230, 140}));
    for (const wchar_t* c = L"Text"; *c != L'\0'; ++c) {
        SendMessageW(Canvas().EditControl(), WM_CHAR, *c, 1);
    }
    KeyDown(VK_RETURN);
    Command(kCmdSwatchFirst + 4);
    // The three number styles: 1 plain, 2 outlined, 3 filled, and a long one.
    for (int style = 0; style < 3; ++style) {
        ChooseInNextMenu(style + 1);
        Command(kCmdNumberStyle);
        Click(ClientOf(POINT{340 + style * 50, 150}));
    }
    for (int i = 0; i < 7; ++i) {
        Click(ClientOf(POINT{500 + (i % 4) * 50, 150 + (i / 4) * 40}));
    }
    Shape(kCmdMosaic, {20, 200}, {160, 300});
    Command(kCmdSwatchFirst + 1);
    Shape(kCmdMagnifier, {200, 210}, {240, 240});
    // A feathered ellipse spotlight.
    Command(kCmdSpotlight);
    for (int downs : {2, 3}) {  // the ellipse, then the feather (past the separator)
        ChooseInNextMenu(downs);
        Command(kCmdSpotlightStyle);
    }
    EXPECT_TRUE(Canvas().FeatherSetting());
    Shape(kCmdSpotlight, {440, 240}, {700, 400});
    EXPECT_GE(Canvas().Document().Shapes().size(), 20u);
    EXPECT_TRUE(Shoot(L"shapes"));
    // Back to the defaults that other tests expect: no feather, the rectangle.
    ChooseInNextMenu(3);
    Command(kCmdSpotlightStyle);
    ChooseInNextMenu(1);
    Command(kCmdSpotlightStyle);
}

TEST_F(ScreenshotsTest, TheCaptureOverlay)
{
    FakeCapture capture;
    capture.screen = RECT{0, 0, 1280, 800};
    ImageRecord record;
    ASSERT_EQ(StartCapture(capture, record), 0u);
    Drag(POINT{300, 200}, POINT{900, 560});
    KeyDown('V');  // the loupe again
    MouseMove(POINT{420, 320});
    EXPECT_TRUE(Canvas().LoupeOn());
    EXPECT_TRUE(Shoot(L"capture"));
}

TEST_F(ScreenshotsTest, TheRegionToolbar)
{
    FakeCapture capture;
    capture.screen = RECT{0, 0, 1280, 800};
    RegionRecord record;
    ASSERT_EQ(StartRegion(capture, record), 0u);
    Drag(POINT{300, 200}, POINT{900, 560});
    EXPECT_TRUE(Shoot(L"region"));
}
