// Lorva.exe's toolbar and theme commands driven from outside: the "LorvaToolbar" strip across the
// top or at the bottom by the stored dock, its buttons from the stored list, a click posted on a
// button that moves to the next picture, and the theme commands stored as they are chosen.
#include <gtest/gtest.h>

#include <algorithm>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/ViewerGeometry.h"

namespace t = lorva::test;

namespace {

class ToolbarProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"a.png"), t::SolidPicture(4, 3, 0xFF102030u)));
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), t::SolidPicture(8, 6, 0xFF405060u)));
    }
    void TearDown() override { t::ClearLorvaKey(); }

    HWND Open()
    {
        if (!viewer_.Start(L"\"" + folder_.PathOf(L"a.png") + L"\"")) {
            return nullptr;
        }
        HWND window = viewer_.WaitForWindow();
        if (window == nullptr || !viewer_.WaitForTitle(window, L"a.png  |  4 x 3  |  100%  -  Lorva")) {
            return nullptr;
        }
        return window;
    }
    // The tools of the strip's tooltip window (one per shown button).
    LRESULT ToolCount() const
    {
        const std::vector<HWND> tips = viewer_.Windows(TOOLTIPS_CLASSW);
        return tips.size() == 1 ? viewer_.Send(tips[0], TTM_GETTOOLCOUNT) : -1;
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

TEST_F(ToolbarProgramTest, TheStripRunsAcrossTheTopWithTheDefaultButtons)
{
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    HWND strip = t::ToolbarOf(window);
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(IsWindowVisible(strip));
    RECT client{};
    GetClientRect(window, &client);
    const RECT rect = t::ToolbarRectOf(window);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, client.right);
    EXPECT_EQ(rect.bottom, 38);
    EXPECT_EQ(ToolCount(), 14);
}

TEST_F(ToolbarProgramTest, TheStoredDockPutsItAtTheBottom)
{
    t::WriteDwordValue(L"toolbarDock", 1);
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    const RECT rect = t::ToolbarRectOf(window);
    EXPECT_EQ(rect.top, client.bottom - 38);
    EXPECT_EQ(rect.bottom, client.bottom);
    // The Top command of its menu moves it and stores the dock.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ToolbarTop, 0);
    EXPECT_EQ(t::ToolbarRectOf(window).top, 0);
    EXPECT_EQ(t::ReadDwordValue(L"toolbarDock"), std::optional<DWORD>(0));
}

TEST_F(ToolbarProgramTest, AStoredListWithUnknownIdsShowsOnlyTheKnownButton)
{
    t::WriteStringValue(L"toolbarButtons", L"0,21,5");
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ToolCount(), 1);
}

TEST_F(ToolbarProgramTest, AClickOnNextShowsTheNextPicture)
{
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    HWND strip = t::ToolbarOf(window);
    ASSERT_NE(strip, nullptr);
    // The default buttons are centred; Next is the second: slot 1 of 14 at 40 px with gaps of 4.
    RECT client{};
    GetClientRect(strip, &client);
    const int offset = std::max(0L, (client.right - (4 + 14 * 44)) / 2);
    const int x = offset + 4 + 44 + 20;
    viewer_.Post(strip, WM_MOUSEMOVE, 0, MAKELPARAM(x, 19));
    viewer_.Post(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 19));
    viewer_.Post(strip, WM_LBUTTONUP, 0, MAKELPARAM(x, 19));
    EXPECT_TRUE(viewer_.WaitForTitle(window, L"b.png  |  8 x 6  |  100%  -  Lorva"));
    // Released beside the button it was pressed on: nothing.
    viewer_.Post(strip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x - 44, 19));
    viewer_.Post(strip, WM_LBUTTONUP, 0, MAKELPARAM(x, 19));
    viewer_.Send(window, WM_NULL);
    Sleep(200);
    EXPECT_EQ(t::WindowTitle(window), L"b.png  |  8 x 6  |  100%  -  Lorva");
}

TEST_F(ToolbarProgramTest, ThemeCommandsAreStoredAsTheyAreChosen)
{
    HWND window = Open();
    ASSERT_NE(window, nullptr);
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ThemeDark, 0);
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(2));
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ThemeLight, 0);
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(1));
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ThemeSystem, 0);
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(0));
    // Auto-hide from the keyboard (Ctrl+D goes through the same command).
    viewer_.Send(window, WM_COMMAND, lorva::cmd::AutoHideToolbar, 0);
    EXPECT_EQ(t::ReadDwordValue(L"toolbarAutoHide"), std::optional<DWORD>(1));
    EXPECT_EQ(t::ToolbarRectOf(window).bottom, 2);
    ASSERT_TRUE(viewer_.Close());
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
}

}  // namespace
