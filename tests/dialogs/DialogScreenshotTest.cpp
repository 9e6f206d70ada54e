// Pictures of every dialog and both flyouts, dark and light, at the screen's DPI (the suite runs once
// at 96 and once at 144 dpi), saved under build/tests/artifacts for a person to look at. Each also checks
// that the window paints its background colour.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/about/AboutDialog.h"
#include "dialogs/controls/ModernCombo.h"
#include "dialogs/delete/DeleteDialog.h"
#include "dialogs/enhance/EnhanceDialog.h"
#include "dialogs/input/InputDialog.h"
#include "dialogs/ocr/OcrProgressDialog.h"
#include "dialogs/recording/RecordingSettingsDialog.h"
#include "dialogs/kit/DialogWindow.h"
#include "dialogs/resize/ResizeDialog.h"
#include "dialogs/text/TextDialog.h"
#include "dialogs/theme/ThemeDialog.h"
#include "dialogs/theme/ThemeGrid.h"
#include "framework/dpi/UiFonts.h"
#include "framework/settings/Settings.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// File name of a picture: "about" at 96 dpi in the dark gives "about-96-dark", so runs at
// different DPIs and themes don't overwrite one another.
std::wstring Name(const wchar_t* what, bool dark, HWND owner)
{
    return std::wstring(what) + L"-" + std::to_wstring(GetUiMetrics(owner).dpi) + (dark ? L"-dark" : L"-light");
}

// Union of the window rectangles, captured from the screen and saved.
void SaveWindows(const std::vector<HWND>& windows, const std::wstring& name)
{
    // UnionRect ignores an empty rectangle, so the first window replaces this zero one instead of
    // stretching the area to the screen's origin. With 50,50-150,150 and 100,140-300,400 the
    // result is 50,50-300,400.
    RECT all{};
    for (HWND window : windows) {
        RECT r{};
        GetWindowRect(window, &r);
        UnionRect(&all, &all, &r);
    }
    // The capture reads the screen, not the windows, so frames and children are repainted
    // synchronously first and the flush pushes out drawing that GDI still has queued.
    for (HWND window : windows)
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME | RDW_ALLCHILDREN);
    GdiFlush();
    const Capture capture = CaptureScreenRect(all);
    // An empty path also comes back when LORVA_BUILD_DIR is not set, so these tests fail without
    // that variable.
    EXPECT_FALSE(SaveCapture(capture, name).empty()) << std::string(name.begin(), name.end());
}

// The parameter is the theme: true for dark, false for light.
class DialogScreenshotTest : public ::testing::TestWithParam<bool> {
protected:
    // The fixture's members exist before SetUp runs, so guard_ has already stored the previous
    // flag when this changes it.
    void SetUp() override { SetDarkUi(GetParam()); }

    // Opens a modal dialog through `show`, checks its background and saves it.
    void Modal(const wchar_t* what, const std::function<void()>& show, const std::function<void()>& inside = nullptr)
    {
        const UiPalette palette = GetUiPalette(GetParam());
        // Filled in by the script while the dialog is open, and compared after show() has returned
        // and the dialog is gone.
        COLORREF background = 0;
        UiScript script;
        // The wait also covers visibility, so the later steps find a dialog that is up and has the
        // focus.
        script.WaitForFocusIn(kDialogHostClass);
        // The optional step gets a tick of its own, so messages it causes can be handled before
        // the picture is taken.
        if (inside)
            script.Then(inside);
        // Client pixel 2,2 lies in the corner, clear of the controls, and stands for the
        // background. WM_CLOSE is posted in a separate step, so the step returns to the dialog's
        // loop before the window starts to close.
        script.Then([&] {
                HWND dialog = ThreadWindow(kDialogHostClass);
                background = CaptureClient(dialog).Colour(2, 2);
                SaveWindows({dialog}, Name(what, GetParam(), owner_.Handle()));
            })
            .Then([] { PostMessageW(ThreadWindow(kDialogHostClass), WM_CLOSE, 0, 0); });
        // Must come before show(), which blocks in the dialog's message loop; that loop dispatches
        // the timer ticks that run the steps and finally close the dialog.
        script.Start();
        show();
        EXPECT_EQ(background, palette.windowBack) << std::string(what, what + wcslen(what));
        // Runs any steps still left once show() is back, while the locals they refer to are alive.
        PumpUntil([&] { return script.Finished(); });
    }

    RECT Anchor() const
    {
        RECT anchor{};
        GetWindowRect(owner_.Handle(), &anchor);
        anchor.top = anchor.bottom - 40;
        anchor.left += 250;
        anchor.right = anchor.left + 32;
        return anchor;
    }

    // Declared before owner_, so it is destroyed after it and the theme is put back once the
    // window is gone.
    UiStateGuard guard_;
    OwnerWindow owner_{L"Owner", 20, 20, 900, 700};
};

} // namespace

TEST_P(DialogScreenshotTest, ScreenshotsOfTheModalDialogs)
{
    HWND owner = owner_.Handle();
    Modal(L"about", [&] { ShowAboutDialog(owner); });
    Modal(L"delete", [&] {
        bool flag = false;
        ShowDeleteDialog(owner, L"C:\\Users\\someone\\Pictures\\A long folder name\\holiday picture 2024-07-14.jpg", true,
                         flag);
    });
    Modal(L"input", [&] {
        std::wstring out;
        ShowInputDialog(owner, L"Rename", L"New name:", L"holiday.jpg", out);
    });
    // The extra step moves the focus to the OK button, so the password field is pictured without
    // focus or a blinking caret.
    Modal(
        L"password", [&] {
            std::wstring out;
            ShowPasswordDialog(owner, L"Password", L"Enter the password of photos.zip:", out);
        },
        [] { SetFocus(GetDlgItem(ThreadWindow(kDialogHostClass), IDOK)); });
    Modal(L"text", [&] { ShowTextDialog(owner, L"Recognised text", L"First line of text\r\nSecond line\r\n\r\nThird paragraph."); });
    Modal(L"resize", [&] {
        ResizeRequest request;
        ShowResizeDialog(owner, 800, 600, request);
    });
    Modal(L"enhance", [&] {
        EnhanceResult values{25, -40, 3, 0};
        ShowEnhanceDialog(owner, nullptr, values);
    });
    Modal(L"theme", [&] {
        ThemeConfig config{3, kThemePresetColors[13]};
        ShowThemeDialog(owner, config, nullptr);
    });
}

TEST_P(DialogScreenshotTest, ScreenshotsOfTheScreenToolsDialogs)
{
    // The two dialogs laid out in 96-dpi units (the suite also runs them at 192 dpi).
    class Running : public OcrProgressTask {
    public:
        // Stays false until Cancel is called, so the task doesn't finish by itself while the
        // dialog is being pictured.
        bool Poll() override { return cancelled; }
        void Cancel() override { cancelled = true; }
        bool cancelled = false;
    } task;
    HWND owner = owner_.Handle();
    Modal(L"ocr-progress", [&] { RunOcrProgressDialog(owner, task); });
    Modal(L"recording-settings", [&] {
        Settings settings;
        ShowRecordingSettingsDialog(owner, settings);
    });
}

TEST_P(DialogScreenshotTest, ScreenshotsOfTheFlyoutsAndTheOpenCombo)
{
    HWND owner = owner_.Handle();
    {
        // Modal() looks for kDialogHostClass, and the flyouts have window classes of their own, so
        // both are driven by scripts written out here. They wait for the window to exist, not for
        // the focus.
        EnhanceResult values{10, 20, 5, 2};
        UiScript script;
        script.WaitFor([] { return ThreadWindow(kEnhanceFlyoutClass) != nullptr; }, "the enhance flyout")
            .Then([&] { SaveWindows({ThreadWindow(kEnhanceFlyoutClass)}, Name(L"enhance-flyout", GetParam(), owner)); })
            .Then([] { PostKeyDown(ThreadWindow(kEnhanceFlyoutClass), VK_ESCAPE); });
        script.Start();
        ShowEnhanceFlyout(owner, Anchor(), nullptr, values);
        PumpUntil([&] { return script.Finished(); });
    }
    {
        ThemeConfig config{3, kThemePresetColors[5]};
        UiScript script;
        // One picture of the flyout alone, then a click at 20,10 inside the mode combo opens its
        // list, and a second picture covers both windows. Two Escapes follow because two layers
        // are open; on separate ticks, the first is handled before the second is posted.
        script.WaitFor([] { return ThreadWindow(kThemeFlyoutClass) != nullptr; }, "the theme flyout")
            .Then([&] { SaveWindows({ThreadWindow(kThemeFlyoutClass)}, Name(L"theme-flyout", GetParam(), owner)); })
            .Then([] { PostClick(GetDlgItem(ThreadWindow(kThemeFlyoutClass), kThemeModeComboId), 20, 10); })
            .WaitFor([] { return ThreadWindow(kModernComboPopupClass) != nullptr; }, "the open list")
            .Then([&] {
                SaveWindows({ThreadWindow(kThemeFlyoutClass), ThreadWindow(kModernComboPopupClass)},
                            Name(L"theme-combo-open", GetParam(), owner));
            })
            .Then([&] { PostKeyDown(owner, VK_ESCAPE); })
            .Then([&] { PostKeyDown(owner, VK_ESCAPE); });
        script.Start();
        ShowThemeFlyout(owner, Anchor(), config, nullptr);
        PumpUntil([&] { return script.Finished(); });
    }
}

// The generator turns the parameter into a readable suffix, as in
// DarkAndLight/DialogScreenshotTest.ScreenshotsOfTheModalDialogs/Dark.
INSTANTIATE_TEST_SUITE_P(DarkAndLight, DialogScreenshotTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
