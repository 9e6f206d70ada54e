// The menu bar built for a stand-in window: every popup, item, separator and id with its label, the
// variants by the settings, the recent-files and language submenus, the marks set as a popup opens,
// the theme radio and the bar held aside in full screen.
#include "viewer/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/settings/Settings.h"
#include "viewer/support/MenuDump.h"

namespace lorva {
namespace {

namespace t = lorva::test;

// Owns a real window, because SetMenu and GetMenu need one to attach the bar to. The public fields
// let a test set what the menu asks for and see afterwards what was asked.
class StandInHost : public MenuHost {
public:
    StandInHost()
    {
        // The predefined STATIC class needs no registration, and without WS_VISIBLE nothing
        // appears on screen. It is a top-level window because a child window cannot have a menu
        // bar.
        window_ = CreateWindowExW(0, L"STATIC", L"menu host", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    ~StandInHost()
    {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }

    HWND MenuWindow() const override { return window_; }
    CommandState MenuCommandState(cmd::CommandId id) const override
    {
        // Counted even in a const call, so a test can prove that opening a popup asked for no
        // state at all.
        ++queries;
        const auto found = states.find(id);
        // A command without an entry is enabled and unchecked, so a test lists just the
        // exceptions.
        return found != states.end() ? found->second : CommandState{true, false};
    }
    int MenuEllipsis(cmd::CommandId id) const override
    {
        // Reads the path and the setting at the moment of the call, so a test can change them
        // between the build and the opening of a popup.
        return MenuEllipsisMode(id, currentPath, GetSettings().deleteConfirm);
    }
    std::uint32_t MenuOcrProviderMask() const override { return ocrMask; }
    bool MenuFullScreen() const override { return fullScreen; }
    const std::vector<std::wstring>& MenuRecentFiles() const override { return recent; }
    // Records the call and adds no items, so the order can be checked while the described bar
    // stays free of them.
    void AppendScreenToolsMenus(HMENU) override { order += L"screen tools;"; }
    void AppendOcrProviderMenu(HMENU) override { order += L"ocr;"; }
    bool MenuThemePalette(MenuPalette*) const override { return false; }

    std::map<cmd::CommandId, CommandState> states;
    mutable int queries = 0;
    std::wstring currentPath;
    std::uint32_t ocrMask = 0;
    bool fullScreen = false;
    std::vector<std::wstring> recent;
    std::wstring order;

private:
    HWND window_ = nullptr;
};

// Every test starts and ends with default settings, since they are shared with other suites. The
// host is declared before the menu that refers to it, so it is built first and destroyed last.
class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override { GetSettings() = Settings{}; }
    void TearDown() override
    {
        // Done while the host's window still exists, because the bar has to be taken off it.
        menu_.Destroy();
        GetSettings() = Settings{};
    }

    // Looks in the bar attached to the window, not in the one the menu object remembers. Position
    // 0 is File and 1 is View.
    HMENU Popup(int position) const { return GetSubMenu(GetMenu(host_.MenuWindow()), position); }

    StandInHost host_;
    MainMenu menu_{host_};
};

// The bar under default settings, one line for each entry in display order. Two spaces mark a
// level, "> " a popup and "-" a separator; the number is the command id, and 0 belongs to
// placeholder lines that run no command. Adding, moving or relabelling a menu item means changing
// this list too.
const std::vector<std::wstring> kDefaultBar = {
    L"> &File",
    L"  40001 Open\u2026\tCtrl+O",
    L"  > Recent Files",
    L"    0 (none)",
    L"  40002 Save As\u2026\tCtrl+S",
    L"  -",
    L"  40016 Rename\u2026\tF2",
    L"  40017 Copy To\u2026",
    L"  40018 Move To\u2026",
    L"  40014 Delete\u2026\tDel",
    L"  -",
    L"  40037 Information",
    L"  -",
    L"  40003 Exit\tEsc",
    L"> &View",
    L"  40004 Previous\tLeft",
    L"  40005 Next\tRight",
    L"  40023 Loop Folder",
    L"  -",
    L"  40050 Play / Pause\tSpace",
    L"  40051 Previous Frame\tPgUp",
    L"  40052 Next Frame\tPgDn",
    L"  -",
    L"  40006 Actual size\t1",
    L"  40007 Fit in Window\tF",
    L"  40030 Fill (May crop image)",
    L"  40008 Zoom In\t+",
    L"  40009 Zoom Out\t-",
    L"  -",
    L"  40022 Transparency Grid",
    L"  40024 Highest Quality Display",
    L"  40026 Enhance View\u2026",
    L"> &Image",
    L"  40036 Undo\tCtrl+Z",
    L"  40019 Copy\tCtrl+C",
    L"  40020 Paste\tCtrl+V",
    L"  -",
    L"  40010 Rotate Left\tL",
    L"  40011 Rotate Right\tR",
    L"  40028 Auto-save after Rotate",
    L"  -",
    L"  40025 Resize\u2026\tCtrl+R",
    L"  40027 Crop\u2026\tK",
    L"  40054 Annotate Image\u2026",
    L"> &Tools",
    L"  40021 Open File Location",
    L"  40038 Open with\u2026",
    L"  -",
    L"  40033 Set as Wallpaper",
    L"  40032 Get Current Wallpaper",
    L"  -",
    L"  > Convert",
    L"    40041 Convert HEIC \u2192 JPG\u2026",
    L"    40042 Convert SVG \u2192 PNG\u2026",
    L"    40043 Batch Convert SVG to PNG\u2026",
    L"  -",
    L"  > Color Theme",
    L"    40060 Follow the system",
    L"    40061 Light theme",
    L"    40062 Dark theme",
    L"    40063 Custom",
    L"    -",
    L"    40044 Color Theme Dialog\u2026",
    L"  > Language",
    L"    0 (no language files found)",
    L"  40031 Settings\tF12",
    L"> &Window",
    L"  40013 Filmstrip",
    L"  40039 Image Information Panel\tI",
    L"  40046 Auto-hide the toolbar\tCtrl+D",
    L"  40045 Customize Toolbar",
    L"  -",
    L"  40012 Full Screen\tF11",
    L"  40035 Frameless Mode\tF9",
    L"  40034 Always on Top\tCtrl+T",
    L"> &Help",
    L"  40015 About",
};

TEST_F(MainMenuTest, TheBarHoldsEveryCommandWithItsLabelAndShortcut)
{
    menu_.Build();
    // The described bar must be the one the window shows, not just one that was built.
    ASSERT_EQ(GetMenu(host_.MenuWindow()), menu_.Bar());
    EXPECT_EQ(t::DescribeMenu(menu_.Bar()), kDefaultBar);
    // The screen tools add theirs before the text-recognition providers, both into Tools.
    EXPECT_EQ(host_.order, L"screen tools;ocr;");
}

TEST_F(MainMenuTest, VariantsByDeleteConfirmationEscapeAndTextRecognition)
{
    // Set before Build, which has to produce the right labels without a popup being opened.
    GetSettings().deleteConfirm = false;
    GetSettings().escExit = false;
    host_.ocrMask = 2;
    menu_.Build();
    // Derived from the default list, so the comparison also proves that the other lines stay as
    // they were.
    std::vector<std::wstring> expected = kDefaultBar;
    for (std::wstring& line : expected) {
        if (line == L"  40014 Delete\u2026\tDel") line = L"  40014 Delete\tDel";
        if (line == L"  40003 Exit\tEsc") line = L"  40003 Exit";
    }
    // The entry belongs at the end of the Image popup, after its own separator. The insertion
    // makes this iterator invalid, so it is not used again.
    const auto annotate = std::find(expected.begin(), expected.end(), L"  40054 Annotate Image\u2026");
    expected.insert(annotate + 1, {L"  -", L"  40040 Recognize Text in Image"});
    EXPECT_EQ(t::DescribeMenu(menu_.Bar()), expected);
    // The mask is kept from the build, so it can later be compared with a newer one.
    EXPECT_EQ(menu_.OcrMaskAtBuild(), 2u);
}

// The bar is built once and its items are relabelled in place as their popup opens, so the handles
// taken here stay valid throughout.
TEST_F(MainMenuTest, LabelsFollowTheSettingsAndTheShownFileWhenAPopupOpens)
{
    menu_.Build();
    HMENU file = Popup(0);
    HMENU convert = t::FindSubmenu(menu_.Bar(), L"Convert");
    ASSERT_NE(convert, nullptr);
    GetSettings().deleteConfirm = false;
    GetSettings().escExit = false;
    // With a HEIC file shown, the convert item loses its ellipsis. The upper-case extension shows
    // that case does not matter.
    host_.currentPath = L"C:\\pictures\\IMG_1.HEIC";
    // Opening a popup updates its own items, so File and Convert each need a call.
    menu_.OnInitMenuPopup(file);
    menu_.OnInitMenuPopup(convert);
    EXPECT_EQ(t::MenuItemLabel(file, cmd::Delete), L"Delete\tDel");
    EXPECT_EQ(t::MenuItemLabel(file, cmd::Exit), L"Exit");
    EXPECT_EQ(t::MenuItemLabel(convert, cmd::ConvertHeicToJpg), L"Convert HEIC \u2192 JPG");

    // The way back is tested as well, since an update that could only remove text would pass the
    // first half.
    GetSettings().deleteConfirm = true;
    GetSettings().escExit = true;
    host_.currentPath = L"C:\\pictures\\b.png";
    menu_.OnInitMenuPopup(file);
    menu_.OnInitMenuPopup(convert);
    EXPECT_EQ(t::MenuItemLabel(file, cmd::Delete), L"Delete\u2026\tDel");
    EXPECT_EQ(t::MenuItemLabel(file, cmd::Exit), L"Exit\tEsc");
    EXPECT_EQ(t::MenuItemLabel(convert, cmd::ConvertHeicToJpg), L"Convert HEIC \u2192 JPG\u2026");
}

TEST_F(MainMenuTest, OpeningAPopupGreysAndChecksItsItemsByTheCommandState)
{
    menu_.Build();
    // The first value is enabled, the second checked. Play / Pause gets the odd mix of disabled
    // and checked to show that the two marks are set independently.
    host_.states[cmd::Previous] = {false, false};
    host_.states[cmd::LoopFolder] = {true, true};
    host_.states[cmd::PlayPause] = {false, true};
    HMENU view = Popup(1);
    menu_.OnInitMenuPopup(view);
    const std::vector<std::wstring> lines = t::DescribeMenu(view, true);
    EXPECT_EQ(lines[0], L"40004 Previous\tLeft [grey]");
    EXPECT_EQ(lines[1], L"40005 Next\tRight");
    EXPECT_EQ(lines[2], L"40023 Loop Folder [check]");
    // Index 3 is the separator, so Play / Pause is at 4.
    EXPECT_EQ(lines[4], L"40050 Play / Pause\tSpace [grey] [check]");
    // A later state replaces the marks.
    host_.states[cmd::Previous] = {true, false};
    host_.states[cmd::LoopFolder] = {true, false};
    menu_.OnInitMenuPopup(view);
    EXPECT_EQ(t::DescribeMenu(view, true)[0], L"40004 Previous\tLeft");
    EXPECT_EQ(t::DescribeMenu(view, true)[2], L"40023 Loop Folder");

    // The recent-files, theme and language submenus keep their own marks; a null popup is ignored.
    host_.recent = {L"C:\\x\\a.png"};
    menu_.BuildRecentFiles();
    FillLanguageMenu(menu_.LanguageMenu(), {{L"de-DE.ini", L"Deutsch"}, {L"en.ini", L"English"}}, L"en.ini");
    // These states would check the recent file and grey the second language if the popups asked
    // for them, so an unwanted query would also show in the text.
    host_.states[cmd::RecentFileFirst] = {false, true};
    host_.states[cmd::LanguageFirst + 1] = {false, false};
    // Opening the View popup above has already counted queries.
    host_.queries = 0;
    menu_.OnInitMenuPopup(menu_.RecentFilesMenu());
    menu_.OnInitMenuPopup(menu_.LanguageMenu());
    menu_.OnInitMenuPopup(nullptr);
    EXPECT_EQ(host_.queries, 0);
    EXPECT_EQ(t::DescribeMenu(menu_.RecentFilesMenu(), true)[0], L"40100 a.png");
    EXPECT_EQ(t::DescribeMenu(menu_.LanguageMenu(), true)[1], L"40201 English (en.ini) [check]");
}

// With the setting off the submenu is not created at all, and Save As moves up to position 1.
TEST_F(MainMenuTest, RecentFilesOnlyWhileTheSettingIsOn)
{
    GetSettings().saveRecent = false;
    menu_.Build();
    EXPECT_EQ(menu_.RecentFilesMenu(), nullptr);
    EXPECT_EQ(t::FindSubmenu(menu_.Bar(), L"Recent Files"), nullptr);
    EXPECT_EQ(t::DescribeMenu(Popup(0))[1], L"40002 Save As\u2026\tCtrl+S");
    menu_.BuildRecentFiles();  // nothing to fill
    GetSettings().saveRecent = true;
    // Turning the setting on takes effect with a rebuild, which creates the submenu.
    menu_.Build();
    EXPECT_EQ(t::FindSubmenu(menu_.Bar(), L"Recent Files"), menu_.RecentFilesMenu());
}

// Ids count up from 40100 in list order, while Clear has 40099 just below them. A single & in a
// menu label marks the access key, so a file name's & is doubled to be shown as it is.
TEST(RecentFilesMenu, EntriesAreFileNamesShownAsTheyAreWithClear)
{
    HMENU menu = CreatePopupMenu();
    FillRecentFilesMenu(menu, {L"C:\\pictures\\A&B.png", L"D:\\x\\y\\last one.jpg"});
    EXPECT_EQ(t::DescribeMenu(menu, true), (std::vector<std::wstring>{
                                               L"40100 A&&B.png", L"40101 last one.jpg", L"-", L"40099 Clear"}));
    // Refilled in place: an empty list shows one greyed "(none)" and no Clear.
    FillRecentFilesMenu(menu, {});
    // The two old entries are gone, so filling empties the menu first.
    EXPECT_EQ(t::DescribeMenu(menu, true), (std::vector<std::wstring>{L"0 (none) [grey]"}));
    DestroyMenu(menu);
}

TEST(LanguageMenu, DisplayNameAndFileCheckedOnAnExactMatchAtMostFifteen)
{
    HMENU menu = CreatePopupMenu();
    const std::vector<LanguageInfo> languages = {{L"de-DE.ini", L"Deutsch"}, {L"en.ini", L"English & more"}};
    // The returned files are in the order of the ids, so a chosen id minus 40200 is the index of
    // its file.
    std::vector<std::wstring> files = FillLanguageMenu(menu, languages, L"en.ini");
    EXPECT_EQ(t::DescribeMenu(menu, true),
              (std::vector<std::wstring>{L"40200 Deutsch (de-DE.ini)", L"40201 English && more (en.ini) [check]"}));
    EXPECT_EQ(files, (std::vector<std::wstring>{L"de-DE.ini", L"en.ini"}));
    // A name that differs only in case is not the current language.
    FillLanguageMenu(menu, languages, L"EN.ini");
    EXPECT_EQ(t::MenuItemState(menu, 40201) & MFS_CHECKED, 0u);

    std::vector<LanguageInfo> many;
    // Two more than fit, so the list must be cut at 15 and the ids end at 40214. The returned
    // files are cut in the same way, which keeps ids and files in step.
    for (int i = 0; i < 17; ++i) {
        many.push_back({L"l" + std::to_wstring(i) + L".ini", L"L" + std::to_wstring(i)});
    }
    files = FillLanguageMenu(menu, many, L"");
    EXPECT_EQ(files.size(), 15u);
    EXPECT_EQ(GetMenuItemCount(menu), 15);
    EXPECT_EQ(GetMenuItemID(menu, 14), 40214u);

    FillLanguageMenu(menu, {}, L"en.ini");
    EXPECT_EQ(t::DescribeMenu(menu, true), (std::vector<std::wstring>{L"0 (no language files found) [grey]"}));
    DestroyMenu(menu);
}

// A stored mode outside 0 to 3 marks the nearest end: -4 selects the first entry and 9 the last.
TEST_F(MainMenuTest, TheThemeRadioFollowsTheSettingClamped)
{
    menu_.Build();
    HMENU theme = menu_.ThemeMenu();
    ASSERT_NE(theme, nullptr);
    const std::pair<int, UINT> rows[] = {{0, 40060}, {1, 40061}, {2, 40062}, {3, 40063}, {-4, 40060}, {9, 40063}};
    for (const auto& [mode, id] : rows) {
        GetSettings().colorTheme = mode;
        menu_.OnInitMenuPopup(theme);
        // Checks the three other entries too, because the previous row's mark has to disappear.
        for (UINT item = 40060; item <= 40063; ++item) {
            EXPECT_EQ((t::MenuItemState(theme, item) & MFS_CHECKED) != 0, item == id) << mode << " " << item;
        }
    }
    GetSettings().colorTheme = 2;
    menu_.OnInitMenuPopup(theme);
    // Shown once in full, since the loop above does not tell a radio mark from a plain check.
    EXPECT_EQ(t::DescribeMenu(theme, true)[2], L"40062 Dark theme [check] [radio]");
}

TEST_F(MainMenuTest, RebuildingReplacesTheBarAndDestroysTheOldOne)
{
    menu_.Build();
    HMENU first = menu_.Bar();
    menu_.Build();
    EXPECT_NE(menu_.Bar(), first);
    EXPECT_EQ(GetMenu(host_.MenuWindow()), menu_.Bar());
    // Windows destroys an attached menu together with its window, but not one that has been
    // replaced, so Build has to destroy the old bar itself.
    EXPECT_FALSE(IsMenu(first));
}

// Full screen shows no bar, so the menu object keeps it until the end. Build asks the host for the
// mode, which is why the flag is set before the rebuild.
TEST_F(MainMenuTest, InFullScreenARebuiltBarIsHeldAsideForItsEnd)
{
    menu_.Build();
    HMENU shown = menu_.Bar();
    host_.fullScreen = true;
    menu_.HoldAside();  // entering full screen
    EXPECT_EQ(GetMenu(host_.MenuWindow()), nullptr);
    EXPECT_EQ(menu_.HeldAside(), shown);

    // A rebuild (a language switch) keeps the window without a bar and holds the new one aside.
    menu_.Build();
    EXPECT_EQ(GetMenu(host_.MenuWindow()), nullptr);
    EXPECT_EQ(menu_.HeldAside(), menu_.Bar());
    EXPECT_NE(menu_.Bar(), shown);
    // The bar held before the rebuild is destroyed even though it was not attached to the window.
    EXPECT_FALSE(IsMenu(shown));
    // Remembered to show that this same bar returns to the window, not yet another one.
    HMENU rebuilt = menu_.Bar();

    // Leaving full screen puts the held bar back.
    host_.fullScreen = false;
    EXPECT_TRUE(menu_.RestoreHeldAside());
    EXPECT_EQ(GetMenu(host_.MenuWindow()), rebuilt);
    EXPECT_EQ(menu_.HeldAside(), nullptr);
    // With nothing held any more, a second call reports false.
    EXPECT_FALSE(menu_.RestoreHeldAside());
}

// The bar comes off the window before its handle becomes invalid, and the object forgets it.
// TearDown calls Destroy once more afterwards, so a repeated call has to work without a bar.
TEST_F(MainMenuTest, DestroyRemovesTheBarFromTheWindow)
{
    menu_.Build();
    HMENU bar = menu_.Bar();
    menu_.Destroy();
    EXPECT_EQ(GetMenu(host_.MenuWindow()), nullptr);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_EQ(menu_.Bar(), nullptr);
    EXPECT_FALSE(menu_.Bound());
}

}  // namespace
}  // namespace lorva
