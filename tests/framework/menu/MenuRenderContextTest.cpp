// The drawing session of the popup renderer against the stand-in theme: what it needs before it
// draws, converting and restoring menu trees exactly (also after a failure part-way), measuring at
// 96 and 144 dpi, painting each kind of item, and menu characters.
#include "framework/menu/MenuRenderContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "framework/menu/MenuInfo.h"
#include "framework/menu/MenuPlatform.h"
#include "framework/platform/GdiHolders.h"
#include "tests/framework/menu/MenuTestSupport.h"
#include "tests/framework/menu/StandInMenuPlatform.h"

namespace lorva {
namespace {

using testing::CopyPixels;
using testing::CountPixels;
using testing::FirstDifference;
using testing::PixelAt;
using testing::Snapshot;
using testing::StandInMenuPlatform;
using testing::StandInThemeColors;

COLORREF BrushColor(HBRUSH brush)
{
    // GetObjectW returns 0 for a handle it cannot describe, and CLR_INVALID then differs from any
    // RGB colour a test compares with.
    LOGBRUSH info{};
    return GetObjectW(brush, sizeof(info), &info) ? info.lbColor : CLR_INVALID;
}

class MenuRenderContextTest : public ::testing::Test {
protected:
    MenuRenderContextTest() : scope_(platform_), owner_(WS_OVERLAPPEDWINDOW, nullptr, RECT{40, 40, 400, 300}) {}

    // The context is shared, and the tests hold it in locals, so it ends before the fixture's
    // platform and window do.
    std::shared_ptr<MenuRenderContext> Prepare(int mode = 1, const MenuPalette* palette = nullptr)
    {
        return MenuRenderContext::Prepare(owner_.Handle(), mode, palette);
    }

    // Declaration order matters: scope_ is built from platform_, and members are destroyed in
    // reverse, so the window goes first, then the scope, and the platform last.
    StandInMenuPlatform platform_;
    ScopedMenuPlatform scope_;
    testing::TestWindow owner_;
};

// A context menu with one of each kind of item, a submenu with its own background and a submenu
// reached from two places.
class SampleMenu {
public:
    // Positions in root, which the tests use as indexes: 0 Open, 1 separator, 2 Radio, 3 Greyed, 4
    // More, 5 Shared. The sub menu holds Inner and a second link to shared, and shared holds Deep.
    SampleMenu()
    {
        root = CreatePopupMenu();
        sub = CreatePopupMenu();
        shared = CreatePopupMenu();
        subBrush.Reset(CreateSolidBrush(RGB(1, 2, 3)));
        AppendMenuW(root, MF_STRING, 101, L"&Open\tCtrl+O");
        AppendMenuW(root, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(root, MF_STRING | MF_CHECKED, 102, L"&Radio");
        AppendMenuW(root, MF_STRING | MF_GRAYED, 103, L"&Greyed");
        AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"&More");
        AppendMenuW(root, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), L"S&hared");
        AppendMenuW(sub, MF_STRING, 201, L"&Inner");
        AppendMenuW(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(shared), L"Shared &again");
        AppendMenuW(shared, MF_STRING, 301, L"&Deep");
        // Gives item 2 the radio type as well as the check mark. The type lives in the same field
        // as the owner-draw flag, so a conversion has to save it in order to bring it back.
        CheckMenuRadioItem(root, 2, 2, 2, MF_BYPOSITION);
        SetMenuDefaultItem(root, 101, FALSE);
        // With a background of its own, sub shows whether restoring returns the earlier brush
        // instead of just clearing it.
        SetMenuBackground(sub, subBrush.Get());
        // Item data of the program's own, which must come back.
        for (int i = 0; i < GetMenuItemCount(root); ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_DATA;
            // A different value per position, 0xA000 for the first item and 0xA005 for the sixth,
            // so data restored to the wrong item would show up in the snapshot.
            info.dwItemData = 0xA000 + i;
            SetMenuItemInfoW(root, i, TRUE, &info);
        }
    }
    ~SampleMenu()
    {
        // `shared` hangs in two places; remove one before destroying the tree.
        RemoveMenu(sub, 1, MF_BYPOSITION);
        // DestroyMenu is recursive and takes the submenus along, hence the single remaining link
        // to shared. The brush is a member and is released after this body, when no menu uses it
        // any more.
        DestroyMenu(root);
    }
    // Six items in root, two in sub and one in shared, which counts once although two items lead
    // to it.
    int ItemCount() const { return 6 + 2 + 1; }

    HMENU root = nullptr;
    HMENU sub = nullptr;
    HMENU shared = nullptr;
    BrushHolder subBrush;
};

// Finds the renderer's record of an item through its item data, which serves as the key while the
// item is converted. The owner-draw flag is tested first because the data of an unconverted item
// belongs to the program. Null means the item is not converted or the context does not know the
// key.
const MenuItemRecord* RecordOf(const MenuRenderContext& context, HMENU menu, int position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_DATA;
    if (!GetMenuItemInfoW(menu, position, TRUE, &info) || !(info.fType & MFT_OWNERDRAW)) return nullptr;
    return context.RecordFor(info.dwItemData);
}

TEST_F(MenuRenderContextTest, NeedsTheThemeItsColoursPartsAndTheGlyphFace)
{
    // A preparation that succeeds comes first; without it the null results below could have some
    // other cause than the one under test.
    ASSERT_NE(Prepare(), nullptr);
    // Modes 1 and 2 are the valid ones, so their neighbours on both sides are tried.
    EXPECT_EQ(Prepare(0), nullptr);
    EXPECT_EQ(Prepare(3), nullptr);
    struct Case {
        const char* name;
        std::function<void(StandInMenuPlatform&)> knob;
    };
    const Case cases[] = {
        {"no theme", [](StandInMenuPlatform& p) { p.refuseThemes = true; }},
        {"no fill colour", [](StandInMenuPlatform& p) { p.failColorPart = 9; }},
        {"no text colour of the disabled state",
         [](StandInMenuPlatform& p) {
             p.failColorPart = 14;
             // Narrows the failure to state 3, the state in which a greyed item is painted further
             // down, while the part's other states keep their colours.
             p.failColorState = 3;
         }},
        {"item part cannot be drawn", [](StandInMenuPlatform& p) { p.failBackgroundPart = 14; }},
        {"separator part cannot be drawn", [](StandInMenuPlatform& p) { p.failBackgroundPart = 15; }},
        {"no glyph face", [](StandInMenuPlatform& p) { p.glyphFaceMissing = true; }},
    };
    for (const Case& c : cases) {
        StandInMenuPlatform failing;
        c.knob(failing);
        ScopedMenuPlatform scope(failing);
        EXPECT_EQ(Prepare(), nullptr) << c.name;
        // A failed preparation returns nothing that could close the theme later, so it has to have
        // closed what it opened by the time it returns.
        EXPECT_EQ(failing.openThemes, failing.closedThemes) << c.name << ": a theme left open";
    }
}

TEST_F(MenuRenderContextTest, ModesOpenTheirThemeAtTheWindowDpi)
{
    // Set before Prepare, since the theme is opened for the DPI in force at that moment.
    platform_.dpi = 144;
    {
        auto dark = Prepare(2);
        ASSERT_NE(dark, nullptr);
        EXPECT_EQ(dark->Dpi(), 144u);
        ASSERT_FALSE(platform_.openedClasses.empty());
        EXPECT_EQ(platform_.openedClasses.back(), L"DarkMode_ImmersiveStart::Menu");
        EXPECT_EQ(platform_.openedDpis.back(), 144u);
        // Mode 2 has to bring the dark fill into the menu's background brush too, not just open
        // the dark theme class.
        EXPECT_EQ(BrushColor(dark->BackgroundBrush()), StandInThemeColors(2).fill);
    }
    auto light = Prepare(1);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(platform_.openedClasses.back(), L"ImmersiveStart::Menu");
    // Releases the last reference so that the counts can be compared: two contexts, two themes
    // opened, two closed. The dark one already ended with its block.
    light.reset();
    EXPECT_EQ(platform_.openThemes, 2);
    EXPECT_EQ(platform_.closedThemes, 2);
}

TEST_F(MenuRenderContextTest, APaletteIsRefusedUnderHighContrast)
{
    MenuPalette palette;
    // Only the background bit is set, so one colour of the caller's own is enough for the refusals
    // below.
    palette.mask = kPaletteBackground;
    palette.background = RGB(10, 60, 30);
    auto context = Prepare(1, &palette);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(BrushColor(context->BackgroundBrush()), RGB(10, 60, 30));

    platform_.highContrast = true;
    EXPECT_EQ(Prepare(1, &palette), nullptr);
    platform_.highContrast = false;
    // High contrast is off here but cannot be read, and that counts like being on: a palette is
    // refused when in doubt.
    platform_.highContrastReadable = false;
    EXPECT_EQ(Prepare(1, &palette), nullptr);
    platform_.highContrast = true;
    platform_.highContrastReadable = true;
    // Without colours of our own high contrast does not stop the drawing.
    MenuPalette empty;
    EXPECT_NE(Prepare(1, &empty), nullptr);
    EXPECT_NE(Prepare(1, nullptr), nullptr);
    // A record of the wrong size is no palette at all.
    MenuPalette wrong = palette;
    wrong.size = 28;
    // High contrast is still on at this point. Getting a context at all shows that the wrongly
    // sized record was dropped rather than treated as a palette, and the empty mask and theme fill
    // confirm it.
    auto ignored = Prepare(1, &wrong);
    ASSERT_NE(ignored, nullptr);
    EXPECT_EQ(ignored->Palette().mask, 0u);
    EXPECT_EQ(BrushColor(ignored->BackgroundBrush()), StandInThemeColors(1).fill);
}

TEST_F(MenuRenderContextTest, ConvertsEveryItemAndRestoresTheTreeExactly)
{
    SampleMenu menu;
    // Taken before anything is converted; comparing with it at the end covers more than the single
    // fields checked in between.
    const auto before = Snapshot(menu.root);
    auto context = Prepare();
    ASSERT_NE(context, nullptr);
    // The true asks for the submenus as well; OneDropDownAtATime below passes false for a single
    // level.
    ASSERT_TRUE(context->ConvertMenu(menu.root, true));
    // The shared submenu was converted once although it is reached twice.
    EXPECT_EQ(platform_.ownerDrawSets, menu.ItemCount());
    for (HMENU m : {menu.root, menu.sub, menu.shared}) {
        EXPECT_TRUE(context->IsConvertedMenu(m));
        // The brush that fills the area around the items is replaced together with the items, in
        // the submenus too.
        EXPECT_EQ(GetMenuBackground(m), context->BackgroundBrush());
        for (int i = 0; i < GetMenuItemCount(m); ++i) {
            EXPECT_NE(RecordOf(*context, m, i), nullptr) << "item " << i << " not converted";
        }
    }
    const MenuItemRecord* open = RecordOf(*context, menu.root, 0);
    ASSERT_NE(open, nullptr);
    // The text is kept whole, with its ampersand, tab and shortcut; it is split only when painted.
    EXPECT_EQ(open->text, L"&Open\tCtrl+O");
    EXPECT_EQ(open->savedData, 0xA000u);
    EXPECT_TRUE(open->isFirst);
    EXPECT_FALSE(open->isLast);
    const MenuItemRecord* separator = RecordOf(*context, menu.root, 1);
    ASSERT_NE(separator, nullptr);
    EXPECT_TRUE(separator->savedType & MFT_SEPARATOR);
    EXPECT_TRUE(separator->text.empty());
    const MenuItemRecord* radio = RecordOf(*context, menu.root, 2);
    ASSERT_NE(radio, nullptr);
    // The item's live type now carries the owner-draw flag, so painting a radio bullet instead of
    // a check mark relies on the saved type.
    EXPECT_TRUE(radio->savedType & MFT_RADIOCHECK);
    const MenuItemRecord* more = RecordOf(*context, menu.root, 4);
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->hasSubmenu);
    const MenuItemRecord* last = RecordOf(*context, menu.root, 5);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isLast);

    context->RestoreAll();
    // FirstDifference gives an empty string for equal trees, otherwise a description that ends up
    // in the test's output.
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "");
    EXPECT_FALSE(context->HasConvertedItems());
}

TEST_F(MenuRenderContextTest, AConversionFailingAtAnyItemIsRestoredExactly)
{
    // One menu serves all the rounds, so a restore that left something behind would also spoil the
    // comparisons of later rounds.
    SampleMenu menu;
    const auto before = Snapshot(menu.root);
    // Nine items give the failure points 0 to 8: from a failure at the very first item to one
    // where just the last is left.
    for (int failAt = 0; failAt < menu.ItemCount(); ++failAt) {
        StandInMenuPlatform failing;
        failing.failOwnerDrawAt = failAt;
        ScopedMenuPlatform scope(failing);
        auto context = Prepare();
        ASSERT_NE(context, nullptr);
        EXPECT_FALSE(context->ConvertMenu(menu.root, true)) << failAt;
        // ConvertMenu reports the failure but leaves the undoing to its caller, or to the end of
        // the context as the block below shows.
        context->RestoreAll();
        EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "") << "failing at item " << failAt;
    }
    // Ending the context restores as well.
    {
        StandInMenuPlatform failing;
        failing.failOwnerDrawAt = 5;
        ScopedMenuPlatform scope(failing);
        auto context = Prepare();
        ASSERT_NE(context, nullptr);
        EXPECT_FALSE(context->ConvertMenu(menu.root, true));
    }
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "");
}

TEST_F(MenuRenderContextTest, OneDropDownAtATime)
{
    SampleMenu menu;
    const auto before = Snapshot(menu.root);
    auto context = Prepare();
    ASSERT_NE(context, nullptr);
    // This level only: root above it and shared below it stay as they were.
    ASSERT_TRUE(context->ConvertMenu(menu.sub, false));
    EXPECT_TRUE(context->IsConvertedMenu(menu.sub));
    EXPECT_FALSE(context->IsConvertedMenu(menu.shared));  // its submenu waits for its own turn
    EXPECT_EQ(RecordOf(*context, menu.root, 0), nullptr);
    ASSERT_TRUE(context->ConvertMenu(menu.shared, false));
    // Restoring one menu must leave the others converted, including shared, which hangs below this
    // one.
    context->RestoreMenu(menu.sub);
    EXPECT_FALSE(context->IsConvertedMenu(menu.sub));
    EXPECT_TRUE(context->IsConvertedMenu(menu.shared));
    EXPECT_EQ(GetMenuBackground(menu.sub), menu.subBrush.Get());
    context->RestoreAll();
    EXPECT_EQ(FirstDifference(before, Snapshot(menu.root)), "");
}

// Measures each item of a converted menu through WM_MEASUREITEM's record.
std::vector<MEASUREITEMSTRUCT> MeasureAll(MenuRenderContext& context, HMENU menu)
{
    std::vector<MEASUREITEMSTRUCT> sizes;
    // Fills the structure the way Windows would for WM_MEASUREITEM: control type, command id and
    // the item data by which the context finds its record.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA | MIIM_ID;
        GetMenuItemInfoW(menu, i, TRUE, &info);
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemID = info.wID;
        measure.itemData = info.dwItemData;
        EXPECT_TRUE(context.OnMeasureItem(&measure)) << i;
        sizes.push_back(measure);
    }
    return sizes;
}

TEST_F(MenuRenderContextTest, MeasuresAt144Dpi)
{
    platform_.dpi = 144;
    // A fixed text height makes the item heights independent of the fonts installed on the
    // machine.
    platform_.forcedTextHeight = 13;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&First");
    AppendMenuW(menu, MF_STRING, 2, L"Middle");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 3, L"Last");
    auto context = Prepare();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->ConvertMenu(menu, false));
    const auto sizes = MeasureAll(*context, menu);
    // The first and last items are 3 px taller than the middle one's 33. That is the 2 px gap seen
    // in the painting tests, scaled by 1.5 for 144 dpi.
    EXPECT_EQ(sizes[0].itemHeight, 36u);
    EXPECT_EQ(sizes[1].itemHeight, 33u);
    // In line with the 7 px at which the painting tests draw a separator: 7 times 1.5 is 10.5,
    // rounded up to 11.
    EXPECT_EQ(sizes[2].itemHeight, 11u);
    EXPECT_EQ(sizes[2].itemWidth, 0u);
    EXPECT_EQ(sizes[3].itemHeight, 36u);
    EXPECT_GT(sizes[1].itemWidth, 140u);  // the text plus 93 at 144 dpi

    // Not ours: another item's data, another control type.
    MEASUREITEMSTRUCT other{};
    other.CtlType = ODT_MENU;
    other.itemData = 0x1234;
    EXPECT_FALSE(context->OnMeasureItem(&other));
    other.CtlType = ODT_LISTBOX;
    // The data is valid this time, so the refusal can come only from the control type.
    other.itemData = sizes[0].itemData;
    EXPECT_FALSE(context->OnMeasureItem(&other));
    // Restore before destroying the menu; the context would otherwise still hold converted items
    // of a menu that is gone when it ends.
    context->RestoreAll();
    DestroyMenu(menu);
}

// Paints one item of a converted menu into a 32-bit canvas at (10, 20).
struct PaintedItem {
    // A copy of the canvas, which no longer exists when the caller looks at the pixels.
    std::vector<BYTE> pixels;
    int width = 0;
    int height = 0;
    RECT item{};
};

// The item is 200 px wide, with margins of 10 px on the left, 30 on the right and 20 above and
// below. White goes on before the item and black after it, so a pixel the item failed to cover
// stays white, and one it failed to protect turns black. Windows draws its own submenu arrow after
// an owner-drawn item, and excluding the item from the clipping keeps that arrow off the
// renderer's chevron.
PaintedItem Paint(MenuRenderContext& context, HMENU menu, int position, UINT state, int itemHeight = 30)
{
    PaintedItem painted;
    painted.width = 240;
    painted.height = itemHeight + 40;
    WindowDc screen(nullptr);
    DibCanvas canvas(screen.Get(), painted.width, painted.height);
    const RECT all{0, 0, painted.width, painted.height};
    FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_ID;
    GetMenuItemInfoW(menu, position, TRUE, &info);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = info.wID;
    draw.itemState = state;
    draw.hDC = canvas.Dc();
    draw.rcItem = RECT{10, 20, 210, 20 + itemHeight};
    draw.itemData = info.dwItemData;
    EXPECT_TRUE(context.OnDrawItem(&draw));
    // The item is excluded from the DC's clipping: painting over everything leaves it alone.
    FillRect(canvas.Dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    painted.pixels = CopyPixels(canvas.Bits(), painted.width, painted.height);
    painted.item = draw.rcItem;
    return painted;
}

TEST_F(MenuRenderContextTest, PaintsWithTheGivenPalette)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&Open\tCtrl+O");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 2, L"Greyed");
    MenuPalette palette;
    // With the whole palette given, none of the theme's own colours is expected in the checks
    // below.
    palette.mask = kPaletteAll;
    palette.background = RGB(0x20, 0x30, 0x40);
    palette.hotBackground = RGB(0x40, 0x50, 0x60);
    palette.text = RGB(0xF0, 0xE0, 0xD0);
    palette.hotText = RGB(0xFF, 0xFF, 0xFF);
    palette.disabledText = RGB(0x90, 0x90, 0x90);
    palette.separator = RGB(0x11, 0x99, 0x11);
    auto context = Prepare(2, &palette);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->ConvertMenu(menu, false));

    PaintedItem normal = Paint(*context, menu, 0, 0);
    EXPECT_EQ(PixelAt(normal.pixels, normal.width, 0, 0), RGB(0, 0, 0));  // outside: painted over
    // The first item's top 2 px show the menu's background brush; the item's own fill below.
    EXPECT_EQ(PixelAt(normal.pixels, normal.width, 12, 20), palette.background);
    EXPECT_EQ(PixelAt(normal.pixels, normal.width, 12, 23), palette.background);
    EXPECT_GT(CountPixels(normal.pixels, palette.text, 40), 10) << "no text in the palette's colour";
    // One string becomes two drawing calls, split at the tab: the label on the left and the
    // shortcut aligned to the right.
    ASSERT_EQ(platform_.texts.size(), 2u);
    EXPECT_EQ(platform_.texts[0].text, L"&Open");
    EXPECT_EQ(platform_.texts[1].text, L"Ctrl+O");
    EXPECT_TRUE(platform_.texts[1].format & DT_RIGHT);
    EXPECT_FALSE(platform_.texts[0].format & DT_RIGHT);
    EXPECT_TRUE(platform_.texts[0].optionFlags & DTT_TEXTCOLOR);
    EXPECT_TRUE(platform_.texts[0].optionFlags & DTT_COMPOSITED);
    EXPECT_EQ(platform_.texts[0].color, palette.text);
    // In the item's own coordinates: from 32 to 17 before its right edge.
    EXPECT_EQ(platform_.texts[0].rect.left, 32);
    // The right edge is 183. The canvas offset of 10 does not appear in either value.
    EXPECT_EQ(platform_.texts[0].rect.right, 200 - 17);

    platform_.texts.clear();
    PaintedItem hot = Paint(*context, menu, 0, ODS_SELECTED);
    EXPECT_EQ(PixelAt(hot.pixels, hot.width, 12, 20), palette.background);  // still the brush in the gap
    // Row 30 lies below the 2 px gap at rows 20 and 21, so the highlight's fill is visible here.
    EXPECT_EQ(PixelAt(hot.pixels, hot.width, 12, 30), palette.hotBackground);
    ASSERT_FALSE(platform_.texts.empty());
    EXPECT_EQ(platform_.texts[0].state, 2);
    EXPECT_EQ(platform_.texts[0].color, palette.hotText);

    // At a height of 7 the item covers rows 20 to 26, which puts the centred line on row 23. The
    // greyed and disabled flags must not change its colour.
    PaintedItem separator = Paint(*context, menu, 1, ODS_GRAYED | ODS_DISABLED, 7);
    // A 1-px line centred, 8 px in from each side, in the palette's separator colour.
    EXPECT_EQ(PixelAt(separator.pixels, separator.width, 10 + 8, 23), palette.separator);
    // One pixel further left the line has not begun, and the next check, one row higher, shows
    // that it is not thicker at the top.
    EXPECT_EQ(PixelAt(separator.pixels, separator.width, 10 + 7, 23), palette.background);
    EXPECT_EQ(PixelAt(separator.pixels, separator.width, 10 + 100, 22), palette.background);

    platform_.texts.clear();
    Paint(*context, menu, 2, ODS_GRAYED);
    ASSERT_FALSE(platform_.texts.empty());
    EXPECT_EQ(platform_.texts[0].state, 3);
    EXPECT_EQ(platform_.texts[0].color, palette.disabledText);
    context->RestoreAll();
    DestroyMenu(menu);
}

TEST_F(MenuRenderContextTest, PaintsWithTheThemeGlyphsWeightsAndPrefixes)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenuW(sub, MF_STRING, 9, L"x");
    AppendMenuW(menu, MF_STRING, 1, L"&Default");
    AppendMenuW(menu, MF_STRING | MFT_RADIOCHECK, 2, L"&Radio");
    AppendMenuW(menu, MF_STRING, 3, L"&Checked");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"&Submenu");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 4, L"&Last");
    // Cues are off for the whole test, yet the prefix is hidden only in the first paint, which
    // passes ODS_NOACCEL.
    platform_.keyboardCues = false;
    auto context = Prepare(1);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->ConvertMenu(menu, false));
    // The colour arrays are indexed by theme state: 1 for a normal item, 2 for a hot one.
    const testing::StandInColors& theme = StandInThemeColors(1);

    PaintedItem item = Paint(*context, menu, 0, ODS_DEFAULT | ODS_NOACCEL);
    EXPECT_EQ(PixelAt(item.pixels, item.width, 12, 30), theme.itemBack[1]);
    ASSERT_FALSE(platform_.texts.empty());
    EXPECT_FALSE(platform_.texts[0].optionFlags & DTT_TEXTCOLOR);  // the theme's own colour
    EXPECT_EQ(platform_.texts[0].color, theme.itemText[1]);
    EXPECT_TRUE(platform_.texts[0].optionFlags & DTT_CALLBACK);
    // The font weight travels to the text callback as its data; ODS_DEFAULT makes it bold, and the
    // radio item below gets the normal weight.
    EXPECT_EQ(platform_.texts[0].callbackData, FW_BOLD);
    EXPECT_TRUE(platform_.texts[0].format & DT_HIDEPREFIX);
    // Neither checked nor a submenu, so no glyph is drawn.
    EXPECT_TRUE(platform_.glyphs.empty());

    platform_.texts.clear();
    // ODS_HOTLIGHT leads to the same hot state 2 as ODS_SELECTED does in the palette test.
    Paint(*context, menu, 1, ODS_CHECKED | ODS_HOTLIGHT);
    ASSERT_EQ(platform_.glyphs.size(), 1u);
    EXPECT_EQ(platform_.glyphs[0].glyph, kRadioGlyph);
    EXPECT_EQ(platform_.glyphs[0].box.left, 8);
    // The box runs from 8 to 24, which leaves 8 px before the text that starts at 32.
    EXPECT_EQ(platform_.glyphs[0].box.right - platform_.glyphs[0].box.left, 16);
    EXPECT_EQ(platform_.glyphs[0].color, theme.itemText[2]);
    EXPECT_EQ(platform_.texts[0].callbackData, FW_NORMAL);
    EXPECT_FALSE(platform_.texts[0].format & DT_HIDEPREFIX);  // cues are shown without ODS_NOACCEL

    platform_.glyphs.clear();
    Paint(*context, menu, 2, ODS_CHECKED);
    ASSERT_EQ(platform_.glyphs.size(), 1u);
    EXPECT_EQ(platform_.glyphs[0].glyph, kCheckGlyph);

    platform_.glyphs.clear();
    // No state flag asks for the chevron; it follows from the submenu the item had when it was
    // converted.
    Paint(*context, menu, 3, 0);
    ASSERT_EQ(platform_.glyphs.size(), 1u);
    EXPECT_EQ(platform_.glyphs[0].glyph, kChevronGlyph);
    EXPECT_EQ(platform_.glyphs[0].box.right, 200 - 4);

    PaintedItem separator = Paint(*context, menu, 4, 0, 7);
    // More than 150 pixels of the separator's colour on an item 200 px wide means a line across
    // most of it, without fixing where the theme places its ends.
    EXPECT_GT(CountPixels(separator.pixels, theme.separator), 150) << "the theme's separator part";

    // The last item keeps 2 px of the background brush at its bottom.
    PaintedItem last = Paint(*context, menu, 5, ODS_SELECTED);
    // The item covers rows 20 to 49. Rows 48 and 49 are the gap, and row 47 is the last one with
    // the highlight.
    EXPECT_EQ(PixelAt(last.pixels, last.width, 12, 20 + 30 - 1), theme.fill);
    EXPECT_EQ(PixelAt(last.pixels, last.width, 12, 20 + 30 - 3), theme.itemBack[2]);
    context->RestoreAll();
    DestroyMenu(menu);
}

TEST_F(MenuRenderContextTest, MenuCharacters)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&Alpha\tCtrl+&B");
    AppendMenuW(menu, MF_STRING, 2, L"&Beta");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 3, L"&Bravo");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 4, L"&Bogus");
    auto context = Prepare();
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(context->ConvertMenu(menu, false));
    // A value that none of the expected answers has, so a call that returns true without writing
    // its result is noticed.
    LRESULT result = -1;
    // The 0 is the default procedure's answer, meaning it found nothing, so the context chooses by
    // itself. Beta and Bravo match, the first is selected; Alpha's &B stands after the tab and
    // Bogus is greyed, so neither counts.
    ASSERT_TRUE(context->OnMenuChar(menu, L'b', 0, &result));
    EXPECT_EQ(result, MAKELRESULT(1, MNC_SELECT));
    ASSERT_TRUE(context->OnMenuChar(menu, L'a', 0, &result));
    EXPECT_EQ(result, MAKELRESULT(0, MNC_EXECUTE));
    // Returning true with 0 means the menu is the context's own but no item fits; false is for a
    // menu it did not convert.
    ASSERT_TRUE(context->OnMenuChar(menu, L'q', 0, &result));
    EXPECT_EQ(result, 0);

    MENUITEMINFOW hilite{};
    hilite.cbSize = sizeof(hilite);
    hilite.fMask = MIIM_STATE;
    hilite.fState = MFS_HILITE;
    // Set after the conversion, so the highlight has to be read from the menu when the key
    // arrives, not from the saved records. With Beta highlighted the next match is Bravo at
    // position 3.
    ASSERT_TRUE(SetMenuItemInfoW(menu, 1, TRUE, &hilite));
    ASSERT_TRUE(context->OnMenuChar(menu, L'B', 0, &result));
    EXPECT_EQ(result, MAKELRESULT(3, MNC_SELECT));

    // An answer of the default procedure with an action stands.
    ASSERT_TRUE(context->OnMenuChar(menu, L'b', MAKELRESULT(4, MNC_EXECUTE), &result));
    EXPECT_EQ(result, MAKELRESULT(4, MNC_EXECUTE));
    HMENU foreign = CreatePopupMenu();
    EXPECT_FALSE(context->OnMenuChar(foreign, L'b', 0, &result));
    DestroyMenu(foreign);
    context->RestoreAll();
    DestroyMenu(menu);
}

} // namespace
} // namespace lorva
