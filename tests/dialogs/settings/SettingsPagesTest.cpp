// The settings window's pages and viewport: the wheel rule and the builder's lengths as tables, and in the
// window at the screen's DPI: the scroll bar only on a page taller than the viewport, a page switch at the
// top with the header repainted, wheel notches (two half notches make one; one screen per notch), the
// scroll codes' ends, the cards' dividers and titles, and the tall row of a described setting.
#include "dialogs/settings/SettingsPages.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/NavRail.h"
#include "dialogs/settings/SettingsDialog.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"
#include "settings/SettingsTestSupport.h"

using namespace lorva;
using namespace lorva::test;

namespace {

TEST(SettingsWheelDistance, NotchesOfTheAccumulatedDeltaInLinesOrScreens)
{
    struct Step {
        int delta;
        UINT lines;
        int distance;
        int remainder;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // step 40 per line, client height 300; a positive delta (wheel away from the user) scrolls up.
    const Case cases[] = {
        {"two half notches make one", {{-60, 3, 0, -60}, {-60, 3, 120, 0}}},
        {"a notch up", {{120, 3, -120, 0}}},
        {"one line per notch", {{-120, 1, 40, 0}}},
        {"a notch and a half, then half", {{-180, 3, 120, -60}, {-60, 3, 120, 0}}},
        {"turning back cancels the half", {{-60, 3, 0, -60}, {60, 3, 0, 0}}},
        {"one screen per notch", {{-120, WHEEL_PAGESCROLL, 300, 0}, {240, WHEEL_PAGESCROLL, -600, 0}}},
        {"no lines", {{-120, 0, 0, 0}}},
        {"clamped to the int range", {{-120 * 30000, 100000, INT_MAX, 0}}},
    };
    for (const Case& c : cases) {
        int remainder = 0;
        for (const Step& step : c.steps) {
            EXPECT_EQ(SettingsWheelDistance(step.delta, remainder, step.lines, 40, 300), step.distance) << c.what;
            EXPECT_EQ(remainder, step.remainder) << c.what;
        }
    }
    EXPECT_EQ(SettingsScrollLine(5), 16);
    EXPECT_EQ(SettingsScrollLine(19), 38);
}

TEST(SettingsPageBuilderLengths, RowsFollowTheLargerOfTheScaledLengthAndTheFontsLine)
{
    UiMetrics at96;
    UiMetrics at144;
    at144.dpi = 144;
    struct Case {
        const UiMetrics* metrics;
        int lineHeight;
        int width;
        int cardWidth, row, tallRow, comboHeight, editHeight;
    };
    const Case cases[] = {
        {&at96, 16, 539, 499, 44, 54, 26, 24},
        {&at96, 10, 539, 499, 44, 54, 26, 24},   // L is at least 16
        {&at96, 30, 539, 499, 52, 78, 40, 38},   // a large font: L + S(22), 2L + S(18), L + S(10), L + S(8)
        {&at144, 24, 809, 749, 66, 81, 39, 36},
        {&at96, 16, 120, 160, 44, 54, 26, 24},   // the page is at least 200 wide
    };
    for (const Case& c : cases) {
        const SettingsPageBuilder page = MakeSettingsPageBuilder(*c.metrics, c.lineHeight, c.width, RGB(1, 2, 3));
        EXPECT_EQ(page.cardLeft, ScaleMetric(*c.metrics, 20));
        EXPECT_EQ(page.cardWidth, c.cardWidth);
        EXPECT_EQ(page.rowHeight, c.row) << c.lineHeight;
        EXPECT_EQ(page.tallRowHeight, c.tallRow) << c.lineHeight;
        EXPECT_EQ(page.combo.cy, c.comboHeight) << c.lineHeight;
        EXPECT_EQ(page.edit.cy, c.editHeight) << c.lineHeight;
        EXPECT_EQ(page.y, ScaleMetric(*c.metrics, 12));
        EXPECT_EQ(page.controlBackground, RGB(1, 2, 3));
    }
}

class SettingsPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetDarkUi(false);
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &savedLines_, 0);
        SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, 3, nullptr, 0);
    }
    void TearDown() override { SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, savedLines_, nullptr, 0); }

    // Opens the window on `page` and runs `steps` inside it, then cancels it.
    void Inside(int page, const std::function<void(SettingsDialog&)>& steps)
    {
        Settings target;
        SettingsDialog dialog(owner_.Handle(), &target, page);
        UiScript script;
        script.WaitForFocusIn(kDialogHostClass)
            .Then([&] { steps(dialog); })
            .Then([&] { PostMessageW(dialog.hwnd, WM_COMMAND, IDCANCEL, 0); });
        RunSettings(dialog, script);
    }
    int S(int length) const { return OwnerScaled(owner_.Handle(), length); }

    static bool BarShown(HWND viewport)
    {
        return (GetWindowLongPtrW(viewport, GWL_STYLE) & WS_VSCROLL) != 0;
    }
    static int PageTop(const SettingsDialog& dialog, int page)
    {
        return ChildRect(dialog.PageWindow(page)).top;
    }
    static void Wheel(HWND viewport, int delta)
    {
        SendMessageW(viewport, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))), 0);
    }

    UiStateGuard guard_;
    OwnerWindow owner_;
    UINT savedLines_ = 3;
};

} // namespace

TEST_F(SettingsPagesTest, OnlyAPageTallerThanTheViewportHasAScrollBarAtScreenDpi)
{
    Inside(kAssociationPage, [&](SettingsDialog& dialog) {
        HWND viewport = dialog.Viewport();
        const int height = ClientRectOf(viewport).bottom;
        EXPECT_EQ(height, S(540) - S(56) - S(54));
        int tall = 0;
        for (int page = 0; page < kSettingsPageCount; ++page) {
            dialog.SelectPage(viewport, page);
            const int content = dialog.Pages().pages[static_cast<size_t>(page)].contentHeight;
            EXPECT_EQ(BarShown(viewport), content > height) << page;
            EXPECT_EQ(PageTop(dialog, page), 0) << page;
            EXPECT_EQ(ChildRect(dialog.PageWindow(page)).bottom, std::max(content, height)) << page;
            tall += content > height;
        }
        // The View page is the one taller than the window at the default text size.
        EXPECT_GT(dialog.Pages().pages[kViewPage].contentHeight, height);
        EXPECT_GE(tall, 1);
        // A short page sits at offset 0 whatever the wheel does.
        dialog.SelectPage(viewport, kPrivacyPage);
        Wheel(viewport, -120);
        EXPECT_EQ(dialog.Pages().scrollPos, 0);
        EXPECT_EQ(PageTop(dialog, kPrivacyPage), 0);
    });
}

TEST_F(SettingsPagesTest, ASwitchStartsAtTheTopAndRepaintsTheHeaderAtScreenDpi)
{
    // The header band as a window opened on the General page paints it.
    Capture expected;
    Inside(kGeneralPage, [&](SettingsDialog& dialog) {
        const Capture all = CaptureClient(dialog.hwnd);
        expected = all;
    });
    Inside(kViewPage, [&](SettingsDialog& dialog) {
        HWND viewport = dialog.Viewport();
        SendMessageW(viewport, WM_VSCROLL, SB_BOTTOM, 0);
        ASSERT_GT(dialog.Pages().scrollPos, 0);
        const Capture before = CaptureClient(dialog.hwnd);
        // A click on the rail's second row.
        HWND rail = dialog.NavRail();
        const int row = controls::Data<NavRailData>(rail)->rowHeight;
        PostClick(rail, S(40), S(10) + row + S(4) + row / 2);
        PumpUntil([&] { return dialog.Pages().currentPage == kGeneralPage; }, 2000);
        ASSERT_EQ(dialog.Pages().currentPage, kGeneralPage);
        UpdateWindow(dialog.hwnd);
        const Capture after = CaptureClient(dialog.hwnd);
        int differing = 0, mismatched = 0;
        for (int y = 0; y < S(56) - 1; ++y)
            for (int x = S(184); x < after.width; ++x) {
                differing += before.At(x, y) != after.At(x, y);
                mismatched += expected.At(x, y) != after.At(x, y);
            }
        EXPECT_GT(differing, 0) << "the header still shows the old title";
        EXPECT_EQ(mismatched, 0) << "the header differs from a window opened on the page";
        // Back on the View page: at its top again; and so when it is chosen while scrolled.
        for (int again = 0; again < 2; ++again) {
            dialog.SelectPage(viewport, kViewPage);
            EXPECT_EQ(dialog.Pages().scrollPos, 0) << again;
            EXPECT_EQ(PageTop(dialog, kViewPage), 0) << again;
            EXPECT_EQ(GetScrollPos(viewport, SB_VERT), 0) << again;
            SendMessageW(viewport, WM_VSCROLL, SB_BOTTOM, 0);
            EXPECT_GT(dialog.Pages().scrollPos, 0);
        }
    });
}

TEST_F(SettingsPagesTest, WheelNotchesAndScrollCodesStopAtTheEndsAtScreenDpi)
{
    Inside(kViewPage, [&](SettingsDialog& dialog) {
        HWND viewport = dialog.Viewport();
        const SettingsPages& pages = dialog.Pages();
        const int step = SettingsScrollLine(PagesLineHeight(dialog));
        const int page = ClientRectOf(viewport).bottom;
        const int most = pages.pages[kViewPage].contentHeight - page;
        ASSERT_GT(most, 3 * step);

        Wheel(viewport, -60);
        EXPECT_EQ(pages.scrollPos, 0) << "half a notch scrolls nothing";
        Wheel(viewport, -60);
        EXPECT_EQ(pages.scrollPos, 3 * step) << "two halves are one notch of three lines";
        EXPECT_EQ(PageTop(dialog, kViewPage), -3 * step);
        EXPECT_EQ(GetScrollPos(viewport, SB_VERT), 3 * step);
        Wheel(viewport, 120);
        EXPECT_EQ(pages.scrollPos, 0);
        Wheel(viewport, 120);
        EXPECT_EQ(pages.scrollPos, 0) << "never above the top";

        SendMessageW(viewport, WM_VSCROLL, SB_BOTTOM, 0);
        EXPECT_EQ(pages.scrollPos, most);
        EXPECT_EQ(PageTop(dialog, kViewPage), -most);
        SendMessageW(viewport, WM_VSCROLL, SB_LINEDOWN, 0);
        SendMessageW(viewport, WM_VSCROLL, SB_PAGEDOWN, 0);
        Wheel(viewport, -120);
        EXPECT_EQ(pages.scrollPos, most) << "never below content - page";
        SendMessageW(viewport, WM_VSCROLL, SB_LINEUP, 0);
        EXPECT_EQ(pages.scrollPos, most - step);
        SendMessageW(viewport, WM_VSCROLL, SB_TOP, 0);
        EXPECT_EQ(pages.scrollPos, 0);
        EXPECT_EQ(PageTop(dialog, kViewPage), 0);
        SendMessageW(viewport, WM_VSCROLL, SB_PAGEDOWN, 0);
        EXPECT_EQ(pages.scrollPos, std::min(page, most));

        // One screen per notch: a notch moves by the viewport's height (made shorter than the content's
        // overhang here, so that the move is not cut at the end).
        SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, WHEEL_PAGESCROLL, nullptr, 0);
        const RECT frame = ChildRect(viewport);
        MoveWindow(viewport, frame.left, frame.top, frame.right - frame.left, S(150), TRUE);
        dialog.SelectPage(viewport, kViewPage);
        const int shortPage = ClientRectOf(viewport).bottom;
        ASSERT_LT(shortPage, pages.pages[kViewPage].contentHeight - shortPage);
        Wheel(viewport, -120);
        EXPECT_EQ(pages.scrollPos, shortPage);
        Wheel(viewport, -60);
        Wheel(viewport, -60);
        EXPECT_EQ(pages.scrollPos, std::min(2 * shortPage, pages.pages[kViewPage].contentHeight - shortPage));
    });
}

TEST_F(SettingsPagesTest, CardsRowsDividersAndTitlesAtScreenDpi)
{
    Inside(kViewPage, [&](SettingsDialog& dialog) {
        const SettingsPageRecord& view = dialog.Pages().pages[kViewPage];
        ASSERT_EQ(view.sections.size(), 3u);
        const int L = PagesLineHeight(dialog);
        const int row = std::max(S(44), L + S(22)), tall = std::max(S(54), 2 * L + S(18));
        // Cards follow each other S(14) apart; the titled third one S(22) lower still.
        EXPECT_EQ(view.sections[0].card.top, S(12));
        EXPECT_EQ(view.sections[1].card.top, view.sections[0].card.bottom + S(14));
        EXPECT_TRUE(view.sections[1].title.empty());
        EXPECT_EQ(view.sections[2].title, L"Filmstrip");
        EXPECT_EQ(view.sections[2].card.top, view.sections[1].card.bottom + S(14) + S(22));
        EXPECT_EQ(view.contentHeight, view.sections[2].card.bottom + S(14) + S(12));
        for (const SettingsSection& section : view.sections) {
            ASSERT_FALSE(section.rows.empty());
            for (size_t i = 0; i < section.rows.size(); ++i)
                EXPECT_EQ(section.rows[i].separator, i + 1 < section.rows.size()) << i;
            EXPECT_EQ(section.card.bottom, section.rows.back().rect.bottom);
        }

        // The described rows are tall and their controls centred in them, right-aligned in the card.
        struct Described {
            int page, section, row, id;
        };
        for (const Described& d : {Described{kViewPage, 0, 3, 1204}, Described{kViewPage, 1, 5, 1212},
                                   Described{kGeneralPage, 0, 6, 1218}, Described{kGeneralPage, 0, 7, 1223}}) {
            const SettingsSection& section = dialog.Pages().pages[static_cast<size_t>(d.page)].sections[static_cast<size_t>(d.section)];
            const SettingsRow& described = section.rows[static_cast<size_t>(d.row)];
            EXPECT_FALSE(described.description.empty()) << d.id;
            EXPECT_EQ(described.rect.bottom - described.rect.top, tall) << d.id;
            const RECT control = ChildRect(SettingsControl(dialog, d.id));
            EXPECT_EQ(control.top - described.rect.top, (tall - (control.bottom - control.top)) / 2) << d.id;
            EXPECT_EQ(control.right, section.card.right - S(14)) << d.id;
        }
        const SettingsRow& plain = view.sections[0].rows[0];
        EXPECT_EQ(plain.rect.bottom - plain.rect.top, row);
        EXPECT_EQ(view.sections[0].rows[3].description, L"2 - 64x");

        // On screen: a divider under the card's first rows, none under its last.
        const UiPalette palette = GetUiPalette(false);
        const Capture page = CaptureClient(dialog.PageWindow(kViewPage));
        const SettingsSection& first = view.sections[0];
        const int x = first.card.left + S(14) + S(30);
        EXPECT_EQ(page.Colour(x, first.rows[0].rect.bottom - 1), palette.divider);
        EXPECT_EQ(page.Colour(x, first.rows[4].rect.bottom - 1), palette.divider);
        EXPECT_EQ(page.Colour(x, first.rows.back().rect.bottom - 2), palette.surface);
        EXPECT_NE(page.Colour(x, first.rows.back().rect.bottom - 1), palette.divider);
    });
}
