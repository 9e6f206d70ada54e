// The viewer window's chrome in this process: the menu bar it builds with the stored settings and the
// marks its popups take from the window's state, the context and toolbar menus it tracks, the toolbar
// it creates, the theme commands, and keys that the command state holds back.
#include "viewer/window/ViewerWindow.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/menu/ImmersiveMenu.h"
#include "framework/settings/Settings.h"
#include "framework/theme/ThemeDecision.h"
#include "imaging/CurrentImage.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/seam/ScreenToolsApi.h"
#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/MenuDump.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/InProcessViewer.h"

namespace t = lorva::test;

namespace {

constexpr UINT kGetMenuHandle = 0x01E1;  // MN_GETHMENU, to a popup menu's window

// What a tracked popup showed: its items and where its window opened.
struct SeenPopup {
    bool seen = false;
    RECT window = {};
    std::vector<std::wstring> items;
};
SeenPopup g_seen;

// While a popup menu is open, this thread's timer reads it and closes it again.
void CALLBACK ReadAndCloseOpenMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = nullptr;
    while ((popup = FindWindowExW(nullptr, popup, L"#32768", nullptr)) != nullptr) {
        if (IsWindowVisible(popup) && GetWindowThreadProcessId(popup, nullptr) == GetCurrentThreadId()) {
            break;
        }
    }
    if (popup == nullptr) {
        return;
    }
    KillTimer(nullptr, timer);
    g_seen.seen = true;
    GetWindowRect(popup, &g_seen.window);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(popup, kGetMenuHandle, 0, 0));
    g_seen.items = t::DescribeMenu(menu, true);
    EndMenu();
}

// Runs `open` (which tracks a menu) with the reading timer armed.
SeenPopup TrackAndRead(const std::function<void()>& open)
{
    g_seen = SeenPopup{};
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadAndCloseOpenMenu);
    open();
    KillTimer(nullptr, timer);
    return g_seen;
}

// Records the WM_COMMAND ids that reach the window, through a subclass that passes everything on.
class CommandLog {
public:
    explicit CommandLog(HWND window) : window_(window)
    {
        SetWindowSubclass(window, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    }
    ~CommandLog() { RemoveWindowSubclass(window_, Proc, 1); }
    std::vector<UINT> ids;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self)
    {
        if (message == WM_COMMAND) {
            reinterpret_cast<CommandLog*>(self)->ids.push_back(LOWORD(wParam));
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
    HWND window_;
};

// Screen tools that answer for two of their ids, add one submenu and, while both providers are
// usable, the provider submenu.
class StandInScreenTools : public lorva::ScreenTools {
public:
    explicit StandInScreenTools(lorva::ScreenToolsHost& host) : host(host) {}
    void Init() override {}
    void Shutdown() override {}
    bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) override { return false; }
    bool OnCommand(UINT) override { return false; }
    void OnOcrProvidersChanged(bool) override {}
    void OnRecorderCapsChanged(bool) override {}
    bool QueryCommandState(UINT id, bool* enabled, bool* checked) override
    {
        if (id == lorva::cmd::ShowPins || id == lorva::cmd::EnableBackgroundStandby) {
            *enabled = id == lorva::cmd::EnableBackgroundStandby;
            *checked = id == lorva::cmd::EnableBackgroundStandby && standby;
            return true;
        }
        return false;
    }
    void AppendScreenToolsMenus(HMENU menu) override
    {
        HMENU tools = CreatePopupMenu();
        AppendMenuW(tools, MF_STRING, lorva::cmd::ShowPins, L"Pins");
        AppendMenuW(tools, MF_STRING, lorva::cmd::EnableBackgroundStandby, L"Standby");
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), L"Screen Tools");
    }
    void AppendOcrProviderMenu(HMENU menu) override
    {
        if (mask == 3) {
            AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreatePopupMenu()), L"OCR Provider");
        }
    }
    uint32_t OcrProviderMask() override { return mask; }
    int ChooseOcrProvider() override { return mask != 0 ? 1 : 0; }
    bool IsOcrAvailable() override { return mask != 0; }
    bool Capturing() const override { return false; }

    lorva::ScreenToolsHost& host;
    uint32_t mask = 0;
    bool standby = false;
};
StandInScreenTools* g_screenTools = nullptr;

std::unique_ptr<lorva::ScreenTools> MakeStandInScreenTools(lorva::ScreenToolsHost& host)
{
    auto tools = std::make_unique<StandInScreenTools>(host);
    g_screenTools = tools.get();
    return tools;
}

lorva::UpperLayerCalls WithStandInScreenTools()
{
    lorva::UpperLayerCalls calls;
    calls.createScreenTools = &MakeStandInScreenTools;
    return calls;
}

class ViewerWindowChromeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        lorva::CurrentImage::StartGdiplus();
    }
    void TearDown() override { t::TearDownInProcessViewer(window_); }

    bool Create(bool shown = false)
    {
        if (!window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr)) {
            return false;
        }
        if (shown) {
            ShowWindow(window_.hwnd, SW_SHOWNORMAL);
            UpdateWindow(window_.hwnd);
        }
        return true;
    }
    HWND Hwnd() const { return window_.hwnd; }
    HMENU Bar() const { return GetMenu(window_.hwnd); }
    HMENU Popup(int position) const { return GetSubMenu(Bar(), position); }
    // The popup's items with their marks after WM_INITMENUPOPUP.
    std::vector<std::wstring> Opened(HMENU popup)
    {
        SendMessageW(window_.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        return t::DescribeMenu(popup, true);
    }
    std::wstring Line(HMENU popup, UINT id)
    {
        for (const std::wstring& line : Opened(popup)) {
            if (line.rfind(std::to_wstring(id) + L" ", 0) == 0) {
                return line;
            }
        }
        return L"";
    }
    // A folder of two pictures, the first one opened.
    void OpenFirstOfTwo()
    {
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"a.png"), t::SolidPicture(40, 30, 0xFF336699u)));
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), t::SolidPicture(30, 40, 0xFF996633u)));
        ASSERT_TRUE(window_.OpenPath(folder_.PathOf(L"a.png")));
    }

    t::TempFolder folder_;
    lorva::ViewerWindow window_;
};

TEST_F(ViewerWindowChromeTest, TheBarHasItsSixTitlesAndTheStoredVariants)
{
    t::WriteDwordValue(L"escExit", 0);
    t::WriteDwordValue(L"deleteConfirm", 0);
    ASSERT_TRUE(Create());
    ASSERT_NE(Bar(), nullptr);
    std::vector<std::wstring> titles;
    for (int i = 0; i < GetMenuItemCount(Bar()); ++i) {
        wchar_t text[64] = {};
        GetMenuStringW(Bar(), static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        titles.push_back(text);
    }
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"&File", L"&View", L"&Image", L"&Tools", L"&Window", L"&Help"}));
    EXPECT_EQ(t::MenuItemLabel(Bar(), lorva::cmd::Exit), L"Exit");
    EXPECT_EQ(t::MenuItemLabel(Bar(), lorva::cmd::Delete), L"Delete\tDel");
    EXPECT_EQ(window_.Menus().Bar(), Bar());
}

TEST_F(ViewerWindowChromeTest, PopupsTakeTheirMarksFromTheWindowsState)
{
    ASSERT_TRUE(Create());
    // No picture: the file and image commands are grey, the toggles carry their settings.
    EXPECT_EQ(Line(Popup(0), lorva::cmd::Open), L"40001 Open\u2026\tCtrl+O");
    EXPECT_EQ(Line(Popup(0), lorva::cmd::Delete), L"40014 Delete\u2026\tDel [grey]");
    EXPECT_EQ(Line(Popup(1), lorva::cmd::Next), L"40005 Next\tRight [grey]");
    EXPECT_EQ(Line(Popup(1), lorva::cmd::TransparencyGrid), L"40022 Transparency Grid [check]");
    EXPECT_EQ(Line(Popup(1), lorva::cmd::FitToWindow), L"40007 Fit in Window\tF [grey] [check]");
    EXPECT_EQ(Line(Popup(2), lorva::cmd::RotateLeft), L"40010 Rotate Left\tL [grey]");
    EXPECT_EQ(Line(Popup(4), lorva::cmd::Filmstrip), L"40013 Filmstrip [grey]");

    ASSERT_NO_FATAL_FAILURE(OpenFirstOfTwo());
    EXPECT_EQ(Line(Popup(0), lorva::cmd::Delete), L"40014 Delete\u2026\tDel");
    EXPECT_EQ(Line(Popup(0), lorva::cmd::Rename), L"40016 Rename\u2026\tF2");
    EXPECT_EQ(Line(Popup(1), lorva::cmd::Next), L"40005 Next\tRight");
    EXPECT_EQ(Line(Popup(1), lorva::cmd::Previous), L"40004 Previous\tLeft [grey]");
    EXPECT_EQ(Line(Popup(1), lorva::cmd::FitToWindow), L"40007 Fit in Window\tF [check]");
    EXPECT_EQ(Line(Popup(2), lorva::cmd::RotateLeft), L"40010 Rotate Left\tL");
    EXPECT_EQ(Line(Popup(4), lorva::cmd::Filmstrip), L"40013 Filmstrip");
    // The label follows the setting when the popup opens again.
    lorva::GetSettings().deleteConfirm = false;
    EXPECT_EQ(Line(Popup(0), lorva::cmd::Delete), L"40014 Delete\tDel");
    // The file removed behind the window's back turns the file commands grey.
    ASSERT_TRUE(DeleteFileW(folder_.PathOf(L"a.png").c_str()));
    EXPECT_EQ(Line(Popup(0), lorva::cmd::Delete), L"40014 Delete\tDel [grey]");
    EXPECT_EQ(Line(Popup(3), lorva::cmd::OpenFileLocation), L"40021 Open File Location [grey]");
}

TEST_F(ViewerWindowChromeTest, TheWindowMenuKeepsTheSystemsMarks)
{
    ASSERT_TRUE(Create(true));
    HMENU system = GetSystemMenu(Hwnd(), FALSE);
    ASSERT_NE(system, nullptr);
    // A window shown normally cannot be restored: the system greys the item, and it stays grey.
    EnableMenuItem(system, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
    SendMessageW(Hwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
    EXPECT_NE(GetMenuState(system, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(ViewerWindowChromeTest, SwitchingRecentFilesOffAndOnRebuildsTheBar)
{
    ASSERT_TRUE(Create());
    ASSERT_NO_FATAL_FAILURE(OpenFirstOfTwo());
    ASSERT_NE(window_.Menus().RecentFilesMenu(), nullptr);
    EXPECT_EQ(t::DescribeMenu(window_.Menus().RecentFilesMenu()),
              (std::vector<std::wstring>{L"40100 a.png", L"-", L"40099 Clear"}));
    lorva::GetSettings().saveRecent = false;
    window_.ApplySettings();
    EXPECT_EQ(window_.Menus().RecentFilesMenu(), nullptr);
    EXPECT_EQ(t::FindSubmenu(Bar(), L"Recent Files"), nullptr);
    lorva::GetSettings().saveRecent = true;
    window_.ApplySettings();
    ASSERT_NE(window_.Menus().RecentFilesMenu(), nullptr);
    EXPECT_EQ(t::DescribeMenu(window_.Menus().RecentFilesMenu(), true),
              (std::vector<std::wstring>{L"0 (none) [grey]"}));
    // Opening a file refills the submenu; Clear empties it.
    ASSERT_TRUE(window_.OpenPath(folder_.PathOf(L"b.png")));
    EXPECT_EQ(t::DescribeMenu(window_.Menus().RecentFilesMenu())[0], L"40100 b.png");
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::ClearRecent, 0);
    EXPECT_EQ(t::DescribeMenu(window_.Menus().RecentFilesMenu()), (std::vector<std::wstring>{L"0 (none)"}));
}

TEST_F(ViewerWindowChromeTest, TheMenuKeyOpensThePicturesMenuAtTheViewCentre)
{
    ASSERT_TRUE(Create(true));
    ASSERT_NO_FATAL_FAILURE(OpenFirstOfTwo());
    const SeenPopup seen =
        TrackAndRead([&] { SendMessageW(Hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Hwnd()), -1); });
    ASSERT_TRUE(seen.seen);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    RECT strip{};
    GetWindowRect(window_.ToolbarStrip().Window(), &strip);
    POINT centre{client.right / 2, (strip.bottom - strip.top + client.bottom) / 2};  // the view lies below the strip
    ClientToScreen(Hwnd(), &centre);
    EXPECT_EQ(seen.window.left, centre.x);
    EXPECT_EQ(seen.window.top, centre.y);
    ASSERT_FALSE(seen.items.empty());
    EXPECT_EQ(seen.items.front(), L"40019 Copy\tCtrl+C");
    EXPECT_EQ(seen.items.back(), L"40034 Always on Top\tCtrl+T");
    // Prepared like a popup of the bar: Previous of the first picture would be grey, Copy is not.
    EXPECT_EQ(std::count(seen.items.begin(), seen.items.end(), L"40016 Rename\u2026\tF2"), 1);
}

TEST_F(ViewerWindowChromeTest, RightClicksOutsideTheClientAreaAndOfOtherWindowsOpenNothing)
{
    ASSERT_TRUE(Create(true));
    RECT window{};
    GetWindowRect(Hwnd(), &window);
    LRESULT result = 0;
    // The caption lies above the client area.
    EXPECT_FALSE(window_.ProcessMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Hwnd()),
                                        MAKELPARAM(window.left + 30, window.top + 5), result));
    EXPECT_FALSE(window_.ProcessMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window_.ToolbarStrip().Window()),
                                        MAKELPARAM(window.left + 30, window.top + 200), result));
    // Without a picture, a click in the view opens the empty window's menu there.
    POINT at{200, 300};
    ClientToScreen(Hwnd(), &at);
    SeenPopup seen =
        TrackAndRead([&] { SendMessageW(Hwnd(), WM_CONTEXTMENU, 0, MAKELPARAM(at.x, at.y)); });
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.window.left, at.x);
    EXPECT_EQ(seen.window.top, at.y);
    ASSERT_EQ(seen.items.size(), 7u);
    seen.items[1] = seen.items[1].substr(0, seen.items[1].find(L" [grey]"));  // by what the clipboard holds
    EXPECT_EQ(seen.items, (std::vector<std::wstring>{L"40001 Open\u2026\tCtrl+O", L"40020 Paste\tCtrl+V", L"-",
                                                     L"40035 Frameless Mode\tF9", L"40034 Always on Top\tCtrl+T", L"-",
                                                     L"40031 Settings\tF12"}));
}

TEST_F(ViewerWindowChromeTest, TheToolbarsMenuShowsItsSettings)
{
    t::WriteDwordValue(L"toolbarAutoHide", 1);
    t::WriteDwordValue(L"toolbarDock", 1);
    ASSERT_TRUE(Create(true));
    const SeenPopup seen = TrackAndRead([&] { SendMessageW(Hwnd(), 0xBB10, 0, MAKELPARAM(300, 300)); });
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.window.left, 300);
    EXPECT_EQ(seen.items,
              (std::vector<std::wstring>{L"40046 Auto-hide the toolbar\tCtrl+D [check]", L"-", L"40048 Top",
                                         L"40049 Bottom [check] [radio]", L"-", L"40045 Customize Toolbar"}));
}

TEST_F(ViewerWindowChromeTest, TheToolbarFollowsItsStoredSettings)
{
    t::WriteStringValue(L"toolbarButtons", L"0,21,5");
    t::WriteDwordValue(L"toolbarDock", 1);
    ASSERT_TRUE(Create(true));
    const lorva::Toolbar& strip = window_.ToolbarStrip();
    ASSERT_NE(strip.Window(), nullptr);
    ASSERT_EQ(strip.Items().size(), 1u);
    EXPECT_EQ(strip.Items()[0].command, lorva::cmd::ZoomIn);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    RECT rect{};
    GetWindowRect(strip.Window(), &rect);
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.bottom, client.bottom);
    EXPECT_EQ(rect.top, client.bottom - 38);
    // The view lies above it: a picture is centred in the rest.
    ASSERT_NO_FATAL_FAILURE(OpenFirstOfTwo());
    EXPECT_EQ(window_.View().pan.y, (client.bottom - 38 - 30) / 2);

    // Top and Bottom from the toolbar's menu store the dock and move the strip.
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::ToolbarTop, 0);
    EXPECT_EQ(t::ReadDwordValue(L"toolbarDock"), std::optional<DWORD>(0));
    GetWindowRect(strip.Window(), &rect);
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(window_.View().pan.y, 38 + (client.bottom - 38 - 30) / 2);

    // Auto-hide (Ctrl+D) leaves a 2-pixel strip and gives the picture the whole client area.
    SendMessageW(Hwnd(), WM_KEYDOWN, 'D', 0);  // without Control: not the command
    EXPECT_EQ(t::ReadDwordValue(L"toolbarAutoHide"), std::optional<DWORD>(0));
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::AutoHideToolbar, 0);
    EXPECT_EQ(t::ReadDwordValue(L"toolbarAutoHide"), std::optional<DWORD>(1));
    GetWindowRect(strip.Window(), &rect);
    EXPECT_EQ(rect.bottom - rect.top, 2);
    EXPECT_EQ(window_.View().pan.y, (client.bottom - 30) / 2);
}

// The toolbar and the filmstrip: on a shared edge the strip sits beside the band, the view loses both
// bands, a right-click on the band opens the filmstrip's menu, and Filmstrip carries the strip's check.
TEST_F(ViewerWindowChromeTest, TheToolbarSitsBesideTheFilmstrip)
{
    t::WriteDwordValue(L"filmstripVisible", 1);
    ASSERT_TRUE(Create(true));
    ASSERT_NO_FATAL_FAILURE(OpenFirstOfTwo());
    HWND strip = window_.ToolbarStrip().Window();
    ASSERT_NE(strip, nullptr);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const LONG band = window_.FilmstripBand();
    EXPECT_EQ(band, 104);
    struct Row {
        int toolbarDock, filmstripPos;
        LONG stripTop, viewTop, viewBottom;
    };
    const Row rows[] = {
        {0, 0, band, band + 38, client.bottom},
        {1, 1, client.bottom - band - 38, 0, client.bottom - band - 38},
        {0, 1, 0, 38, client.bottom - band},
        {1, 0, client.bottom - 38, band, client.bottom - 38},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.toolbarDock * 10 + row.filmstripPos);
        lorva::GetSettings().toolbarDock = row.toolbarDock;
        lorva::GetSettings().filmstripPos = row.filmstripPos;
        window_.ApplySettings();
        RECT rect{};
        GetWindowRect(strip, &rect);
        MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rect), 2);
        EXPECT_EQ(rect.top, row.stripTop);
        EXPECT_EQ(rect.bottom - rect.top, 38);
        const RECT view = window_.GetViewRect();
        EXPECT_EQ(view.top, row.viewTop);
        EXPECT_EQ(view.bottom, row.viewBottom);
    }

    // The last row: the band along the top, the toolbar at the bottom.
    POINT at{300, band / 2};
    ClientToScreen(Hwnd(), &at);
    const SeenPopup seen = TrackAndRead([&] { SendMessageW(Hwnd(), WM_CONTEXTMENU, 0, MAKELPARAM(at.x, at.y)); });
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.items, (std::vector<std::wstring>{L"1 Top [check] [radio]", L"2 Bottom", L"-", L"3 Small",
                                                     L"4 Medium (Default) [check] [radio]", L"5 Large", L"-",
                                                     L"6 Hide Thumbnail Panel"}));

    EXPECT_EQ(Line(Popup(4), lorva::cmd::Filmstrip), L"40013 Filmstrip [check]");
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::Filmstrip, 0);
    EXPECT_EQ(Line(Popup(4), lorva::cmd::Filmstrip), L"40013 Filmstrip");
    // Without the band the toolbar returns to the edge.
    RECT rect{};
    GetWindowRect(strip, &rect);
    MapWindowPoints(nullptr, Hwnd(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.bottom, client.bottom);
    EXPECT_EQ(window_.GetViewRect().top, 0);
}

// The screen tools fill the Tools popup and answer for their ids' marks; text recognition's items
// follow their provider mask when the bar is built again at their request.
TEST(ViewerWindowScreenToolsMenuTest, TheScreenToolsFillTheToolsMenuAndMarkTheirItems)
{
    t::ClearLorvaKey();
    lorva::GetSettings() = lorva::Settings{};
    lorva::CurrentImage::StartGdiplus();
    t::TempFolder folder;
    {
        lorva::ViewerWindow window(WithStandInScreenTools());
        ASSERT_NE(g_screenTools, nullptr);
        ASSERT_TRUE(window.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW, 40, 30, 700, 500, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
        HMENU tools = GetSubMenu(GetMenu(window.hwnd), 3);
        HMENU screen = t::FindSubmenu(tools, L"Screen Tools");
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(t::FindSubmenu(tools, L"OCR Provider"), nullptr);
        g_screenTools->standby = true;
        SendMessageW(window.hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(screen), 0);
        EXPECT_EQ(t::DescribeMenu(screen, true),
                  (std::vector<std::wstring>{L"40064 Pins [grey]", L"40066 Standby [check]"}));
        HMENU image = GetSubMenu(GetMenu(window.hwnd), 2);
        EXPECT_EQ(t::MenuItemLabel(image, lorva::cmd::RecognizeTextInImage), L"");

        // Both providers turn up: the screen tools have the bar built again.
        g_screenTools->mask = 3;
        g_screenTools->host.RebuildMainMenu();
        EXPECT_EQ(g_screenTools->host.OcrMaskAtMenuBuild(), 3u);
        tools = GetSubMenu(GetMenu(window.hwnd), 3);
        EXPECT_NE(t::FindSubmenu(tools, L"Screen Tools"), nullptr);
        EXPECT_NE(t::FindSubmenu(tools, L"OCR Provider"), nullptr);
        image = GetSubMenu(GetMenu(window.hwnd), 2);
        EXPECT_NE(t::MenuItemLabel(image, lorva::cmd::RecognizeTextInImage), L"");

        ASSERT_TRUE(t::WritePng(folder.PathOf(L"a.png"), t::SolidPicture(40, 30, 0xFF336699u)));
        ASSERT_TRUE(window.OpenPath(folder.PathOf(L"a.png")));
        EXPECT_TRUE(window.QueryCommandState(lorva::cmd::RecognizeTextInImage).enabled);
        g_screenTools->mask = 0;
        EXPECT_FALSE(window.QueryCommandState(lorva::cmd::RecognizeTextInImage).enabled);
        t::TearDownInProcessViewer(window);
    }
    g_screenTools = nullptr;
}

// Full screen keeps the bar aside, a rebuild meanwhile stays aside, and leaving gives the window the
// bar back.
TEST_F(ViewerWindowChromeTest, FullScreenHoldsTheBarAsideAndGivesItBack)
{
    ASSERT_TRUE(Create(true));
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::FullScreen, 0);
    EXPECT_EQ(GetMenu(Hwnd()), nullptr);
    ASSERT_NE(window_.Menus().HeldAside(), nullptr);
    window_.BuildMainMenu();  // as a language switch does
    EXPECT_EQ(GetMenu(Hwnd()), nullptr);
    HMENU rebuilt = window_.Menus().HeldAside();
    ASSERT_NE(rebuilt, nullptr);
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::FullScreen, 0);
    EXPECT_EQ(GetMenu(Hwnd()), rebuilt);
    EXPECT_EQ(window_.Menus().HeldAside(), nullptr);
}

TEST_F(ViewerWindowChromeTest, ThemeCommandsStoreTheModeAndRecolourEverything)
{
    ASSERT_TRUE(Create());
    struct Row {
        UINT command;
        int mode;
        COLORREF window;
        bool dark;
    };
    const Row rows[] = {{lorva::cmd::ThemeDark, 2, 0x202020, true},
                        {lorva::cmd::ThemeLight, 1, 0xFFFFFF, false},
                        {lorva::cmd::ThemeDark, 2, 0x202020, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        SendMessageW(Hwnd(), WM_COMMAND, row.command, 0);
        EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(static_cast<DWORD>(row.mode)));
        EXPECT_EQ(window_.ThemeColors().window, row.window);
        EXPECT_EQ(window_.ToolbarStrip().Dark(), row.dark);
        EXPECT_EQ(lorva::IsDarkUi(), row.dark);
        LOGBRUSH brush{};
        HBRUSH classBrush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(Hwnd(), GCLP_HBRBACKGROUND));
        ASSERT_TRUE(GetObjectW(classBrush, sizeof(brush), &brush));
        EXPECT_EQ(brush.lbColor, row.window);
        EXPECT_NE(t::MenuItemState(window_.Menus().ThemeMenu(), lorva::cmd::ThemeSystem + row.mode) & MFS_CHECKED, 0u);
    }
    // The menu bar takes the theme's own colours (an explicit mode), and its drop-downs stay bound to
    // the popup renderer.
    EXPECT_EQ(window_.MenuBarPainter().Scheme(), Vesk::kMenuBarCustom);
    EXPECT_EQ(window_.MenuBarPainter().Colors().barBack, 0x2D2D2Du);
    EXPECT_EQ(window_.MenuBarPainter().Colors().text, 0xF0F0F0u);
    EXPECT_TRUE(window_.Menus().Bound());
    EXPECT_NE(GetPropW(Hwnd(), lorva::ImmersiveMenu::kMenuBarBindingProperty), nullptr);
    // The same theme again changes no colour and keeps the class brush.
    const LONG_PTR brush = GetClassLongPtrW(Hwnd(), GCLP_HBRBACKGROUND);
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::ThemeDark, 0);
    EXPECT_EQ(GetClassLongPtrW(Hwnd(), GCLP_HBRBACKGROUND), brush);

    // Custom keeps the stored colour and gives it to the toolbar.
    lorva::GetSettings().customCaptionColor = RGB(200, 190, 150);
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::ThemeCustom, 0);
    EXPECT_EQ(t::ReadDwordValue(L"colorTheme"), std::optional<DWORD>(3));
    EXPECT_EQ(t::ReadDwordValue(L"customCaptionColor"), std::optional<DWORD>(RGB(200, 190, 150)));
    EXPECT_TRUE(window_.ToolbarStrip().CustomColorMode());
    EXPECT_EQ(window_.ThemeColors().secondary, static_cast<COLORREF>(RGB(200, 190, 150)));
    lorva::MenuPalette palette;
    EXPECT_TRUE(window_.GetMenuPalette(&palette));
    SendMessageW(Hwnd(), WM_COMMAND, lorva::cmd::ThemeSystem, 0);
    EXPECT_FALSE(window_.ToolbarStrip().CustomColorMode());
    EXPECT_FALSE(window_.GetMenuPalette(&palette));
    // Following the system (light in this prefix): the bar in the system's colours.
    EXPECT_EQ(window_.MenuBarPainter().Scheme(), Vesk::kMenuBarSystem);
    EXPECT_FALSE(window_.ThemeColors().dark);

    // Destroying the window unbinds the bar from the renderer.
    DestroyWindow(Hwnd());
    EXPECT_FALSE(window_.Menus().Bound());
}

TEST_F(ViewerWindowChromeTest, ADisabledCommandsKeySendsNothing)
{
    ASSERT_TRUE(Create());
    CommandLog log(Hwnd());
    // Without a picture Rename, Rotate and Zoom are disabled: their keys are swallowed.
    LRESULT result = 1;
    EXPECT_TRUE(window_.ProcessMessage(WM_KEYDOWN, VK_F2, 0, result));
    EXPECT_EQ(result, 0);
    SendMessageW(Hwnd(), WM_CHAR, 'l', 0);
    SendMessageW(Hwnd(), WM_CHAR, '+', 0);
    SendMessageW(Hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(log.ids.empty());
    // Enabled ones go through as commands.
    ASSERT_NO_FATAL_FAILURE(OpenFirstOfTwo());
    SendMessageW(Hwnd(), WM_KEYDOWN, VK_F2, 0);
    SendMessageW(Hwnd(), WM_CHAR, '+', 0);
    SendMessageW(Hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(log.ids, (std::vector<UINT>{lorva::cmd::Rename, lorva::cmd::ZoomIn, lorva::cmd::Next}));
    // At the last picture Next is disabled again.
    SendMessageW(Hwnd(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(log.ids.size(), 3u);
}

}  // namespace
