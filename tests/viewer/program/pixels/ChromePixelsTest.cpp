// Lorva.exe's toolbar and menu bar as painted, on a display of its own: the strip's height at the
// screen's DPI, its background and the separator row facing the picture by theme and dock, the view
// recoloured by the theme commands, the plate under the hovered button, and auto-hide following the
// pointer. Screenshots of the whole window go to build/tests/artifacts/ for a person to look at. The
// view is painted with GDI here (see SetUp).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dpi/UiMetrics.h"
#include "support/Artifacts.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/ClientPixels.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/support/ViewerGeometry.h"

namespace t = lorva::test;

namespace {

int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
}

int Scaled(int length)
{
    lorva::UiMetrics metrics;
    metrics.dpi = static_cast<UINT>(ScreenDpi());
    return lorva::ScaleMetric(metrics, length);
}

// Moves the pointer to a client point of `window` as input does (the window sees WM_MOUSEMOVE).
void MovePointer(HWND window, POINT client)
{
    ClientToScreen(window, &client);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = static_cast<LONG>((client.x * 65535.0) / (GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
    input.mi.dy = static_cast<LONG>((client.y * 65535.0) / (GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof(input));
}

class ChromePixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        // Under Wine a window drawn through Direct2D covers its child windows: the strip would keep
        // its first picture. The GDI path leaves the strip its own pixels, as Windows does for both.
        t::WriteDwordValue(L"gpuAccel", 0);
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"a.png"), t::SolidPicture(60, 40, 0xFF3080C0u)));
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), t::SolidPicture(40, 60, 0xFFC08030u)));
    }
    void TearDown() override { t::ClearLorvaKey(); }

    HWND Open()
    {
        if (!viewer_.Start(L"\"" + folder_.PathOf(L"a.png") + L"\"")) {
            return nullptr;
        }
        HWND window = viewer_.WaitForWindow();
        if (window == nullptr || !viewer_.WaitForTitle(window, L"a.png  |  60 x 40  |  100%  -  Lorva")) {
            return nullptr;
        }
        SetForegroundWindow(window);
        return window;
    }
    // The whole window (caption, menu bar, toolbar, view) as shown, saved for a person to look at.
    void Screenshot(HWND window, const std::wstring& name) const
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        const std::vector<BYTE> pixels = t::CaptureScreenRect(rect);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        ASSERT_FALSE(pixels.empty());
        EXPECT_TRUE(t::SaveBgrxAsPng(t::ArtifactsFolder() + name + L"-" + std::to_wstring(ScreenDpi()) + L"dpi.png",
                                     pixels.data(), width, height, width * 4));
    }
    // A point of the view that the picture does not cover (its bottom-left corner area).
    static POINT ViewCorner(HWND window)
    {
        const RECT view = t::ViewRectOf(window);
        return POINT{view.left + 3, view.bottom - 3};
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

}  // namespace

TEST_F(ChromePixelsTest, TheStripAndTheViewFollowTheThemeCommandsAtScreenDpi)
{
    t::WriteDwordValue(L"colorTheme", 1);
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    const int band = Scaled(38);
    RECT client{};
    GetClientRect(window, &client);
    const RECT strip = t::ToolbarRectOf(window);
    EXPECT_EQ(strip.top, 0);
    EXPECT_EQ(strip.bottom, band);  // 38 px at 96 dpi, 57 at 144
    EXPECT_EQ(strip.right, client.right);
    const POINT corner = ViewCorner(window);

    // Light: the strip's background, the separator on its bottom row, a white view.
    t::ClientPixels light = t::WaitForPixels(window, [&](const t::ClientPixels& p) {
        return p.At(2, band / 2) == 0xF2F2F2u && p.At(corner.x, corner.y) == 0xFFFFFFu;
    });
    EXPECT_EQ(light.At(2, band / 2), 0xF2F2F2u);
    EXPECT_EQ(light.At(2, band - 1), 0xDEDEDEu);
    EXPECT_EQ(light.At(2, band), 0xFFFFFFu);  // the view begins right below
    EXPECT_EQ(light.At(corner.x, corner.y), 0xFFFFFFu);
    Screenshot(window, L"chrome-light-top");

    // Dark, chosen from the menu: stored, and strip and view repainted.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ThemeDark, 0);
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(2));
    t::ClientPixels dark = t::WaitForPixels(window, [&](const t::ClientPixels& p) {
        return p.At(2, band / 2) == 0x262626u && p.At(corner.x, corner.y) == 0x202020u;
    });
    EXPECT_EQ(dark.At(2, band / 2), 0x262626u);
    EXPECT_EQ(dark.At(2, band - 1), 0x363636u);
    EXPECT_EQ(dark.At(corner.x, corner.y), 0x202020u);
    Screenshot(window, L"chrome-dark-top");

    // And back to light.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ThemeLight, 0);
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(1));
    light = t::WaitForPixels(window, [&](const t::ClientPixels& p) {
        return p.At(2, band / 2) == 0xF2F2F2u && p.At(corner.x, corner.y) == 0xFFFFFFu;
    });
    EXPECT_EQ(light.At(corner.x, corner.y), 0xFFFFFFu);
    EXPECT_EQ(light.At(2, band / 2), 0xF2F2F2u);
}

TEST_F(ChromePixelsTest, AtTheBottomTheSeparatorIsTheTopRowAtScreenDpi)
{
    t::WriteDwordValue(L"toolbarDock", 1);
    t::WriteDwordValue(L"colorTheme", 2);
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    const int band = Scaled(38);
    RECT client{};
    GetClientRect(window, &client);
    const RECT strip = t::ToolbarRectOf(window);
    EXPECT_EQ(strip.bottom, client.bottom);
    EXPECT_EQ(strip.top, client.bottom - band);
    const t::ClientPixels pixels =
        t::WaitForPixels(window, [&](const t::ClientPixels& p) { return p.At(2, strip.top + band / 2) == 0x262626u; });
    EXPECT_EQ(pixels.At(2, strip.top), 0x363636u);
    EXPECT_EQ(pixels.At(2, strip.top + band / 2), 0x262626u);
    EXPECT_EQ(pixels.At(2, client.bottom - 1), 0x262626u);
    Screenshot(window, L"chrome-dark-bottom");
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ThemeLight, 0);
    t::WaitForPixels(window, [&](const t::ClientPixels& p) { return p.At(2, strip.top + band / 2) == 0xF2F2F2u; });
    Screenshot(window, L"chrome-light-bottom");
}

TEST_F(ChromePixelsTest, TheHoveredButtonGetsItsPlateAtScreenDpi)
{
    t::WriteDwordValue(L"colorTheme", 1);
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    HWND strip = t::ToolbarOf(window);
    ASSERT_NE(strip, nullptr);
    RECT stripClient{};
    GetClientRect(strip, &stripClient);
    const int gap = Scaled(4);
    const int width = Scaled(40);
    const int offset = std::max(0L, (stripClient.right - (gap + 14 * (width + gap))) / 2);
    const int nextLeft = offset + gap + (width + gap);  // the second default button
    const int band = Scaled(38);
    // From the middle of the view onto the button, so that the strip sees the pointer arrive; while
    // the plate is not there yet (a loaded machine), the pointer moves again by a pixel.
    MovePointer(window, POINT{stripClient.right / 2, band * 4});
    MovePointer(window, POINT{nextLeft + width / 2, band / 2});
    // The plate's fill shows just inside its rounded corner, clear of the glyph.
    const POINT inside{nextLeft + Scaled(6), Scaled(3) + Scaled(4)};
    int nudge = 0;
    const t::ClientPixels hovered = t::WaitForPixels(window, [&](const t::ClientPixels& p) {
        if (p.At(inside.x, inside.y) == 0xE0E0E0u) {
            return true;
        }
        MovePointer(window, POINT{nextLeft + width / 2 + (++nudge % 2), band / 2});
        return false;
    });
    EXPECT_EQ(hovered.At(inside.x, inside.y), 0xE0E0E0u);
    EXPECT_EQ(hovered.At(nextLeft - gap / 2 - 1, band / 2), 0xF2F2F2u);  // the gap before it stays
    Screenshot(window, L"chrome-hovered-button");
    // A real click on it: the next picture.
    INPUT click[2] = {};
    click[0].type = click[1].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, click, sizeof(INPUT));
    EXPECT_TRUE(viewer_.WaitForTitle(window, L"b.png  |  40 x 60  |  100%  -  Lorva"));
}

TEST_F(ChromePixelsTest, AutoHideWaitsForThePointerInTheBandAtScreenDpi)
{
    t::WriteDwordValue(L"toolbarAutoHide", 1);
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    const int band = Scaled(38);
    auto height = [&] {
        const RECT strip = t::ToolbarRectOf(window);
        return strip.bottom - strip.top;
    };
    RECT client{};
    GetClientRect(window, &client);
    MovePointer(window, POINT{client.right / 2, client.bottom / 2});
    EXPECT_TRUE(t::PollUntil([&] { return height() == 2; }, 5000));

    MovePointer(window, POINT{client.right / 2 + 7, band - 3});
    EXPECT_TRUE(t::PollUntil([&] { return height() == band; }, 5000));
    Screenshot(window, L"chrome-revealed");
    MovePointer(window, POINT{client.right / 2, band + 40});
    EXPECT_TRUE(t::PollUntil([&] { return height() == 2; }, 5000));
}

TEST_F(ChromePixelsTest, WithoutACaptionTheMenuBarIsPaintedInTheThemesColours)
{
    // With a caption Windows itself asks for the bar's colours (messages Wine does not send); without
    // one the bar's items are drawn by the program, which Wine shows.
    t::WriteDwordValue(L"colorTheme", 2);
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    SetWindowLongPtrW(window, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_CAPTION));
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ThemeDark, 0);  // the theme applied to the new frame
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    POINT clientTop{0, 0};
    ClientToScreen(window, &clientTop);
    RECT windowRect{};
    GetWindowRect(window, &windowRect);
    // The row of the bar's titles a few pixels above the client area: its items' background is the
    // theme's secondary colour with light text on it. (Wine leaves the bar beyond the last title to
    // the system's colour.)
    const RECT row{windowRect.left + 4, clientTop.y - 8, windowRect.left + 204, clientTop.y - 7};
    int background = 0, text = 0;
    t::PollUntil(
        [&] {
            const std::vector<BYTE> pixels = t::CaptureScreenRect(row);
            background = text = 0;
            for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
                background += RGB(pixels[i + 2], pixels[i + 1], pixels[i]) == RGB(0x2D, 0x2D, 0x2D);
                text += pixels[i] > 0xA0 && pixels[i + 1] > 0xA0 && pixels[i + 2] > 0xA0;
            }
            return background > 100 && text > 0;
        },
        10000);
    EXPECT_GT(background, 100);
    EXPECT_GT(text, 0);
    Screenshot(window, L"chrome-dark-menu-bar-without-caption");
}
