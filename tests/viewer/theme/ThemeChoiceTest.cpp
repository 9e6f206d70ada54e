// The colour theme dialog's flow against stand-in dialogs: every change applied live but not saved,
// a cancelled dialog returning to the theme it started from, what the flyout leaves kept, the choice
// saved at the end, and the flyout chosen only for the toolbar's own button.
#include "viewer/theme/ThemeChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "framework/settings/Settings.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/seam/UpperLayerCalls.h"

namespace t = lorva::test;
using lorva::ThemeConfig;

namespace {

struct Applied {
    int mode;
    COLORREF colour;
    bool operator==(const Applied&) const = default;
};

class StandInHost : public lorva::ThemeChoiceHost {
public:
    HWND ThemeOwner() const override { return reinterpret_cast<HWND>(0x10); }
    void ApplyThemeSettings() override
    {
        const lorva::Settings& s = lorva::GetSettings();
        applied.push_back(Applied{s.colorTheme, s.customCaptionColor});
        storedWhenApplied.push_back(t::ReadDwordValue(L"colorTheme"));
    }
    bool ToolbarAnchor(HWND sender, UINT command, RECT* anchor) const override
    {
        askedFor = command;
        if (sender != toolbar) {
            return false;
        }
        *anchor = RECT{400, 5, 430, 35};
        return true;
    }

    HWND toolbar = reinterpret_cast<HWND>(0x20);
    mutable UINT askedFor = 0;
    std::vector<Applied> applied;
    std::vector<std::optional<DWORD>> storedWhenApplied;
};

// What the stand-in dialogs do: walk through `changes` (each handed to the apply callable), leave the
// configuration at the last one and return `result`.
struct Script {
    std::vector<ThemeConfig> changes;
    bool result = true;
    int dialogCalls = 0, flyoutCalls = 0;
    ThemeConfig seen;
    RECT anchor = {};
};
Script g_script;

void Walk(ThemeConfig& config, const lorva::ThemeApplyCallback& apply)
{
    g_script.seen = config;
    for (const ThemeConfig& change : g_script.changes) {
        config = change;
        apply(config);
    }
}

bool StandInDialog(HWND, ThemeConfig& config, const lorva::ThemeApplyCallback& apply)
{
    ++g_script.dialogCalls;
    Walk(config, apply);
    return g_script.result;
}

void StandInFlyout(HWND, const RECT& anchor, ThemeConfig& config, const lorva::ThemeApplyCallback& apply)
{
    ++g_script.flyoutCalls;
    g_script.anchor = anchor;
    Walk(config, apply);
}

class ThemeChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        g_script = Script{};
        lorva::GetSettings() = lorva::Settings{};
        lorva::GetSettings().colorTheme = 3;
        lorva::GetSettings().customCaptionColor = RGB(10, 20, 30);
        dialogs_.showThemeDialog = StandInDialog;
        dialogs_.showThemeFlyout = StandInFlyout;
    }
    void TearDown() override
    {
        lorva::GetSettings() = lorva::Settings{};
        t::ClearLorvaKey();
    }

    StandInHost host_;
    lorva::UpperLayerCalls dialogs_;
};

TEST_F(ThemeChoiceTest, ACancelledDialogReturnsToTheStartingTheme)
{
    g_script.changes = {ThemeConfig{2, RGB(10, 20, 30)}, ThemeConfig{3, RGB(200, 0, 0)}};
    g_script.result = false;
    lorva::ChooseColorTheme(dialogs_, host_, nullptr);
    EXPECT_EQ(g_script.dialogCalls, 1);
    EXPECT_EQ(g_script.seen.mode, 3);
    EXPECT_EQ(g_script.seen.customColor, RGB(10, 20, 30));
    // Each change was shown at once and nothing was saved meanwhile; the end is the start again.
    EXPECT_EQ(host_.applied, (std::vector<Applied>{{2, RGB(10, 20, 30)}, {3, RGB(200, 0, 0)}, {3, RGB(10, 20, 30)}}));
    EXPECT_FALSE(host_.storedWhenApplied[0].has_value());
    EXPECT_FALSE(host_.storedWhenApplied[1].has_value());
    EXPECT_EQ(lorva::GetSettings().colorTheme, 3);
    EXPECT_EQ(lorva::GetSettings().customCaptionColor, RGB(10, 20, 30));
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(3));
}

TEST_F(ThemeChoiceTest, AConfirmedDialogKeepsAndSavesTheChoice)
{
    g_script.changes = {ThemeConfig{1, RGB(10, 20, 30)}};
    lorva::ChooseColorTheme(dialogs_, host_, nullptr);
    EXPECT_EQ(lorva::GetSettings().colorTheme, 1);
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(1));
    EXPECT_EQ(t::ReadDwordValue(L"customCaptionColor"), std::optional<DWORD>(RGB(10, 20, 30)));
    EXPECT_EQ(host_.applied.back(), (Applied{1, RGB(10, 20, 30)}));
}

TEST_F(ThemeChoiceTest, TheToolbarsButtonOpensTheFlyoutWhoseChoiceStands)
{
    g_script.changes = {ThemeConfig{3, RGB(0, 90, 0)}};
    lorva::ChooseColorTheme(dialogs_, host_, host_.toolbar);
    EXPECT_EQ(host_.askedFor, static_cast<UINT>(lorva::cmd::ColorThemeDialog));
    EXPECT_EQ(g_script.flyoutCalls, 1);
    EXPECT_EQ(g_script.dialogCalls, 0);
    EXPECT_EQ(g_script.anchor.left, 400);
    EXPECT_EQ(t::ReadDwordValue(L"customCaptionColor"), std::optional<DWORD>(RGB(0, 90, 0)));

    // Another sender (the menu, a key) gets the dialog.
    lorva::ChooseColorTheme(dialogs_, host_, reinterpret_cast<HWND>(0x30));
    EXPECT_EQ(g_script.dialogCalls, 1);

    // Without dialogs nothing happens.
    host_.applied.clear();
    lorva::ChooseColorTheme(lorva::UpperLayerCalls{}, host_, nullptr);
    EXPECT_TRUE(host_.applied.empty());
}

}  // namespace
