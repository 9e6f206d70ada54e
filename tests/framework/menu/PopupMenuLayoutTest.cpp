/*
 * Pins the sizes, part positions and theme states of popup menu items to worked numbers, and
 * checks which menus qualify for custom drawing at all. The size and state tests run tables
 * through one function and print the inputs on a mismatch, while the geometry test feeds item
 * rectangles to LayoutPopupItem at two scales. Eligibility is tested first by the rule for a
 * single item, then on real user32 menus, because CanCustomDraw takes a menu handle. The tests
 * share no state, so their order does not matter.
 */
#include "framework/menu/PopupMenuLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorva {
namespace {

// Compares the edges one by one with EXPECT, so a wrong rectangle reports every edge that is off,
// together with the name of the part.
void ExpectRect(const RECT& actual, LONG left, LONG top, LONG right, LONG bottom, const char* what)
{
    EXPECT_EQ(actual.left, left) << what;
    EXPECT_EQ(actual.top, top) << what;
    EXPECT_EQ(actual.right, right) << what;
    EXPECT_EQ(actual.bottom, bottom) << what;
}

TEST(PopupMenuLayout, ItemSizes)
{
    struct Case {
        UINT dpi;
        bool separator;
        SIZE extent;
        bool first;
        bool last;
        int width;
        int height;
    };
    // Widths are the text plus a fixed share that scales with the DPI and rounds up at the half:
    // 93 at 96 dpi, 139.5 and so 140 at 144, 186 at 192. Heights add 14 to the text at 96 dpi, 21
    // at 144 and 28 at 192. A separator is 7 high, which becomes 10.5 and so 11 at 144 dpi.
    const Case cases[] = {
        // At 144 dpi a 13-px text counts as 12: 21 + 12; the first and the last item 3 more each.
        {144, false, {50, 13}, false, false, 50 + 140, 33},
        {144, false, {50, 13}, true, false, 190, 36},
        {144, false, {50, 13}, false, true, 190, 36},
        {144, false, {50, 13}, true, true, 190, 39},
        {96, false, {40, 16}, false, false, 40 + 93, 14 + 16},
        {96, false, {40, 13}, false, false, 133, 14 + 12},
        {96, false, {40, 12}, false, false, 133, 14 + 12},
        {96, false, {40, 14}, true, false, 133, 14 + 14 + 2},
        {96, true, {0, 0}, false, false, 0, 7},
        {144, true, {80, 20}, true, true, 0, 11},  // separators ignore text and position
        {192, false, {0, 20}, false, false, 186, 28 + 20},
    };
    for (const Case& c : cases) {
        const PopupItemSize size = MeasurePopupItem(c.separator, c.extent, c.first, c.last, c.dpi);
        EXPECT_EQ(size.width, c.width) << c.dpi << " " << c.extent.cy << " first " << c.first << " last " << c.last;
        EXPECT_EQ(size.height, c.height) << c.dpi << " " << c.extent.cy << " first " << c.first << " last " << c.last;
    }
}

TEST(PopupMenuLayout, ThemeStates)
{
    struct Case {
        UINT state;
        bool text;
        int expected;
    };
    // Grey and disabled count alike, and they combine with hot instead of hiding it. Without text
    // the hot half is dropped, so disabled plus hot-light gives plain disabled. The checked and
    // default bits leave the state alone.
    const Case cases[] = {
        {0, true, kPopupNormal},
        {ODS_SELECTED, true, kPopupHot},
        {ODS_HOTLIGHT, true, kPopupHot},
        {ODS_SELECTED, false, kPopupNormal},  // a separator never looks hot
        {ODS_GRAYED, true, kPopupDisabled},
        {ODS_DISABLED, true, kPopupDisabled},
        {ODS_GRAYED | ODS_SELECTED, true, kPopupDisabledHot},
        {ODS_DISABLED | ODS_HOTLIGHT, false, kPopupDisabled},
        {ODS_CHECKED | ODS_DEFAULT, true, kPopupNormal},
    };
    for (const Case& c : cases) EXPECT_EQ(ChoosePopupItemState(c.state, c.text), c.expected) << std::hex << c.state;
}

TEST(PopupMenuLayout, PartsOfAnItemAt96And144Dpi)
{
    const RECT item{0, 0, 200, 30};
    // At 96 dpi the check and chevron boxes are 16 square and centred in the 30-high row: (30 -
    // 16) / 2 = 7. The chevron ends 4 before the right edge, at 196, and the text stops 17 before
    // it, at 183.
    PopupItemGeometry g = LayoutPopupItem(item, false, false, 96);
    ExpectRect(g.background, 0, 0, 200, 30, "background");
    ExpectRect(g.text, 32, 0, 183, 30, "text");
    ExpectRect(g.chevron, 180, 7, 196, 23, "chevron");
    ExpectRect(g.check, 8, 7, 24, 23, "check");
    ExpectRect(g.separatorLine, 8, 14, 192, 15, "separator line");
    ExpectRect(g.separatorPart, 8, 12, 192, 29, "separator part");

    // A first item gives its top 3 pixels away, so the parts are centred in the 27 rows that
    // remain: 3 + (27 - 24) / 2 = 4 for the 24-pixel boxes. The separator line is 1.5 pixels
    // scaled, rounded up to 2.
    g = LayoutPopupItem(item, true, false, 144);
    ExpectRect(g.background, 0, 3, 200, 30, "first background");
    ExpectRect(g.text, 48, 3, 174, 30, "first text");
    ExpectRect(g.chevron, 170, 4, 194, 28, "first chevron");
    ExpectRect(g.check, 12, 4, 36, 28, "first check");
    ExpectRect(g.separatorLine, 12, 15, 188, 17, "first separator line");

    // A last item gives up its bottom 3 pixels instead. The rectangle starts at 40 to show that
    // offsets are relative to the item: 40 + (33 - 24) / 2 = 44.
    g = LayoutPopupItem(RECT{0, 40, 120, 76}, false, true, 144);
    ExpectRect(g.background, 0, 40, 120, 73, "last background");
    ExpectRect(g.check, 12, 44, 36, 68, "last check");
}

TEST(PopupMenuLayout, OnlyPlainItemsAreDrawn)
{
    EXPECT_TRUE(IsPlainMenuItem(MFT_STRING, false, false));
    EXPECT_TRUE(IsPlainMenuItem(MFT_SEPARATOR, false, false));
    EXPECT_TRUE(IsPlainMenuItem(MFT_RADIOCHECK, false, false));
    for (UINT type : {static_cast<UINT>(MFT_RIGHTJUSTIFY), static_cast<UINT>(MFT_RIGHTORDER),
                      static_cast<UINT>(MFT_OWNERDRAW), static_cast<UINT>(MFT_MENUBREAK),
                      static_cast<UINT>(MFT_MENUBARBREAK), static_cast<UINT>(MFT_BITMAP)}) {
        EXPECT_FALSE(IsPlainMenuItem(type, false, false)) << std::hex << type;
    }
    // Either flag alone disqualifies an item whose type would pass.
    EXPECT_FALSE(IsPlainMenuItem(MFT_STRING, true, false));
    EXPECT_FALSE(IsPlainMenuItem(MFT_STRING, false, true));
}

// Owns a tree of popup menus (destroying the root destroys its submenus).
class MenuTree {
public:
    // The object stands for one root handle and destroys it at the end of its block, so it must
    // not be copied: two objects would destroy the same menu.
    MenuTree() : root(CreatePopupMenu()) {}
    ~MenuTree() { DestroyMenu(root); }
    HMENU root;
};

TEST(PopupMenuLayout, CanCustomDrawLooksIntoSubmenusToDepth32)
{
    // Plain nested menus.
    {
        MenuTree tree;
        // Not destroyed here: appending it with MF_POPUP below hands it to the tree.
        HMENU sub = CreatePopupMenu();
        AppendMenuW(sub, MF_STRING | MF_CHECKED, 2, L"Inner");
        AppendMenuW(tree.root, MF_STRING, 1, L"&Open");
        AppendMenuW(tree.root, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(tree.root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
        EXPECT_TRUE(CanCustomDraw(tree.root));
        // Something not plain in the submenu.
        AppendMenuW(sub, MF_STRING | MF_MENUBREAK, 3, L"Column");
        // The submenu hangs in the tree by its handle, so the column break added to it afterwards
        // is seen from the root.
        EXPECT_FALSE(CanCustomDraw(tree.root));
        // With false as the second argument the submenus are not entered. The root's own items are
        // still plain, while the submenu, asked directly, still fails on its own items.
        EXPECT_TRUE(CanCustomDraw(tree.root, false));
        EXPECT_FALSE(CanCustomDraw(sub, false));
    }
    // Bitmaps of every kind.
    {
        MenuTree tree;
        AppendMenuW(tree.root, MF_STRING, 1, L"Plain");
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        // The mask names the bitmap alone, so the item keeps its text and id and differs from a
        // plain one in this respect only.
        info.fMask = MIIM_BITMAP;
        info.hbmpItem = HBMMENU_CALLBACK;
        // ASSERT, because a failed call would leave the menu plain and the next check would then
        // fail for the wrong reason.
        ASSERT_TRUE(SetMenuItemInfoW(tree.root, 0, TRUE, &info));
        EXPECT_FALSE(CanCustomDraw(tree.root));
    }
    {
        // The menu does not own its check bitmap: the bitmap outlives the menu.
        HBITMAP mark = CreateBitmap(8, 8, 1, 1, nullptr);
        {
            MenuTree tree;
            AppendMenuW(tree.root, MF_STRING, 1, L"Plain");
            // A bitmap for the checked state alone is enough to refuse the menu, even though the
            // item is not checked.
            ASSERT_TRUE(SetMenuItemBitmaps(tree.root, 0, MF_BYPOSITION, mark, nullptr));
            EXPECT_FALSE(CanCustomDraw(tree.root));
        }
        DeleteObject(mark);
    }
    {
        MenuTree tree;
        // With MF_OWNERDRAW the last argument is application data and not a string, so a bare
        // number is allowed here.
        AppendMenuW(tree.root, MF_OWNERDRAW, 1, reinterpret_cast<const wchar_t*>(1));
        EXPECT_FALSE(CanCustomDraw(tree.root));
    }
    // A chain of 32 menus is looked at whole; one more is too deep.
    for (int depth : {32, 33}) {
        MenuTree tree;
        HMENU parent = tree.root;
        // The root is menu number one, so the loop starts at 1 and adds depth - 1 submenus: 31 for
        // a chain of 32. Afterwards parent is the deepest menu, which receives the leaf.
        for (int level = 1; level < depth; ++level) {
            HMENU child = CreatePopupMenu();
            AppendMenuW(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(child), L"Deeper");
            parent = child;
        }
        AppendMenuW(parent, MF_STRING, 1, L"Leaf");
        EXPECT_EQ(CanCustomDraw(tree.root), depth == 32) << depth;
    }
    EXPECT_FALSE(CanCustomDraw(nullptr));
}

TEST(PopupMenuLayout, TextSplitsAtTheFirstTab)
{
    const wchar_t text[] = L"Open\tCtrl+O\tX";
    // The length 13 leaves out the terminating null. The second tab stays inside the shortcut,
    // since the split happens once.
    MenuTextParts parts = SplitMenuText(text, 13);
    // Built from pointer and length because the label ends at the tab and has no terminator of its
    // own.
    EXPECT_EQ(std::wstring(parts.label, parts.labelLength), L"Open");
    EXPECT_EQ(std::wstring(parts.shortcut, parts.shortcutLength), L"Ctrl+O\tX");
    parts = SplitMenuText(L"Plain", 5);
    EXPECT_EQ(parts.labelLength, 5);
    // No tab gives a null shortcut, whereas a tab at the very end gives a shortcut of length 0.
    EXPECT_EQ(parts.shortcut, nullptr);
    parts = SplitMenuText(L"End\t", 4);
    EXPECT_EQ(parts.labelLength, 3);
    EXPECT_EQ(parts.shortcutLength, 0);
}

} // namespace
} // namespace lorva
