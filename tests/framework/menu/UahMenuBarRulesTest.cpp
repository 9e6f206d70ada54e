/*
 * Checks the decisions behind dark frames and menu bars: whether the dark-mode calls may be used,
 * what to set on which Windows version, when the bar is owner-drawn, and how its items look and
 * measure. The version is passed in as plain data, so one machine can test them all. Most rules
 * are covered by tables whose rows change a few inputs around a border, and each mismatch in a
 * table prints its row. Only the system colour scheme is compared with live values from the
 * running system.
 */
#include "framework/menu/UahMenuBarRules.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

// The nt flag defaults to true, so just the row about a system that is not NT has to mention it.
OsVersionInfo Windows(DWORD major, DWORD minor, DWORD build, bool nt = true)
{
    return OsVersionInfo{nt, major, minor, build};
}

TEST(UahMenuBarRules, DarkModeApiOnlyOnKnownBuildsWithAllThreeOrdinals)
{
    struct Case {
        DWORD major;
        DWORD build;
        bool ordinals;
        bool expected;
    };
    // The rows straddle both ends of three build ranges: 17763 to 19045, 22000 to 22631 and 26100
    // to 26300. The builds right outside them fail, which keeps the calls away from builds nobody
    // listed. The major version must be 10, which is also what Windows 11 reports, so 11 is
    // refused like 6. A good build without the ordinals fails too.
    const Case cases[] = {
        {10, 17762, true, false}, {10, 17763, true, true},  {10, 18362, true, true},  {10, 19045, true, true},
        {10, 19046, true, false}, {10, 21999, true, false}, {10, 22000, true, true},  {10, 22631, true, true},
        {10, 22632, true, false}, {10, 26099, true, false}, {10, 26100, true, true},  {10, 26300, true, true},
        {10, 26301, true, false}, {10, 19045, false, false}, {6, 18362, true, false}, {11, 22000, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasDarkModeApiFor(Windows(c.major, 0, c.build), c.ordinals), c.expected)
            << c.major << "." << c.build << " ordinals " << c.ordinals;
    }
}

TEST(UahMenuBarRules, DarkFramePlanByVersion)
{
    struct Case {
        const char* name;
        OsVersionInfo version;
        bool dark;
        bool api;
        bool attribute;
        bool fallback;
        bool uxtheme;
        int appMode;
    };
    // Three borders meet here. The attribute is set from major version 10 on, the older attribute
    // is tried as well up to 19040 but not from 19041, and the dark preference is 1 on 17763 but 2
    // from 18362. The first row shows that a system that is not NT gets nothing even if the
    // exports are there.
    const Case cases[] = {
        {"not NT", Windows(10, 0, 19045, false), true, true, false, false, false, 0},
        {"Windows 8.1", Windows(6, 3, 9600), true, false, false, false, false, 0},
        {"1809 dark: a bool preference, older attribute", Windows(10, 0, 17763), true, true, true, true, true, 1},
        {"1809 light", Windows(10, 0, 17763), false, true, true, true, true, 0},
        {"1903 dark forces dark", Windows(10, 0, 18362), true, true, true, true, true, 2},
        {"1903 light", Windows(10, 0, 18362), false, true, true, true, true, 0},
        {"2004 is the last with attribute 19", Windows(10, 0, 19040), true, true, true, true, true, 2},
        {"20H2 on: attribute 20 only", Windows(10, 0, 19041), true, true, true, false, true, 2},
        {"Windows 11 without the exports", Windows(10, 0, 22631), true, false, true, false, false, 2},
        {"before 1809", Windows(10, 0, 17134), true, false, true, false, false, 2},
    };
    for (const Case& c : cases) {
        const DarkFramePlan plan = PlanDarkFrame(c.version, c.dark, c.api);
        EXPECT_EQ(plan.setImmersiveDarkMode, c.attribute) << c.name;
        EXPECT_EQ(plan.olderAttributeFallback, c.attribute && c.fallback) << c.name;
        EXPECT_EQ(plan.callUxtheme, c.uxtheme) << c.name;
        // The mode has a meaning only if uxtheme is going to be called. The rows without that call
        // carry a number that is not compared.
        if (c.uxtheme) {
            EXPECT_EQ(plan.preferredAppMode, c.appMode) << c.name;
        }
    }
}

TEST(UahMenuBarRules, OwnerDrawOnlyWithoutTheWholeCaption)
{
    struct Case {
        const char* name;
        bool menu;
        int scheme;
        bool highContrast;
        DWORD style;
        bool expected;
    };
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a test for a non-zero overlap would
    // take either bit alone for a caption. The two rows with a single bit demand a comparison with
    // the whole mask. WS_OVERLAPPEDWINDOW contains both bits and is therefore refused.
    const Case cases[] = {
        {"borderless dark", true, kMenuBarDark, false, WS_POPUP | WS_THICKFRAME, true},
        {"custom colours", true, kMenuBarCustom, false, WS_POPUP, true},
        {"a border alone is half a caption", true, kMenuBarDark, false, WS_POPUP | WS_BORDER, true},
        {"a dialog frame alone", true, kMenuBarDark, false, WS_POPUP | WS_DLGFRAME, true},
        {"full caption: the bar messages serve", true, kMenuBarDark, false, WS_OVERLAPPEDWINDOW, false},
        {"system scheme", true, kMenuBarSystem, false, WS_POPUP, false},
        {"high contrast", true, kMenuBarDark, true, WS_POPUP, false},
        {"no menu", false, kMenuBarDark, false, WS_POPUP, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOwnerDrawWanted(c.menu, c.scheme, c.highContrast, c.style), c.expected) << c.name;
    }
}

TEST(UahMenuBarRules, ItemLookByState)
{
    struct Case {
        UINT state;
        BarFill fill;
        BarFrame frame;
        bool disabled;
        bool hidePrefix;
    };
    // Selected wins over hot, and an inactive window suppresses both. Disabled is reported beside
    // the fill and does not replace it, so a disabled item under the mouse still has the hot fill
    // and frame. ODS_NOACCEL touches nothing but the prefix.
    const Case cases[] = {
        {0, BarFill::kItem, BarFrame::kNone, false, false},
        {ODS_HOTLIGHT, BarFill::kHot, BarFrame::kHot, false, false},
        {ODS_HOTLIGHT | ODS_INACTIVE, BarFill::kItem, BarFrame::kNone, false, false},
        {ODS_SELECTED, BarFill::kPushed, BarFrame::kPushed, false, false},
        {ODS_SELECTED | ODS_HOTLIGHT, BarFill::kPushed, BarFrame::kPushed, false, false},
        {ODS_SELECTED | ODS_INACTIVE, BarFill::kItem, BarFrame::kNone, false, false},
        {ODS_GRAYED, BarFill::kItem, BarFrame::kNone, true, false},
        {ODS_DISABLED | ODS_HOTLIGHT, BarFill::kHot, BarFrame::kHot, true, false},
        {ODS_NOACCEL, BarFill::kItem, BarFrame::kNone, false, true},
    };
    for (const Case& c : cases) {
        const BarItemLook look = ChooseBarItemLook(c.state);
        EXPECT_EQ(look.fill, c.fill) << std::hex << c.state;
        EXPECT_EQ(look.frame, c.frame) << std::hex << c.state;
        EXPECT_EQ(look.disabled, c.disabled) << std::hex << c.state;
        EXPECT_EQ(look.hidePrefix, c.hidePrefix) << std::hex << c.state;
    }
}

TEST(UahMenuBarRules, ColoursLineAndSizes)
{
    const MenuBarColors dark = MenuBarSchemeColors(kMenuBarDark);
    const COLORREF expected[9] = {0x202020, 0x202020, 0x383838, 0x2D2D2D, 0x4A4A4A, 0x555555, 0xF0F0F0, 0x808080, 0x333333};
    // Must list the members in the order of the expected values, since the two arrays are matched
    // by index and a failure prints just that index.
    const COLORREF actual[9] = {dark.barBack, dark.itemBack, dark.hotBack, dark.pushedBack, dark.hotFrame,
                                dark.pushedFrame, dark.text, dark.disabledText, dark.line};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(actual[i], expected[i]) << "colour " << i;
    // Compared with GetSysColor and not with fixed numbers, because these colours depend on the
    // user's settings.
    const MenuBarColors system = MenuBarSchemeColors(kMenuBarSystem);
    EXPECT_EQ(system.barBack, GetSysColor(COLOR_MENUBAR));
    EXPECT_EQ(system.pushedBack, GetSysColor(COLOR_MENUHILIGHT));
    EXPECT_EQ(system.text, GetSysColor(COLOR_MENUTEXT));
    EXPECT_EQ(system.line, GetSysColor(COLOR_BTNSHADOW));

    // The row just above the client area, in window coordinates.
    const RECT line = BarLineRect(RECT{100, 50, 500, 400}, RECT{108, 101, 492, 392});
    EXPECT_EQ(line.left, 8);
    EXPECT_EQ(line.top, 50);
    EXPECT_EQ(line.right, 392);
    EXPECT_EQ(line.bottom, 51);

    const OsVersionInfo ten = Windows(10, 0, 19045);
    EXPECT_TRUE(IsBarLineWanted(kMenuBarDark, true, false, ten, true));
    EXPECT_TRUE(IsBarLineWanted(kMenuBarCustom, true, false, ten, true));
    // From here on each call changes one argument of the first, accepted call, so every condition
    // is shown to be necessary by itself.
    EXPECT_FALSE(IsBarLineWanted(kMenuBarSystem, true, false, ten, true));
    EXPECT_FALSE(IsBarLineWanted(kMenuBarDark, false, false, ten, true));
    EXPECT_FALSE(IsBarLineWanted(kMenuBarDark, true, true, ten, true));
    EXPECT_FALSE(IsBarLineWanted(kMenuBarDark, true, false, Windows(6, 3, 9600), true));
    EXPECT_FALSE(IsBarLineWanted(kMenuBarDark, true, false, ten, false));

    // Only the padding scales with the DPI; the text height is taken as already measured. It is 4
    // at 96 dpi, 5 at 120 and 6 at 144, so 24 + 5 = 29 in the last line.
    EXPECT_EQ(BarItemHeight(16, 96), 20);
    EXPECT_EQ(BarItemHeight(16, 144), 22);
    EXPECT_EQ(BarItemHeight(24, 120), 29);
}

} // namespace
} // namespace Vesk
