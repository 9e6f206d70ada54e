// The viewer window in this process in crop mode: K and Enter cut 1000 × 800 to 800 × 640 and Undo
// brings it back; Esc or K again change nothing; a handle dragged by posted mouse messages, with the
// capture held only while dragging; R, the toolbar's Rotate and Resize inert and Enhance refused; an
// animation held still; and after zooming to 400 % the pixels inside the frame are the ones cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/platform/GdiHolders.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/playback/Playback.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/EditPictures.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;
namespace cmd = lorva::cmd;
using lorva::edittest::BlockColour;
using lorva::edittest::Blocks;

namespace {

uint32_t DibPixel(const lorva::CurrentImage& image, int32_t x, int32_t y)
{
    const uint8_t* p = image.DibBits() + (static_cast<size_t>(y) * image.DibWidth() + x) * 4;
    return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
}

bool Close(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) {
            return false;
        }
    }
    return true;
}

// "W x H" of the viewer's title, or empty.
std::wstring SizeInTitle(const std::wstring& title)
{
    const size_t first = title.find(L"  |  ");
    if (first == std::wstring::npos) {
        return std::wstring();
    }
    const size_t second = title.find(L"  |  ", first + 5);
    return second == std::wstring::npos ? std::wstring() : title.substr(first + 5, second - first - 5);
}

bool SameRect(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

// The stand-in resize dialog: it must never be asked in crop mode.
int g_resizeAsked = 0;
bool StandInResize(HWND, int32_t, int32_t, lorva::ResizeRequest& request)
{
    ++g_resizeAsked;
    request = lorva::ResizeRequest{10, 10, false};
    return true;
}
lorva::UpperLayerCalls WithResize()
{
    lorva::UpperLayerCalls calls;
    calls.showResizeDialog = StandInResize;
    return calls;
}

class ViewerWindowCropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        ASSERT_TRUE(t::BindBuiltImageLibrary()) << "build/bin/image.dll could not be loaded";
        lorva::CurrentImage::StartGdiplus();
        g_resizeAsked = 0;
        ASSERT_TRUE(window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr));
        ShowWindow(window_.hwnd, SW_SHOWNOACTIVATE);
    }
    void TearDown() override
    {
        if (window_.hwnd != nullptr && IsWindow(window_.hwnd)) {
            DestroyWindow(window_.hwnd);
        }
        Pump();
        UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
        lorva::GetSettings() = lorva::Settings{};
        t::ClearLorvaKey();
    }

    bool Open(uint32_t width, uint32_t height)
    {
        const std::wstring path = folder_.PathOf(L"blocks.png");
        return t::WritePng(path, Blocks(width, height)) && window_.OpenPath(path);
    }
    HWND Hwnd() const { return window_.hwnd; }
    std::wstring ShownSize() const { return SizeInTitle(t::WindowTitle(window_.hwnd)); }
    void Key(UINT key) { SendMessageW(window_.hwnd, WM_KEYDOWN, key, 0); }
    void Char(wchar_t c) { SendMessageW(window_.hwnd, WM_CHAR, c, 0); }
    void Post(UINT message, WPARAM wParam, POINT point)
    {
        PostMessageW(window_.hwnd, message, wParam, MAKELPARAM(point.x, point.y));
    }
    static void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) {
                DispatchMessageW(&message);
            }
        }
    }

    t::TempFolder folder_;
    lorva::ViewerWindow window_{WithResize()};
};

TEST_F(ViewerWindowCropTest, KThenEnterCutsTheInsetAndUndoBringsItBack)
{
    ASSERT_TRUE(Open(1000, 800));
    EXPECT_EQ(ShownSize(), L"1000 x 800");
    Char(L'K');
    ASSERT_TRUE(window_.Crop().active);
    EXPECT_TRUE(SameRect(window_.Crop().rect, RECT{100, 80, 900, 720}));
    Key(VK_RETURN);
    EXPECT_FALSE(window_.Crop().active);
    EXPECT_EQ(ShownSize(), L"800 x 640");
    EXPECT_EQ(window_.Image().UndoDepth(), 1u);
    EXPECT_EQ(DibPixel(window_.Image(), 0, 0), BlockColour(100, 80));
    EXPECT_EQ(DibPixel(window_.Image(), 799, 639), BlockColour(899, 719));

    SendMessageW(window_.hwnd, WM_COMMAND, cmd::Undo, 0);
    EXPECT_EQ(ShownSize(), L"1000 x 800");
    EXPECT_EQ(window_.Image().UndoDepth(), 0u);

    // Leaving by Esc or by K again cuts nothing.
    Char(L'k');
    Key(VK_ESCAPE);
    EXPECT_FALSE(window_.Crop().active);
    EXPECT_TRUE(IsWindow(window_.hwnd));  // Esc in crop mode is crop mode's
    Char(L'K');
    Char(L'K');
    EXPECT_FALSE(window_.Crop().active);
    EXPECT_EQ(ShownSize(), L"1000 x 800");
    EXPECT_EQ(window_.Image().UndoDepth(), 0u);
    // Enter outside crop mode is full screen, not a cut.
    EXPECT_EQ(window_.Image().DibWidth(), 1000);
}

TEST_F(ViewerWindowCropTest, AHandleDraggedByPostedMouseMessages)
{
    ASSERT_TRUE(Open(200, 160));
    Char(L'K');
    ASSERT_TRUE(SameRect(window_.Crop().rect, RECT{20, 16, 180, 144}));
    ASSERT_DOUBLE_EQ(window_.View().zoom, 1.0);
    const RECT frame = window_.CropScreenRect();
    const POINT corner{frame.right, frame.bottom};
    EXPECT_EQ(window_.CropHandleHitTest(corner), lorva::kCropHandleBottomRight);
    EXPECT_EQ(window_.CropHandleHitTest(POINT{frame.left + 30, frame.top + 30}), lorva::kCropHandleMove);

    // A press beside the frame starts nothing (no pan either).
    const POINT panBefore = window_.View().pan;
    Post(WM_LBUTTONDOWN, MK_LBUTTON, POINT{frame.left - 40, frame.top - 40});
    Post(WM_MOUSEMOVE, MK_LBUTTON, POINT{frame.left - 10, frame.top - 10});
    Post(WM_LBUTTONUP, 0, POINT{frame.left - 10, frame.top - 10});
    Pump();
    EXPECT_EQ(window_.View().pan.x, panBefore.x);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(SameRect(window_.Crop().rect, RECT{20, 16, 180, 144}));

    Post(WM_MOUSEMOVE, 0, corner);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, corner);
    Post(WM_MOUSEMOVE, MK_LBUTTON, POINT{corner.x - 20, corner.y - 10});
    Post(WM_MOUSEMOVE, MK_LBUTTON, POINT{corner.x - 40, corner.y - 30});
    Pump();
    EXPECT_EQ(GetCapture(), window_.hwnd);  // the drag holds the capture
    EXPECT_TRUE(SameRect(window_.Crop().rect, RECT{20, 16, 140, 114}));
    Post(WM_LBUTTONUP, 0, POINT{corner.x - 40, corner.y - 30});
    Pump();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(window_.Crop().handle, 0);
    // Moving after the release changes nothing; a double click does nothing either.
    Post(WM_MOUSEMOVE, 0, POINT{corner.x, corner.y});
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{frame.left + 30, frame.top + 30});
    Pump();
    EXPECT_TRUE(SameRect(window_.Crop().rect, RECT{20, 16, 140, 114}));
    EXPECT_DOUBLE_EQ(window_.View().zoom, 1.0);

    // The whole frame dragged against the corner slides along the border at its size.
    Post(WM_LBUTTONDOWN, MK_LBUTTON, POINT{frame.left + 30, frame.top + 30});
    Post(WM_MOUSEMOVE, MK_LBUTTON, POINT{frame.left - 300, frame.top - 300});
    Pump();
    EXPECT_TRUE(SameRect(window_.Crop().rect, RECT{0, 0, 120, 98}));
    // Committing in the middle of a drag gives the capture back.
    Key(VK_RETURN);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(ShownSize(), L"120 x 98");
    Post(WM_LBUTTONUP, 0, POINT{frame.left, frame.top});
    Pump();
}

TEST_F(ViewerWindowCropTest, TheToolbarsButtonsChooseTheAspectCommitAndCancel)
{
    ASSERT_TRUE(Open(200, 160));
    Char(L'K');
    Post(WM_MOUSEMOVE, 0, POINT{5, 5});  // the toolbar is laid out over the view
    Pump();
    const RECT ok = window_.Crop().buttons[lorva::kCropButtonOk];
    ASSERT_GT(ok.right, ok.left);
    auto centre = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };

    Post(WM_MOUSEMOVE, 0, centre(ok));
    Pump();
    EXPECT_EQ(window_.Crop().hoverButton, lorva::kCropButtonOk);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
    const RECT frame = window_.CropScreenRect();
    Post(WM_MOUSEMOVE, 0, POINT{frame.left, frame.top});
    Pump();
    EXPECT_EQ(window_.Crop().hoverButton, -1);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZENWSE));

    // 1:1 on the 160 x 128 frame gives 128 x 128 around its centre; Free keeps it.
    for (int32_t button : {lorva::kCropAspectSquare, lorva::kCropAspectFree}) {
        Post(WM_LBUTTONDOWN, MK_LBUTTON, centre(window_.Crop().buttons[button]));
        Post(WM_LBUTTONUP, 0, centre(window_.Crop().buttons[button]));
        Pump();
        EXPECT_EQ(window_.Crop().aspect, button);
        EXPECT_TRUE(SameRect(window_.Crop().rect, RECT{36, 16, 164, 144}));
        EXPECT_EQ(GetCapture(), nullptr);  // a button takes no capture
    }
    Post(WM_LBUTTONDOWN, MK_LBUTTON, centre(window_.Crop().buttons[lorva::kCropButtonCancel]));
    Pump();
    EXPECT_FALSE(window_.Crop().active);
    EXPECT_EQ(ShownSize(), L"200 x 160");

    Char(L'K');
    Post(WM_LBUTTONDOWN, MK_LBUTTON, centre(window_.Crop().buttons[lorva::kCropAspect16x9]));
    Post(WM_LBUTTONDOWN, MK_LBUTTON, centre(ok));
    Pump();
    EXPECT_FALSE(window_.Crop().active);
    EXPECT_EQ(ShownSize(), L"160 x 90");
}

TEST_F(ViewerWindowCropTest, RotateAndResizeAreInertAndEnhanceIsRefused)
{
    ASSERT_TRUE(Open(200, 160));
    Char(L'K');
    Char(L'R');
    Char(L'l');
    EXPECT_EQ(ShownSize(), L"200 x 160");
    // The toolbar sends its commands without the command state: the handlers hold back themselves.
    HWND sender = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    for (UINT id : {cmd::RotateLeft, cmd::RotateRight, cmd::Resize}) {
        SendMessageW(window_.hwnd, WM_COMMAND, id, reinterpret_cast<LPARAM>(sender));
    }
    DestroyWindow(sender);
    EXPECT_EQ(ShownSize(), L"200 x 160");
    EXPECT_EQ(g_resizeAsked, 0);
    EXPECT_EQ(window_.Image().UndoDepth(), 0u);
    EXPECT_TRUE(window_.Crop().active);
    SendMessageW(window_.hwnd, WM_COMMAND, cmd::EnhanceView, 0);
    EXPECT_EQ(window_.ToastText(), L"Finish or cancel cropping before using Enhance View.");
    EXPECT_EQ(window_.Image().UndoDepth(), 0u);

    // Out of crop mode the same command resizes.
    Key(VK_ESCAPE);
    SendMessageW(window_.hwnd, WM_COMMAND, cmd::Resize, 0);
    EXPECT_EQ(g_resizeAsked, 1);
    EXPECT_EQ(ShownSize(), L"10 x 10");
}

TEST_F(ViewerWindowCropTest, CropModeHoldsAnAnimationStill)
{
    const std::wstring path = folder_.PathOf(L"anim.gif");
    ASSERT_TRUE(t::WriteGif(path, {4, 40, 10, 0}));
    ASSERT_TRUE(window_.OpenPath(path));
    ASSERT_TRUE(window_.Playing());
    Char(L'K');
    EXPECT_TRUE(window_.Crop().active);
    EXPECT_FALSE(window_.Playing());
    const size_t frame = window_.Image().CurrentFrame();
    for (int i = 0; i < 5; ++i) {
        SendMessageW(window_.hwnd, WM_TIMER, lorva::kTimerAnimation, 0);
    }
    Char(L' ');  // Play/Pause is disabled in crop mode: the key is swallowed
    SendMessageW(window_.hwnd, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_FALSE(window_.Playing());
    EXPECT_EQ(window_.Image().CurrentFrame(), frame);
    // Leaving crop mode leaves playback stopped; a cut turns the animation into a still.
    Key(VK_ESCAPE);
    EXPECT_FALSE(window_.Playing());
    Char(L'K');
    Key(VK_RETURN);
    EXPECT_FALSE(window_.Image().IsMultiFrame());
    EXPECT_EQ(ShownSize(), L"32 x 32");
}

TEST_F(ViewerWindowCropTest, LoadingAnotherPictureEndsCropMode)
{
    ASSERT_TRUE(t::WritePng(folder_.PathOf(L"a.png"), Blocks(200, 160)));
    ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), Blocks(100, 80)));
    ASSERT_TRUE(window_.OpenPath(folder_.PathOf(L"a.png")));
    Char(L'K');
    ASSERT_TRUE(window_.Crop().active);
    window_.OnNext();  // as the filmstrip or the arrows would, past the command state
    EXPECT_FALSE(window_.Crop().active);
    EXPECT_EQ(ShownSize(), L"100 x 80");
}

TEST_F(ViewerWindowCropTest, AtFourHundredPercentTheFrameCutsThePixelsItShowed)
{
    ASSERT_TRUE(Open(100, 80));
    RECT client = {};
    GetClientRect(window_.hwnd, &client);
    const POINT centre{client.right / 2, client.bottom / 2};
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, centre);  // double click zooms × 2 at the pointer
    Post(WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
    Pump();
    ASSERT_DOUBLE_EQ(window_.View().zoom, 4.0);
    Char(L'K');
    ASSERT_TRUE(SameRect(window_.Crop().rect, RECT{10, 8, 90, 72}));
    // The top-left handle dragged 40 screen pixels right and 40 down: 10 picture pixels each way.
    RECT frame = window_.CropScreenRect();
    Post(WM_LBUTTONDOWN, MK_LBUTTON, POINT{frame.left, frame.top});
    Post(WM_MOUSEMOVE, MK_LBUTTON, POINT{frame.left + 40, frame.top + 40});
    Post(WM_LBUTTONUP, 0, POINT{frame.left + 40, frame.top + 40});
    Pump();
    ASSERT_TRUE(SameRect(window_.Crop().rect, RECT{20, 18, 90, 72}));
    frame = window_.CropScreenRect();
    const POINT pan = window_.View().pan;
    EXPECT_EQ(frame.left, pan.x + 80);
    EXPECT_EQ(frame.top, pan.y + 72);

    // What the window paints inside the frame, away from its border, handles and thirds.
    lorva::MemoryDc dc(nullptr);
    const BITMAPINFO info = lorva::TopDownBitmapInfo(client.right, client.bottom);
    void* bits = nullptr;
    lorva::BitmapHolder bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(dc && bitmap && bits != nullptr);
    lorva::SelectedObject selected(dc.Get(), bitmap.Get());
    SendMessageW(window_.hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
    GdiFlush();
    auto painted = [&](int x, int y) {
        return 0xFF000000u | (static_cast<const uint32_t*>(bits)[static_cast<size_t>(y) * client.right + x] & 0xFFFFFF);
    };
    struct Sample {
        int32_t x, y;  // picture pixels, each the centre of its block
    };
    const Sample samples[] = {{28, 20}, {36, 28}, {28, 36}, {44, 20}};
    std::vector<uint32_t> shown;
    for (const Sample& s : samples) {
        const int sx = pan.x + s.x * 4 + 2, sy = pan.y + s.y * 4 + 2;
        shown.push_back(painted(sx, sy));
        EXPECT_TRUE(Close(shown.back(), BlockColour(s.x, s.y))) << s.x << ", " << s.y << ": " << std::hex << shown.back();
    }

    Key(VK_RETURN);
    EXPECT_EQ(ShownSize(), L"70 x 54");
    EXPECT_DOUBLE_EQ(window_.View().zoom, 4.0);  // the zoom chosen by hand stays
    for (size_t i = 0; i < std::size(samples); ++i) {
        const uint32_t cut = DibPixel(window_.Image(), samples[i].x - 20, samples[i].y - 18);
        EXPECT_EQ(cut, BlockColour(samples[i].x, samples[i].y));
        EXPECT_TRUE(Close(cut, shown[i])) << i;
    }
    for (int32_t y = 0; y < 54; ++y) {
        for (int32_t x = 0; x < 70; ++x) {
            ASSERT_EQ(DibPixel(window_.Image(), x, y), BlockColour(x + 20, y + 18)) << x << ", " << y;
        }
    }
}

}  // namespace
