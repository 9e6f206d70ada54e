/*
 * Opens the real About dialog and checks it from a script that runs inside its modal loop. The
 * script copies texts, rectangles and pixels into locals and then closes the dialog; the
 * expectations run after the blocking call returns. One test covers layout and colours in both
 * themes, the other the ways to close the dialog and the owner being enabled again.
 */
#include "dialogs/about/AboutDialog.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/kit/DialogWindow.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

using namespace lorva;
using namespace lorva::test;

namespace {

HWND About()
{
    return ThreadWindow(kDialogHostClass);
}

// Keeps the order in which the children are listed, which the layout test relies on when it checks
// the texts by index.
std::vector<std::wstring> StaticTexts(HWND dialog)
{
    std::vector<std::wstring> texts;
    for (HWND child : ChildWindows(dialog))
        if (WindowClass(child) == L"Static")
            texts.push_back(WindowTitle(child));
    return texts;
}

class AboutDialogTest : public ::testing::Test {
protected:
    UiStateGuard guard_;
    OwnerWindow owner_;
};

} // namespace

TEST_F(AboutDialogTest, LayoutTextsAndColoursAtScreenDpi)
{
    const UiMetrics metrics = GetUiMetrics(owner_.Handle());
    // Scales a layout length to the owner's DPI.
    auto S = [&](int n) { return ScaleMetric(metrics, n); };
    for (bool dark : {true, false}) {
        SetDarkUi(dark);
        const UiPalette palette = GetUiPalette(dark);
        std::wstring title;
        RECT client{}, close{};
        std::wstring closeText, closeClass;
        std::vector<std::wstring> texts;
        Capture pixels;
        bool ownerDisabled = false;
        UiScript script;
        // The handles are valid only while the dialog is open, so everything is read in one step.
        // Escape comes last because it ends the modal call.
        script.WaitForFocusIn(kDialogHostClass)
            .Then([&] {
                title = WindowTitle(About());
                client = ClientRectOf(About());
                HWND button = ChildWithId(About(), IDOK, kModernButtonClass);
                close = ChildRect(button);
                closeText = WindowTitle(button);
                closeClass = WindowClass(button);
                texts = StaticTexts(About());
                ownerDisabled = !IsWindowEnabled(owner_.Handle());
                pixels = CaptureClient(About());
                SaveCapture(CaptureWindowRect(About()),
                            std::wstring(L"about-") + std::to_wstring(metrics.dpi) + (dark ? L"-dark" : L"-light"));
            })
            .Type(VK_ESCAPE);
        script.Start();
        ShowAboutDialog(owner_.Handle());
        EXPECT_EQ(title, L"About");
        EXPECT_EQ(client.right, S(430));
        EXPECT_EQ(client.bottom, S(236));
        EXPECT_EQ(closeClass, kModernButtonClass);
        EXPECT_EQ(closeText, L"Close");
        // Right-aligned with a margin of 24: unscaled, 430 - 104 - 24 = 302, and the top is 236 -
        // 52 = 184. Scaling the parts separately matters, since rounding a scaled sum could differ
        // by a pixel.
        EXPECT_EQ(close.left, S(430) - S(104) - S(24));
        EXPECT_EQ(close.top, S(236) - S(52));
        EXPECT_EQ(close.right - close.left, S(104));
        EXPECT_EQ(close.bottom - close.top, S(30));
        // Fatal, because the lines below index the three texts.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], L"Version: 1.15.0.212");
        EXPECT_EQ(texts[1], L"Powered by Vesk.");
        EXPECT_FALSE(texts[2].empty());
        EXPECT_TRUE(ownerDisabled);
        // Colour doesn't check its range, so a failed or too narrow capture must stop the test
        // here.
        ASSERT_GT(pixels.width, S(200));
        // Two samples in one column pin the divider: its colour at 58, and plain background again
        // at 62.
        EXPECT_EQ(pixels.Colour(S(200), S(58)), palette.divider) << dark;
        EXPECT_EQ(pixels.Colour(S(200), S(62)), palette.windowBack) << dark;
        EXPECT_TRUE(IsWindowEnabled(owner_.Handle()));
        // Escape's key up is a step of its own and may still be waiting after the key down has
        // closed the dialog.
        PumpUntil([&] { return script.Finished(); });
    }
}

TEST_F(AboutDialogTest, EscEnterAndCloseEachCloseItOnce)
{
    // `keys` are typed in order once the dialog has the focus; `click` adds a mouse click on the
    // button after them.
    struct Case {
        const char* what;
        std::vector<WPARAM> keys;
        bool click;
    };
    const Case cases[] = {{"Esc", {VK_ESCAPE}, false}, {"Enter", {VK_RETURN}, false}, {"Tab to Close, Space", {VK_TAB, VK_SPACE}, false},
                          {"a click on Close", {}, true}};
    for (const Case& c : cases) {
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass);
        for (WPARAM key : c.keys)
            script.Type(key);
        if (c.click)
            script.Then([] { PostClick(ChildWithId(About(), IDOK, kModernButtonClass), 10, 10); });
        script.Start();
        ShowAboutDialog(owner_.Handle());
        // The window must be gone by the time the call returns, not merely hidden, since the
        // lookup also finds invisible windows.
        EXPECT_EQ(About(), nullptr) << c.what;
        EXPECT_TRUE(IsWindowEnabled(owner_.Handle())) << c.what;
        // Finishes this case's script before the next one starts, so no leftover key reaches the
        // next dialog.
        PumpUntil([&] { return script.Finished(); });
    }
}
