// Full screen, borderless and always on top: the style rules as tables, then applied to a window of
// this process whose host holds its menu bar aside and gives it back.
#include "viewer/view/WindowModes.h"

#include <gtest/gtest.h>

namespace {

using namespace lorva;

TEST(WindowModeRules, Styles)
{
    const LONG_PTR normal = WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN;
    // Full screen removes the WS_OVERLAPPEDWINDOW bits and WS_MAXIMIZE and adds WS_POPUP;
    // unrelated bits such as WS_CLIPCHILDREN pass through.
    EXPECT_EQ(FullScreenStyle(normal), static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_EQ(FullScreenStyle(normal | WS_MAXIMIZE), static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN));
    // A borderless window keeps its system menu bit off too.
    EXPECT_EQ(FullScreenStyle(WS_POPUP | WS_SYSMENU), static_cast<LONG_PTR>(WS_POPUP));

    // The first argument is the style saved on entry, the second the current one. WS_MAXIMIZE is
    // taken out of the saved style, so the style alone does not bring back the maximised state.
    EXPECT_EQ(StyleAfterFullScreen(normal | WS_MAXIMIZE, WS_POPUP | WS_VISIBLE), normal);
    // A saved style of 0 means there is nothing to go back to: an ordinary overlapped window is
    // built from the current style, less its popup and maximise bits.
    EXPECT_EQ(StyleAfterFullScreen(0, WS_POPUP | WS_VISIBLE | WS_MAXIMIZE),
              static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW | WS_VISIBLE));

    // Only the caption and the sizing frame go. The system menu and the minimise and maximise bits
    // stay, so switching back gives the same style again.
    EXPECT_EQ(BorderlessStyle(normal, true),
              static_cast<LONG_PTR>(WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_VISIBLE | WS_CLIPCHILDREN));
    EXPECT_EQ(BorderlessStyle(BorderlessStyle(normal, true), false), normal);
}

TEST(WindowModeRules, Refusals)
{
    EXPECT_TRUE(MayToggleFullScreen(false));
    EXPECT_FALSE(MayToggleFullScreen(true));
    struct Case {
        bool fullScreen, borderless, maximized, allowed;
    };
    // Full screen refuses both directions. Otherwise switching borderless off is allowed in either
    // state, and switching it on is refused only while maximised.
    const Case cases[] = {
        {false, false, false, true}, {false, false, true, false}, {false, true, true, true},
        {false, true, false, true},  {true, false, false, false}, {true, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayToggleBorderless(c.fullScreen, c.borderless, c.maximized), c.allowed)
            << c.fullScreen << c.borderless << c.maximized;
    }
}

// Stands in for the viewer window and counts the calls, so a test can tell that a refused toggle
// never reached the menu.
class StandInModesHost : public WindowModesHost {
public:
    HWND ModesWindow() const override { return window; }
    void HoldMenuBarAside() override
    {
        // SetMenu with null detaches the menu without destroying it, so the handle has to be kept
        // for putting it back.
        held = GetMenu(window);
        SetMenu(window, nullptr);
        ++holds;
    }
    void RestoreMenuBar() override
    {
        SetMenu(window, held);
        held = nullptr;
        ++restores;
    }
    void ApplyTheme() override { ++themes; }
    void RefitAfterFrameChange() override { ++refits; }
    COLORREF WindowColour() const override { return RGB(32, 32, 32); }

    HWND window = nullptr;
    HMENU held = nullptr;
    int holds = 0, restores = 0, themes = 0, refits = 0;
};

class WindowModesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        menu_ = CreateMenu();
        AppendMenuW(menu_, MF_STRING, 1, L"&File");
        host_.window = CreateWindowExW(0, L"STATIC", L"modes", WS_OVERLAPPEDWINDOW, 60, 50, 500, 400, nullptr, menu_,
                                       GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host_.window, nullptr);
        ShowWindow(host_.window, SW_SHOWNORMAL);
        // Taken after the window is shown in its normal state; this is the rectangle that leaving
        // full screen or maximised must bring back.
        GetWindowRect(host_.window, &normal_);
    }
    void TearDown() override
    {
        // A window destroys only the menu attached to it. If a test stops while in full screen,
        // the detached menu has to be destroyed here.
        if (host_.held != nullptr) {
            DestroyMenu(host_.held);
        }
        DestroyWindow(host_.window);
    }

    LONG_PTR Style() const { return GetWindowLongPtrW(host_.window, GWL_STYLE); }
    RECT WindowRect() const
    {
        RECT rect = {};
        GetWindowRect(host_.window, &rect);
        return rect;
    }
    static RECT MonitorOf(HWND window)
    {
        MONITORINFO info = {};
        info.cbSize = sizeof(info);
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
        // The whole monitor, not the work area: full screen also covers the taskbar.
        return info.rcMonitor;
    }

    HMENU menu_ = nullptr;
    RECT normal_ = {};
    bool fullScreen_ = false;
    WINDOWPLACEMENT placement_ = {};
    LONG_PTR style_ = 0;
    bool borderless_ = false;
    bool onTop_ = false;
    StandInModesHost host_;
    // The modes object works on the fixture's own fields, which is how the tests see its state. It
    // is declared last because members are built in declaration order and it needs the others to
    // exist.
    WindowModes modes_{fullScreen_, placement_, style_, borderless_, onTop_, host_};
};

TEST_F(WindowModesTest, FullScreenCoversTheMonitorWithoutCaptionOrMenuAndLeavingRestoresBoth)
{
    modes_.ToggleFullScreen();
    EXPECT_TRUE(fullScreen_);
    const RECT monitor = MonitorOf(host_.window);
    const RECT shown = WindowRect();
    // The window was 500 x 400 before, so this match shows it was resized as well as restyled.
    EXPECT_TRUE(EqualRect(&shown, &monitor));
    EXPECT_EQ(Style() & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
    EXPECT_NE(Style() & WS_POPUP, 0);
    EXPECT_EQ(GetMenu(host_.window), nullptr);
    EXPECT_EQ(host_.holds, 1);
    EXPECT_GE(host_.refits, 1);

    modes_.ToggleFullScreen();
    EXPECT_FALSE(fullScreen_);
    EXPECT_EQ(GetMenu(host_.window), menu_);
    EXPECT_EQ(Style() & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
    EXPECT_EQ(Style() & WS_POPUP, 0);
    const RECT back = WindowRect();
    EXPECT_TRUE(EqualRect(&back, &normal_));
    EXPECT_EQ(host_.restores, 1);
    // One call for the whole round trip, entering and leaving together.
    EXPECT_EQ(host_.themes, 1);
}

TEST_F(WindowModesTest, AMaximisedWindowComesBackMaximised)
{
    ShowWindow(host_.window, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(host_.window));
    modes_.ToggleFullScreen();
    EXPECT_FALSE(IsZoomed(host_.window));  // full screen is not maximised
    EXPECT_EQ(Style() & WS_MAXIMIZE, 0);
    modes_.ToggleFullScreen();
    EXPECT_TRUE(IsZoomed(host_.window));
    // The restored rectangle must still be the one from before maximising, so the full-screen size
    // must not have replaced it.
    ShowWindow(host_.window, SW_RESTORE);
    const RECT back = WindowRect();
    EXPECT_TRUE(EqualRect(&back, &normal_));
}

TEST_F(WindowModesTest, BorderlessDropsCaptionAndFrameButNotWhileMaximisedOrFullScreen)
{
    modes_.ToggleBorderless();
    EXPECT_TRUE(borderless_);
    EXPECT_EQ(Style() & (WS_CAPTION | WS_THICKFRAME), 0);
    EXPECT_EQ(GetMenu(host_.window), menu_);  // the menu bar stays
    // Full screen is refused while borderless.
    modes_.ToggleFullScreen();
    EXPECT_FALSE(fullScreen_);
    // The refusal comes before any side effect: the menu was not taken off.
    EXPECT_EQ(host_.holds, 0);
    modes_.ToggleBorderless();
    EXPECT_FALSE(borderless_);
    EXPECT_EQ(Style() & (WS_CAPTION | WS_THICKFRAME), static_cast<LONG_PTR>(WS_CAPTION | WS_THICKFRAME));

    ShowWindow(host_.window, SW_MAXIMIZE);
    modes_.ToggleBorderless();
    EXPECT_FALSE(borderless_);
    EXPECT_EQ(Style() & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
    // Back to normal first, so that the next refusal comes from full screen and not from the
    // maximised state.
    ShowWindow(host_.window, SW_RESTORE);

    modes_.ToggleFullScreen();
    modes_.ToggleBorderless();
    EXPECT_FALSE(borderless_);
    // Full screen has to be left here, or the toggles below would be refused.
    modes_.ToggleFullScreen();

    // Switching off is allowed while maximised.
    modes_.ToggleBorderless();
    ShowWindow(host_.window, SW_MAXIMIZE);
    modes_.ToggleBorderless();
    EXPECT_FALSE(borderless_);
    EXPECT_EQ(Style() & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));
}

TEST_F(WindowModesTest, AlwaysOnTopToggles)
{
    modes_.ToggleAlwaysOnTop();
    EXPECT_TRUE(onTop_);
    // Reads the window's real extended style as well as the flag, since the flag alone would not
    // show that the window moved into the topmost group.
    EXPECT_NE(GetWindowLongPtrW(host_.window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    modes_.ToggleAlwaysOnTop();
    EXPECT_FALSE(onTop_);
    EXPECT_EQ(GetWindowLongPtrW(host_.window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

}  // namespace
