// The context menus: which one a right click or the menu key opens, the picture's and the empty
// window's items, the filmstrip's and the toolbar's menus with their marks, and what the filmstrip's
// choices change.
#include "viewer/menus/ContextMenus.h"

#include <gtest/gtest.h>

#include "framework/settings/Settings.h"
#include "viewer/support/MenuDump.h"

namespace lorva {
namespace {

namespace t = lorva::test;

// A host without a window that reports commands as enabled and unmarked and appends no extra
// menus, so the builders' own labels and order are what gets compared. The ellipses are worked out
// for no shown file and with delete confirmation on.
class LabelsOnlyHost : public MenuHost {
public:
    HWND MenuWindow() const override { return nullptr; }
    CommandState MenuCommandState(cmd::CommandId) const override { return {true, false}; }
    int MenuEllipsis(cmd::CommandId id) const override { return MenuEllipsisMode(id, L"", true); }
    std::uint32_t MenuOcrProviderMask() const override { return 0; }
    bool MenuFullScreen() const override { return false; }
    // Returns a reference, so the empty list is a member that lives as long as the host.
    const std::vector<std::wstring>& MenuRecentFiles() const override { return none_; }
    void AppendScreenToolsMenus(HMENU) override {}
    void AppendOcrProviderMenu(HMENU) override {}
    bool MenuThemePalette(MenuPalette*) const override { return false; }

private:
    std::vector<std::wstring> none_;
};

// Takes over the menu and destroys it after reading. A builder's result can be passed in directly,
// but the handle must not be used afterwards.
std::vector<std::wstring> Describe(HMENU menu, bool states = false)
{
    std::vector<std::wstring> lines = t::DescribeMenu(menu, states);
    DestroyMenu(menu);
    return lines;
}

// Each row changes a few inputs of a common base, which by itself gives the picture's menu.
TEST(ContextMenu, WhichMenuOpens)
{
    // The areas do not overlap: (500, 620) lies on the frame bar, (20, 700) on the filmstrip and
    // the base point (500, 300) on neither. The bottom edge is outside a RECT, so y = 760 no
    // longer belongs to the strip.
    const RECT bar{400, 600, 600, 640};
    const RECT strip{0, 650, 1000, 760};
    ContextMenuInputs base;
    base.hasImage = true;
    base.client = POINT{500, 300};
    base.animationBar = bar;
    base.filmstripBand = strip;
    base.filmstripShown = true;
    base.listEmpty = false;

    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(ContextMenuInputs&);
        ContextMenuKind kind;
    };
    const Row rows[] = {
        {"over the picture", [](ContextMenuInputs&) {}, ContextMenuKind::kImage},
        {"crop mode", [](ContextMenuInputs& in) { in.cropMode = true; }, ContextMenuKind::kNone},
        {"crop mode without a picture", [](ContextMenuInputs& in) { in.cropMode = true; in.hasImage = false; },
         ContextMenuKind::kImage},
        {"on the frame bar of a multi-frame picture",
         [](ContextMenuInputs& in) { in.multiFrame = true; in.client = POINT{500, 620}; }, ContextMenuKind::kNone},
        {"on the frame bar's place over a still", [](ContextMenuInputs& in) { in.client = POINT{500, 620}; },
         ContextMenuKind::kImage},
        {"the menu key over the frame bar",
         [](ContextMenuInputs& in) { in.multiFrame = true; in.keyboard = true; in.client = POINT{500, 620}; },
         ContextMenuKind::kImage},
        {"on the filmstrip", [](ContextMenuInputs& in) { in.client = POINT{20, 700}; }, ContextMenuKind::kFilmstrip},
        {"on the hidden filmstrip's band",
         [](ContextMenuInputs& in) { in.client = POINT{20, 700}; in.filmstripShown = false; }, ContextMenuKind::kImage},
        {"on the band of an empty list", [](ContextMenuInputs& in) { in.client = POINT{20, 700}; in.listEmpty = true; },
         ContextMenuKind::kImage},
        {"on the band's bottom edge", [](ContextMenuInputs& in) { in.client = POINT{20, 760}; },
         ContextMenuKind::kImage},
    };
    for (const Row& row : rows) {
        // Copied for each row, so one row's changes do not carry into the next.
        ContextMenuInputs in = base;
        row.change(in);
        EXPECT_EQ(ChooseContextMenu(in), row.kind) << row.what;
    }
}

// The centre is taken from the view's edges: the middle of 38 and 500 is 269, not half of 500. A
// view one pixel high gives 0, as the half is truncated.
TEST(ContextMenu, TheMenuKeyOpensAtTheViewCentre)
{
    EXPECT_EQ(KeyboardMenuPoint(RECT{0, 38, 700, 500}).x, 350);
    EXPECT_EQ(KeyboardMenuPoint(RECT{0, 38, 700, 500}).y, 269);
    EXPECT_EQ(KeyboardMenuPoint(RECT{10, 0, 11, 1}).y, 0);
}

TEST(ContextMenu, ThePicturesAndTheEmptyWindowsItems)
{
    // The settings are one shared object that other tests change, so the defaults are put back
    // before labels are compared.
    GetSettings() = Settings{};
    LabelsOnlyHost host;
    const std::vector<std::wstring> still = {
        L"40019 Copy\tCtrl+C",          L"40027 Crop\u2026\tK",           L"40033 Set as Wallpaper",
        L"-",                           L"40002 Save As\u2026\tCtrl+S",   L"40016 Rename\u2026\tF2",
        L"40021 Open File Location",    L"40038 Open with\u2026",         L"-",
        L"40039 Image Information Panel\tI", L"40012 Full Screen\tF11", L"40034 Always on Top\tCtrl+T",
    };
    // The arguments after the host are whether there is a picture, whether it has several frames,
    // whether they play, and the mask of text-recognition providers.
    EXPECT_EQ(Describe(BuildImageContextMenu(host, true, false, false, 0)), still);

    std::vector<std::wstring> animation = {L"40050 Play / Pause\tSpace", L"40051 Previous Frame\tPgUp",
                                           L"40052 Next Frame\tPgDn", L"-"};
    animation.insert(animation.end(), still.begin(), still.end());
    EXPECT_EQ(Describe(BuildImageContextMenu(host, true, true, true, 0)), animation);
    // Frames that do not play (an icon's sizes) have no Play / Pause.
    std::vector<std::wstring> frames(animation.begin() + 1, animation.end());
    EXPECT_EQ(Describe(BuildImageContextMenu(host, true, true, false, 0)), frames);

    std::vector<std::wstring> withOcr = still;
    // Index 3 is the first separator, so the entry goes to the end of the first group. Any
    // provider bit brings it in; the value 4 below is one example.
    withOcr.insert(withOcr.begin() + 3, L"40040 Recognize Text in Image");
    EXPECT_EQ(Describe(BuildImageContextMenu(host, true, false, false, 4)), withOcr);

    // Without a picture, the frame flags and the provider mask have no effect on the items.
    EXPECT_EQ(Describe(BuildImageContextMenu(host, false, true, true, 6)),
              (std::vector<std::wstring>{L"40001 Open\u2026\tCtrl+O", L"40020 Paste\tCtrl+V", L"-",
                                         L"40035 Frameless Mode\tF9", L"40034 Always on Top\tCtrl+T", L"-",
                                         L"40031 Settings\tF12"}));
}

// Ids 1 and 2 are the edges, 3 to 5 the sizes. Stored values out of range still give one mark in
// each group: position 7 counts as the bottom, and sizes 9 and -1 fall back to medium.
TEST(ContextMenu, TheFilmstripsMenuMarksItsEdgeAndSize)
{
    struct Row {
        int position, size;
        UINT edge, thumb;
    };
    const Row rows[] = {{0, 0, 1, 3}, {1, 1, 2, 4}, {1, 2, 2, 5}, {7, 9, 2, 4}, {0, -1, 1, 4}};
    for (const Row& row : rows) {
        HMENU menu = BuildFilmstripMenu(row.position, row.size);
        // Goes through the unmarked items as well, so a second mark in a group or one on the hide
        // item would fail.
        for (UINT id = 1; id <= 6; ++id) {
            const bool checked = (t::MenuItemState(menu, id) & MFS_CHECKED) != 0;
            EXPECT_EQ(checked, id == row.edge || id == row.thumb) << row.position << " " << row.size << " item " << id;
        }
        // Destroyed here because the marks are read from the live menu, without Describe.
        DestroyMenu(menu);
    }
    EXPECT_EQ(Describe(BuildFilmstripMenu(1, 1)),
              (std::vector<std::wstring>{L"1 Top", L"2 Bottom", L"-", L"3 Small", L"4 Medium (Default)", L"5 Large",
                                         L"-", L"6 Hide Thumbnail Panel"}));
}

// The effect tells the caller what to update. Choosing the value already set still reports a
// change, as rows 2 and 4 show. Hiding touches neither setting, and ids outside 1 to 6 do nothing.
TEST(ContextMenu, FilmstripChoicesChangeTheirSettings)
{
    struct Row {
        UINT choice;
        FilmstripChoice effect;
        int position, size;
    };
    const Row rows[] = {
        {1, FilmstripChoice::kEdgeChanged, 0, 1}, {2, FilmstripChoice::kEdgeChanged, 1, 1},
        {3, FilmstripChoice::kSizeChanged, 1, 0}, {4, FilmstripChoice::kSizeChanged, 1, 1},
        {5, FilmstripChoice::kSizeChanged, 1, 2}, {6, FilmstripChoice::kHide, 1, 1},
        {0, FilmstripChoice::kNothing, 1, 1},     {7, FilmstripChoice::kNothing, 1, 1},
    };
    for (const Row& row : rows) {
        Settings settings;
        // Both start at 1, so a row that writes the wrong setting is noticed.
        settings.filmstripPos = 1;
        settings.thumbSize = 1;
        EXPECT_EQ(ApplyFilmstripChoice(row.choice, settings), row.effect) << row.choice;
        EXPECT_EQ(settings.filmstripPos, row.position) << row.choice;
        EXPECT_EQ(settings.thumbSize, row.size) << row.choice;
    }
}

// The first argument is auto-hide, the second the edge, 0 for top and 1 for bottom. The edges form
// a radio pair, while auto-hide carries an ordinary check mark.
TEST(ContextMenu, TheToolbarsMenu)
{
    EXPECT_EQ(Describe(BuildToolbarMenu(true, 1), true),
              (std::vector<std::wstring>{L"40046 Auto-hide the toolbar\tCtrl+D [check]", L"-", L"40048 Top",
                                         L"40049 Bottom [check] [radio]", L"-", L"40045 Customize Toolbar"}));
    EXPECT_EQ(Describe(BuildToolbarMenu(false, 0), true),
              (std::vector<std::wstring>{L"40046 Auto-hide the toolbar\tCtrl+D", L"-", L"40048 Top [check] [radio]",
                                         L"40049 Bottom", L"-", L"40045 Customize Toolbar"}));
}

}  // namespace
}  // namespace lorva
