// Pictures of the settings window, dark and light, at the screen's DPI (the suite runs once at 96 and once
// at 144 dpi), saved under build/tests/artifacts for a person to look at: every page, the View page
// scrolled to its end, and the Association page with one picture type mapped to an app and the others
// showing "(none)". Each also checks the colours of the window's bands.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/settings/AssocTable.h"
#include "dialogs/settings/SettingsDialog.h"
#include "framework/dpi/UiFonts.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"
#include "registration/RegistrationFixtures.h"
#include "settings/SettingsTestSupport.h"

using namespace lorva;
using namespace lorva::test;

namespace {

constexpr const wchar_t* kPageNames[kSettingsPageCount] = {L"view",    L"general", L"toolbar",
                                                           L"association", L"privacy", L"miscellaneous"};
constexpr const wchar_t* kProgId = L"LorvaTest.Png";

class SettingsScreenshotTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { SetDarkUi(GetParam()); }
    void TearDown() override { UnmapExtensionInLocalMachine(L".png", kProgId); }

    std::wstring Name(const std::wstring& what) const
    {
        return L"settings-" + what + L"-" + std::to_wstring(GetUiMetrics(owner_.Handle()).dpi) +
               (GetParam() ? L"-dark" : L"-light");
    }

    // Opens the window on the page, lets `prepare` act inside it, saves its picture and checks its bands.
    void Picture(int page, const std::wstring& what, const std::function<void(SettingsDialog&)>& prepare = nullptr)
    {
        const UiPalette palette = GetUiPalette(GetParam());
        Settings target;
        SettingsDialog dialog(owner_.Handle(), &target, page);
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass)
            .Then([&] {
                if (prepare)
                    prepare(dialog);
            })
            .Then([&] {
                const Capture window = CaptureWindowRect(dialog.hwnd);
                EXPECT_FALSE(SaveCapture(window, Name(what)).empty());
                const Capture client = CaptureClient(dialog.hwnd);
                const int s = OwnerScaled(owner_.Handle(), 1);
                // The footer, the header band right of the rail and the divider between them and the page.
                EXPECT_EQ(client.Colour(client.width / 3, client.height - 3 * s), palette.windowBack) << page;
                EXPECT_EQ(client.Colour(client.width - 4 * s, 4 * s), palette.windowBack) << page;
                EXPECT_EQ(client.Colour(client.width / 2, OwnerScaled(owner_.Handle(), 56) - 1), palette.divider)
                    << page;
                EXPECT_EQ(client.Colour(client.width / 3, client.height - OwnerScaled(owner_.Handle(), 54)),
                          palette.divider)
                    << page;
                PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0);
            });
        RunSettings(dialog, script);
    }

    UiStateGuard guard_;
    OwnerWindow owner_{L"Settings owner", 40, 20, 1200, 760};
};

} // namespace

TEST_P(SettingsScreenshotTest, EveryPage)
{
    MapExtensionInLocalMachine(L".png", kProgId, LorvaExePath());
    for (int page = 0; page < kSettingsPageCount; ++page)
        Picture(page, kPageNames[page]);
    Picture(kViewPage, L"view-scrolled", [](SettingsDialog& dialog) {
        SendMessageW(dialog.Viewport(), WM_VSCROLL, SB_BOTTOM, 0);
        EXPECT_GT(dialog.Pages().scrollPos, 0);
    });
    Picture(kAssociationPage, L"association-selected", [](SettingsDialog& dialog) {
        SetFocus(dialog.AssociationTable());
        SendMessageW(dialog.hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        SendMessageW(dialog.AssociationTable(), WM_KEYDOWN, VK_DOWN, 0);
        SendMessageW(dialog.AssociationTable(), WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(AssocTableDataOf(dialog.AssociationTable())->rows[2].defaultApp, L"Lorva image viewer");
        EXPECT_TRUE(AssocTableDataOf(dialog.AssociationTable())->rows[3].defaultApp.empty());
    });
}

INSTANTIATE_TEST_SUITE_P(Themes, SettingsScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });
