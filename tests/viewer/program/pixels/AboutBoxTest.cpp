// Help › About in Lorva.exe, driven from outside: command 40015 opens one About box owned by the viewer,
// which stays disabled until it closes; its layout at the screen's DPI (the suite runs at 96 and at 144
// dpi), its texts, its colours in the dark and the light theme, the keys that close it, and the
// program ending while it is open.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/dpi/UiMetrics.h"
#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"

namespace t = lorva::test;

namespace {

constexpr const wchar_t* kDialogClass = L"LorvaDlgHost";

RECT RectInParent(HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// One pixel of a window's client area as the screen shows it (0x00BBGGRR).
COLORREF ClientPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    // Starts the program with the colour theme and opens the About box through the command.
    bool StartAndOpen(DWORD colorTheme)
    {
        t::WriteDwordValue(L"colorTheme", colorTheme);
        if (!viewer_.Start())
            return false;
        window_ = viewer_.WaitForWindow();
        if (!window_)
            return false;
        return Open();
    }
    bool Open()
    {
        viewer_.Post(window_, WM_COMMAND, lorva::cmd::About, 0);
        // Open once it is shown, has the keyboard focus and has disabled the viewer.
        return viewer_.WaitForModal(window_, kDialogClass) != nullptr;
    }
    std::vector<HWND> Dialogs() const { return viewer_.Windows(kDialogClass); }
    HWND Dialog() const
    {
        const std::vector<HWND> all = Dialogs();
        return all.empty() ? nullptr : all.front();
    }
    // The focused window of the viewer's thread: where typed keys go.
    HWND Focus() const { return t::FocusOnThreadOf(window_); }
    void Type(WPARAM key) { t::PostTypedKey(Focus(), key); }
    int S(int length) const
    {
        lorva::UiMetrics metrics;
        metrics.dpi = GetDpiForWindow(Dialog());
        return lorva::ScaleMetric(metrics, length);
    }
    bool ClosedAndViewerBack()
    {
        return t::PollUntil([&] {
            return Dialogs().empty() && IsWindowEnabled(window_) && GetForegroundWindow() == window_;
        });
    }

    t::LorvaProcess viewer_;
    HWND window_ = nullptr;
};

} // namespace

TEST_F(AboutBoxTest, OneBoxOwnedByTheDisabledViewerAtScreenDpi)
{
    struct Theme {
        DWORD colorTheme;
        COLORREF divider, background;
    };
    for (const Theme& theme : {Theme{2, 0x363636, 0x202020}, Theme{1, 0xE5E5E5, 0xF3F3F3}}) {
        SCOPED_TRACE(theme.colorTheme);
        ASSERT_TRUE(StartAndOpen(theme.colorTheme));
        HWND dialog = Dialog();
        EXPECT_EQ(Dialogs().size(), 1u);
        EXPECT_EQ(t::WindowTitle(dialog), L"About");
        EXPECT_EQ(GetWindow(dialog, GW_OWNER), window_);
        EXPECT_FALSE(IsWindowEnabled(window_));
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
        EXPECT_EQ(style & 0x92C80000u, 0x92C80000u);
        EXPECT_EQ(exStyle & 0x02000001u, 0x02000001u);
        RECT client{};
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, S(430));
        EXPECT_EQ(client.bottom, S(236));

        std::vector<std::wstring> statics;
        HWND close = nullptr;
        for (HWND child : t::ChildWindows(dialog)) {
            if (t::WindowClass(child) == L"Static")
                statics.push_back(t::WindowTitle(child));
            if (t::WindowClass(child) == L"LorvaModernButton")
                close = child;
        }
        ASSERT_GE(statics.size(), 2u);
        EXPECT_EQ(statics[0], L"Version: 1.15.0.212");
        EXPECT_EQ(statics[1], L"Powered by Vesk.");
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(GetDlgCtrlID(close), 1);
        EXPECT_EQ(t::WindowTitle(close), L"Close");
        const RECT button = RectInParent(close);
        EXPECT_EQ(button.left, S(430) - S(104) - S(24));  // (302, 184) at 96 dpi
        EXPECT_EQ(button.top, S(236) - S(52));
        EXPECT_EQ(button.right - button.left, S(104));
        EXPECT_EQ(button.bottom - button.top, S(30));

        // The divider under the product name and the background below it, in the theme's colours.
        EXPECT_TRUE(t::PollUntil([&] {
            return ClientPixel(dialog, S(200), S(62)) == theme.background &&
                   ClientPixel(dialog, S(200), S(58)) == theme.divider;
        }));
        EXPECT_EQ(ClientPixel(dialog, S(200), S(58)), theme.divider);
        EXPECT_EQ(ClientPixel(dialog, S(200), S(62)), theme.background);

        Type(VK_ESCAPE);
        EXPECT_TRUE(ClosedAndViewerBack());
        EXPECT_TRUE(viewer_.Close());
        EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
    }
}

TEST_F(AboutBoxTest, EscEnterAndCloseEachCloseItOnceAtScreenDpi)
{
    ASSERT_TRUE(StartAndOpen(1));
    Type(VK_RETURN);
    EXPECT_TRUE(ClosedAndViewerBack());

    ASSERT_TRUE(Open());
    EXPECT_EQ(Dialogs().size(), 1u);
    HWND close = nullptr;
    for (HWND child : t::ChildWindows(Dialog()))
        if (t::WindowClass(child) == L"LorvaModernButton")
            close = child;
    ASSERT_NE(close, nullptr);
    PostMessageW(close, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(S(20), S(10)));
    PostMessageW(close, WM_LBUTTONUP, 0, MAKELPARAM(S(20), S(10)));
    EXPECT_TRUE(ClosedAndViewerBack());

    ASSERT_TRUE(Open());
    Type(VK_ESCAPE);
    EXPECT_TRUE(ClosedAndViewerBack());
    // A stray key after it closed opens nothing.
    Type(VK_RETURN);
    Sleep(200);
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_TRUE(viewer_.Close());
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(AboutBoxTest, TheProgramEndsWhileTheBoxIsOpenAtScreenDpi)
{
    // Closing the viewer meanwhile ends the program normally.
    ASSERT_TRUE(StartAndOpen(2));
    viewer_.Post(window_, WM_CLOSE, 0, 0);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));

    // A quit message meanwhile ends the box and then the program with its exit code.
    ASSERT_TRUE(StartAndOpen(2));
    PostThreadMessageW(GetWindowThreadProcessId(window_, nullptr), WM_QUIT, 7, 0);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(7));
}
