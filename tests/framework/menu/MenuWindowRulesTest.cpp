/*
 * Checks the decisions about a menu window's corners and shadow with made-up values, so no menu or
 * window is opened. Most of the checks are tables whose rows differ in one respect from an
 * accepted case, which pins down each limit from both sides. The geometry tests come first, and
 * the ownership test at the end builds on the same adjacency numbers, adding window styles, order
 * of birth and z-order. A changed rule should show up as a named row.
 */
#include "framework/menu/MenuWindowRules.h"

#include <gtest/gtest.h>

#include <functional>

namespace lorva {
namespace {

// Options 2 and 3 give their corner preference whatever the version in the table. Option 4 depends
// on it: builds 22000 and 26100 of 10.0 get small round corners with shadows suppressed, while
// build 19045 gets the default. The other options, including -1, fall back to the default.
TEST(MenuWindowRules, CornerPlanByOptionAndVersion)
{
    const Vesk::OsVersionInfo ten{true, 10, 0, 19045};
    const Vesk::OsVersionInfo eleven{true, 10, 0, 22000};
    const Vesk::OsVersionInfo eleventh{true, 10, 0, 26100};
    // Has the build number of the accepted version but another minor number, which shows that the
    // build alone does not decide.
    const Vesk::OsVersionInfo oddMinor{true, 10, 1, 22000};
    struct Case {
        int option;
        Vesk::OsVersionInfo version;
        int preference;
        bool shadows;
    };
    const Case cases[] = {
        {0, eleven, kCornerDefault, false},     {1, eleven, kCornerDefault, false},
        {2, ten, kCornerRound, false},          {3, ten, kCornerRoundSmall, false},
        {2, eleven, kCornerRound, false},       {4, ten, kCornerDefault, false},
        {4, eleven, kCornerRoundSmall, true},   {4, eleventh, kCornerRoundSmall, true},
        {4, oddMinor, kCornerDefault, false},   {5, eleven, kCornerDefault, false},
        {-1, eleven, kCornerDefault, false},
    };
    for (const Case& c : cases) {
        const MenuCornerPlan plan = PlanMenuCorners(c.option, c.version);
        // The message gives option and build alone, so the option 4 rows for eleven and oddMinor
        // both print "4 build 22000"; the expected values tell them apart.
        EXPECT_EQ(plan.preference, c.preference) << c.option << " build " << c.version.build;
        EXPECT_EQ(plan.suppressShadows, c.shadows) << c.option << " build " << c.version.build;
    }
}

TEST(MenuWindowRules, ShadowAdjacency)
{
    // The menu is 200 by 300. In the rows below, a shadow's offset is its left and top minus 100,
    // and its growth is its right minus 300 and its bottom minus 400.
    const RECT menu{100, 100, 300, 400};
    struct Case {
        const char* name;
        RECT shadow;
        UINT dpi;
        bool expected;
    };
    // The limit of 12 pixels at 96 dpi scales to 12 * 144 / 96 = 18 at 144 dpi. With a shared
    // corner, both growths must be equal and above zero. With an offset, growth may differ from it
    // a little: right 305 with left 102 is 5 against 2, a difference of 3, refused at 96 dpi,
    // where 2 is the most accepted; at 144 dpi 3 passes.
    const Case cases[] = {
        {"same corner, beyond right and bottom by 5", {100, 100, 305, 405}, 96, true},
        {"same corner, by the 12-px limit", {100, 100, 312, 412}, 96, true},
        {"same corner, one more", {100, 100, 313, 413}, 96, false},
        {"same corner, unequal amounts", {100, 100, 305, 406}, 96, false},
        {"same corner, different top", {100, 101, 305, 405}, 96, false},
        {"same rectangle", {100, 100, 300, 400}, 96, false},
        {"offset by 4 and beyond by 5", {104, 104, 305, 405}, 96, true},
        {"offset and growth differ by 2", {102, 102, 304, 404}, 96, true},
        {"offset and growth differ by 3", {102, 102, 305, 404}, 96, false},
        {"offset left of the menu", {99, 104, 305, 405}, 96, false},
        {"offset above the menu", {104, 99, 305, 405}, 96, false},
        {"offset too far", {113, 104, 312, 405}, 96, false},
        {"not beyond on the right", {104, 104, 300, 405}, 96, false},
        {"144 dpi allows 18", {100, 100, 318, 418}, 144, true},
        {"144 dpi, 19 is too far", {100, 100, 319, 419}, 144, false},
        {"144 dpi, difference of 3 allowed", {103, 103, 306, 406}, 144, true},
        {"96 dpi, difference of 3 refused", {103, 103, 306, 406}, 96, false},
        {"dpi 0", {100, 100, 305, 405}, 0, false},
        {"dpi above 1536", {100, 100, 305, 405}, 1537, false},
        {"empty shadow", {100, 100, 100, 405}, 96, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsShadowAdjacent(c.shadow, menu, c.dpi), c.expected) << c.name;
    // Shares the corner and grows by 5 both ways, just like the first row of the table; the huge
    // width is what makes it refused.
    EXPECT_FALSE(IsShadowAdjacent(RECT{0, 0, 100005, 10}, RECT{0, 0, 100000, 5}, 96));
}

TEST(MenuWindowRules, RectAfterWindowPos)
{
    // The size is 100 by 200, unlike the 30 by 40 in pos, so each result shows which source its
    // size came from.
    const RECT current{10, 20, 110, 220};
    WINDOWPOS pos{};
    pos.x = 50;
    pos.y = 60;
    pos.cx = 30;
    pos.cy = 40;
    pos.flags = 0;
    // cx and cy are sizes, not corners: bottom is 60 + 40 = 100.
    RECT r = RectAfterWindowPos(pos, current);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.bottom, 100);
    pos.flags = SWP_NOMOVE;
    // The position comes from current and the size from pos: right is 10 + 30 = 40, bottom 20 + 40
    // = 60.
    r = RectAfterWindowPos(pos, current);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 60);
    pos.flags = SWP_NOSIZE;
    // The reverse: right is 50 + 100 = 150 and bottom 60 + 200 = 260.
    r = RectAfterWindowPos(pos, current);
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.right, 150);
    EXPECT_EQ(r.bottom, 260);
}

// A shadow about to be shown beside menu window 0x100 of the context, and the menu it belongs to.
struct ShadowScene {
    // A made-up number that serves as an identity; no window stands behind it.
    HWND menuWindow = reinterpret_cast<HWND>(0x100);
    ShadowFacts shadow;
    std::vector<RecordedMenuWindow> menus;
    std::vector<ThreadWindow> visibleMenus;
    std::vector<ThreadWindow> otherShadows;

    // Sets up a scene in which the shadow is owned, so that one change at a time can be tested
    // against it.
    ShadowScene()
    {
        shadow.recorded = true;
        shadow.birthMarked = true;
        shadow.style = WS_POPUP;
        shadow.exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
        // Offset by 4 and beyond by 5 from the menu rectangle below, a pair the adjacency test
        // accepts at 96 dpi.
        shadow.newRect = RECT{104, 104, 305, 405};
        shadow.flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
        // Higher than the menu's birth of 1: the shadow came after its menu.
        shadow.birth = 2;
        RecordedMenuWindow menu;
        menu.window = menuWindow;
        menu.birthMarked = true;
        menu.rect = RECT{100, 100, 300, 400};
        menu.showsContextMenu = true;
        menu.birth = 1;
        menus.push_back(menu);
        // The menu is listed as visible too, under the same handle, and this must not count as a
        // second adjacent menu.
        visibleMenus.push_back({menuWindow, menu.rect});
    }
    HWND Owner() const { return ShadowOwnerMenu(shadow, menus, visibleMenus, otherShadows, 96); }
};

TEST(MenuWindowRules, ShadowBelongsToExactlyOneAdjacentMenuOfTheContext)
{
    // The unchanged scene must have an owner; otherwise the rows that expect none would prove
    // nothing.
    EXPECT_EQ(ShadowScene().Owner(), reinterpret_cast<HWND>(0x100));

    const HWND other = reinterpret_cast<HWND>(0x200);
    struct Change {
        const char* name;
        std::function<void(ShadowScene&)> apply;
        bool owned;
    };
    const Change changes[] = {
        {"not recorded", [](ShadowScene& s) { s.shadow.recorded = false; }, false},
        {"not birth-marked", [](ShadowScene& s) { s.shadow.birthMarked = false; }, false},
        {"owned by a window", [](ShadowScene& s) { s.shadow.hasOwner = true; }, false},
        {"already visible", [](ShadowScene& s) { s.shadow.visible = true; }, false},
        {"a child", [](ShadowScene& s) { s.shadow.style |= WS_CHILD; }, false},
        {"not a popup", [](ShadowScene& s) { s.shadow.style = 0; }, false},
        {"not transparent", [](ShadowScene& s) { s.shadow.exStyle &= ~static_cast<DWORD>(WS_EX_TRANSPARENT); }, false},
        {"not layered", [](ShadowScene& s) { s.shadow.exStyle &= ~static_cast<DWORD>(WS_EX_LAYERED); }, false},
        {"empty", [](ShadowScene& s) { s.shadow.newRect.right = s.shadow.newRect.left; }, false},
        {"not adjacent", [](ShadowScene& s) { s.shadow.newRect = RECT{400, 400, 500, 500}; }, false},
        {"the menu is not the context's", [](ShadowScene& s) { s.menus[0].showsContextMenu = false; }, false},
        {"the menu is dead", [](ShadowScene& s) { s.menus[0].dead = true; }, false},
        {"the menu lost its mark", [](ShadowScene& s) { s.menus[0].birthMarked = false; }, false},
        {"two adjacent recorded menus",
         [other](ShadowScene& s) {
             // Same rectangle under another handle: with two equally good recorded menus, neither
             // is chosen.
             RecordedMenuWindow twin = s.menus[0];
             twin.window = other;
             s.menus.push_back(twin);
         },
         false},
        {"menu born after the shadow", [](ShadowScene& s) { s.menus[0].birth = 3; }, false},
        {"born after, hidden before and going directly behind it",
         [](ShadowScene& s) {
             // Birth 3 against the shadow's 2 normally rules the menu out. A shadow that was
             // hidden before may have been made earlier and reused, so it is still accepted when
             // it goes directly behind this menu.
             s.menus[0].birth = 3;
             s.shadow.hiddenBefore = true;
             s.shadow.insertAfter = s.menuWindow;
         },
         true},
        {"born after, hidden before, behind it in the z-order",
         [](ShadowScene& s) {
             s.menus[0].birth = 3;
             s.shadow.hiddenBefore = true;
             // With this flag Windows ignores insertAfter and the shadow keeps its place, so the
             // window above it now shows whether it is behind the menu. The later "z-order kept"
             // row relies on the same rule: a foreign insertAfter does no harm there.
             s.shadow.flags |= SWP_NOZORDER;
             s.shadow.windowAbove = s.menuWindow;
         },
         true},
        {"born after, hidden before, but behind another window",
         [other](ShadowScene& s) {
             s.menus[0].birth = 3;
             s.shadow.hiddenBefore = true;
             s.shadow.flags |= SWP_NOZORDER;
             // Same as the row before except for the window above, so the position behind the menu
             // is what decides.
             s.shadow.windowAbove = other;
         },
         false},
        {"inserted after another window", [other](ShadowScene& s) { s.shadow.insertAfter = other; }, false},
        {"inserted after its menu", [](ShadowScene& s) { s.shadow.insertAfter = s.menuWindow; }, true},
        {"z-order kept", [other](ShadowScene& s) { s.shadow.flags |= SWP_NOZORDER; s.shadow.insertAfter = other; }, true},
        {"another visible menu is adjacent",
         [other](ShadowScene& s) { s.visibleMenus.push_back({other, RECT{100, 100, 300, 400}}); }, false},
        {"another visible menu elsewhere", [other](ShadowScene& s) { s.visibleMenus.push_back({other, RECT{0, 0, 50, 50}}); },
         true},
        {"another shadow serves the menu",
         [other](ShadowScene& s) { s.otherShadows.push_back({other, RECT{104, 104, 305, 405}}); }, false},
    };
    for (const Change& change : changes) {
        // A new scene for each row keeps one change from leaking into the next.
        ShadowScene scene;
        change.apply(scene);
        // Tells just owner from no owner; the exact handle is checked by the first expectation of
        // this test.
        EXPECT_EQ(scene.Owner() != nullptr, change.owned) << change.name;
    }
}

} // namespace
} // namespace lorva
