// The viewer window created in this process: its class, the message map's fixed answers, the
// hand-over receiver and what creation and destruction do with the settings.
#include "viewer/window/ViewerWindow.h"

#include <gtest/gtest.h>

#include "framework/settings/Settings.h"
#include "framework/theme/ThemeDecision.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/ClientPixels.h"
#include "viewer/support/PictureFiles.h"

namespace t = lorva::test;

namespace {

class ViewerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
    }
    void TearDown() override
    {
        if (window_.hwnd != nullptr && IsWindow(window_.hwnd)) {
            DestroyWindow(window_.hwnd);
        }
        DrainQuit();
        UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
        lorva::GetSettings() = lorva::Settings{};
        t::ClearLorvaKey();
    }

    bool CreateHidden()
    {
        return window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    }

    // True when a WM_QUIT was waiting (the window posts one when it is destroyed).
    static bool DrainQuit()
    {
        bool quit = false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
            } else {
                DispatchMessageW(&message);
            }
        }
        return quit;
    }

    LRESULT Process(UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
    {
        LRESULT result = 12345;
        *handled = window_.ProcessMessage(message, wParam, lParam, result);
        return result;
    }

    lorva::ViewerWindow window_;
};

TEST_F(ViewerWindowTest, ClassTitleAndIcon)
{
    ASSERT_TRUE(CreateHidden());
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"LorvaViewer", &wc));
    EXPECT_EQ(wc.lpfnWndProc, Vesk::WindowProcThunk);
    EXPECT_EQ(wc.style & (CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS),
              static_cast<UINT>(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
    EXPECT_NE(wc.hIcon, nullptr);
    EXPECT_NE(wc.hCursor, nullptr);
    wchar_t title[16] = {};
    GetWindowTextW(window_.hwnd, title, 16);
    EXPECT_STREQ(title, L"Lorva");
    EXPECT_FALSE(IsWindowVisible(window_.hwnd));
}

TEST_F(ViewerWindowTest, FixedAnswersOfTheMessageMap)
{
    ASSERT_TRUE(CreateHidden());
    bool handled = false;
    EXPECT_EQ(Process(WM_ERASEBKGND, 0, 0, &handled), 1);
    EXPECT_TRUE(handled);
    // Observed only: the default procedure still sees them.
    Process(WM_SIZE, SIZE_RESTORED, MAKELPARAM(700, 500), &handled);
    EXPECT_FALSE(handled);
    Process(WM_SIZE, SIZE_MINIMIZED, 0, &handled);
    EXPECT_FALSE(handled);
    Process(WM_SETTINGCHANGE, 0, 0, &handled);
    EXPECT_FALSE(handled);
    // A text-scale notice from a watcher that is not this window's is ignored.
    Process(lorva::kMsgTextScaleChanged, 0x7777, 0, &handled);
    EXPECT_FALSE(handled);
    // Commands that are accepted and do nothing, and one outside every range.
    Process(WM_COMMAND, 40029, 0, &handled);
    EXPECT_TRUE(handled);
    Process(WM_COMMAND, 40047, 0, &handled);
    EXPECT_TRUE(handled);
    Process(WM_COMMAND, 40500, 0, &handled);
    EXPECT_FALSE(handled);
    // A language id without a language list behind it changes nothing.
    Process(WM_COMMAND, 40203, 0, &handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(lorva::GetSettings().language, L"en.ini");
    // Timers other than the toast's are not this window's business yet.
    Process(WM_TIMER, 999, 0, &handled);
    EXPECT_FALSE(handled);
    Process(WM_TIMER, lorva::kTimerToast, 0, &handled);
    EXPECT_TRUE(handled);
}

TEST_F(ViewerWindowTest, HandOverBringsTheWindowForwardRestored)
{
    ASSERT_TRUE(CreateHidden());
    ShowWindow(window_.hwnd, SW_SHOWMINNOACTIVE);
    ASSERT_TRUE(IsIconic(window_.hwnd));
    t::TempFolder folder;
    const std::vector<wchar_t> data = lorva::BuildHandOverData(folder.MakeFile(L"x.png"));
    COPYDATASTRUCT record = {1, static_cast<DWORD>(data.size() * 2), const_cast<wchar_t*>(data.data())};
    EXPECT_EQ(SendMessageW(window_.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record)), 0);
    EXPECT_FALSE(IsIconic(window_.hwnd));

    // An empty record is handled the same way.
    ShowWindow(window_.hwnd, SW_SHOWMINNOACTIVE);
    bool handled = false;
    Process(WM_COPYDATA, 0, 0, &handled);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(IsIconic(window_.hwnd));
}

TEST_F(ViewerWindowTest, CreationReloadsTheSettingsAndCopiesTheRecentFiles)
{
    t::TempFolder folder;
    const std::wstring recent = folder.MakeFile(L"recent.png");
    t::WriteMultiStringValue(L"recentFiles", {recent});
    t::WriteDwordValue(L"loopFolder", 1);
    t::WriteDwordValue(L"transparency", 0);
    t::WriteDwordValue(L"jpegQuality", 300);
    t::WriteDwordValue(L"filmstripVisible", 1);
    ASSERT_TRUE(CreateHidden());
    EXPECT_EQ(window_.RecentFiles(), std::vector<std::wstring>{recent});
    EXPECT_TRUE(window_.LoopFolder());
    EXPECT_FALSE(window_.TransparencyGrid());
    EXPECT_EQ(window_.JpegQuality(), 100);
    EXPECT_TRUE(window_.FilmstripShown());
    // Applying the settings saved them, corrected.
    EXPECT_EQ(t::ReadDwordValue(L"jpegQuality"), std::optional<DWORD>(100));

    // With the recent-file list switched off, both lists are emptied and the value deleted.
    lorva::GetSettings().saveRecent = false;
    window_.ApplySettings();
    EXPECT_TRUE(window_.RecentFiles().empty());
    EXPECT_TRUE(lorva::GetSettings().recentFiles.empty());
    EXPECT_FALSE(t::ReadValue(L"recentFiles").has_value());
}

TEST_F(ViewerWindowTest, DestructionSavesPlacementAndSettingsAndPostsQuit)
{
    ASSERT_TRUE(CreateHidden());
    SetWindowPos(window_.hwnd, nullptr, 60, 70, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    DestroyWindow(window_.hwnd);
    EXPECT_EQ(window_.hwnd, nullptr);
    EXPECT_TRUE(window_.IsClosing());
    EXPECT_TRUE(DrainQuit());
    const lorva::Settings& s = lorva::GetSettings();
    EXPECT_EQ(s.winX, 60);
    EXPECT_EQ(s.winY, 70);
    EXPECT_EQ(s.winW, 640);
    EXPECT_EQ(s.winH, 480);
    EXPECT_FALSE(s.winMaximized);
    EXPECT_EQ(t::ReadDwordValue(L"winX"), std::optional<DWORD>(60));
    EXPECT_EQ(t::ReadDwordValue(L"winH"), std::optional<DWORD>(480));
}

TEST_F(ViewerWindowTest, WithoutTheLayoutSettingNoPlacementIsStored)
{
    t::WriteDwordValue(L"saveLayout", 0);
    ASSERT_TRUE(CreateHidden());
    DestroyWindow(window_.hwnd);
    DrainQuit();
    EXPECT_EQ(lorva::GetSettings().winX, INT_MIN);
    EXPECT_EQ(t::ReadDwordValue(L"winX"), std::optional<DWORD>(0x80000000u));
    EXPECT_EQ(t::ReadDwordValue(L"winW"), std::optional<DWORD>(1100));
}

// What the stand-ins of the upper layers saw: plain function pointers carry no context, so it is kept here.
struct UpperLayerLog {
    HWND aboutOwner = nullptr;
    int aboutCalls = 0;
    HWND settingsOwner = nullptr;
    const lorva::Settings* settingsRecord = nullptr;
    int settingsPage = -1;
    bool settingsAnswer = false;
    HWND ocrSet = nullptr;
    HWND ocrCleared = nullptr;
    HWND recorderSet = nullptr;
};
UpperLayerLog g_upper;

lorva::UpperLayerCalls StandInUpperLayers()
{
    lorva::UpperLayerCalls calls;
    calls.showAboutDialog = [](HWND owner) {
        g_upper.aboutOwner = owner;
        ++g_upper.aboutCalls;
    };
    calls.showSettingsDialog = [](HWND owner, lorva::Settings* settings, int page) {
        g_upper.settingsOwner = owner;
        g_upper.settingsRecord = settings;
        g_upper.settingsPage = page;
        if (g_upper.settingsAnswer) {  // as the settings window does: its edits are written on OK only
            settings->loopFolder = true;
            settings->jpegQuality = 55;
        }
        return g_upper.settingsAnswer;
    };
    calls.setOcrNotifyWindow = [](HWND window) { g_upper.ocrSet = window; };
    calls.clearOcrNotifyWindow = [](HWND window) { g_upper.ocrCleared = window; };
    calls.setRecorderNotifyWindow = [](HWND window) { g_upper.recorderSet = window; };
    return calls;
}

TEST_F(ViewerWindowTest, CommandsOfTheUpperLayersAreHandledAndDoNothingWhileNoneIsWired)
{
    ASSERT_TRUE(CreateHidden());
    for (WPARAM id : {40015, 40031, 40045}) {
        SCOPED_TRACE(id);
        bool handled = false;
        Process(WM_COMMAND, id, 0, &handled);
        EXPECT_TRUE(handled);
    }
    EXPECT_FALSE(window_.LoopFolder());
}

TEST(ViewerWindowSeamTest, TheWindowCallsTheUpperLayersThroughItsRecord)
{
    t::ClearLorvaKey();
    lorva::GetSettings() = lorva::Settings{};
    g_upper = UpperLayerLog{};
    {
        lorva::ViewerWindow window(StandInUpperLayers());
        ASSERT_TRUE(window.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW, 40, 30, 700, 500, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
        HWND hwnd = window.hwnd;
        // Creation tells the screen tools where to post their notices.
        EXPECT_EQ(g_upper.ocrSet, hwnd);
        EXPECT_EQ(g_upper.recorderSet, hwnd);

        SendMessageW(hwnd, WM_COMMAND, 40015, 0);
        EXPECT_EQ(g_upper.aboutCalls, 1);
        EXPECT_EQ(g_upper.aboutOwner, hwnd);

        // The settings window gets the program's own record (it writes only the fields it edits, and
        // only on OK). Cancelled: nothing changes.
        g_upper.settingsAnswer = false;
        SendMessageW(hwnd, WM_COMMAND, 40045, 0);
        EXPECT_EQ(g_upper.settingsOwner, hwnd);
        EXPECT_EQ(g_upper.settingsRecord, &lorva::GetSettings());
        EXPECT_EQ(g_upper.settingsPage, 2);
        EXPECT_FALSE(window.LoopFolder());
        EXPECT_EQ(lorva::GetSettings().jpegQuality, 80);

        // OK: the window applies the edited settings and they are saved.
        g_upper.settingsAnswer = true;
        SendMessageW(hwnd, WM_COMMAND, 40031, 0);
        EXPECT_EQ(g_upper.settingsPage, 0);
        EXPECT_TRUE(window.LoopFolder());
        EXPECT_EQ(window.JpegQuality(), 55);
        EXPECT_EQ(t::ReadDwordValue(L"loopFolder"), std::optional<DWORD>(1));

        DestroyWindow(hwnd);
        EXPECT_EQ(g_upper.ocrCleared, hwnd);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
    lorva::GetSettings() = lorva::Settings{};
    t::ClearLorvaKey();
}

TEST_F(ViewerWindowTest, TheThemeDecisionBecomesTheDarkUiFlag)
{
    // What dialogs and controls read: decided at creation from the stored colorTheme, and again when
    // the settings are applied.
    struct Case {
        DWORD colorTheme;
        DWORD customColor;
        bool dark;
    };
    for (const Case& c : {Case{2, 0, true}, Case{1, 0, false}, Case{3, 0x808080, true}, Case{3, 0x909090, false}}) {
        SCOPED_TRACE(c.colorTheme);
        t::WriteDwordValue(L"colorTheme", c.colorTheme);
        t::WriteDwordValue(L"customCaptionColor", c.customColor);
        lorva::SetDarkUi(!c.dark);
        ASSERT_TRUE(CreateHidden());
        EXPECT_EQ(lorva::IsDarkUi(), c.dark);
        DestroyWindow(window_.hwnd);
        DrainQuit();
    }
    ASSERT_TRUE(CreateHidden());
    EXPECT_FALSE(lorva::IsDarkUi());
    lorva::GetSettings().colorTheme = 2;
    window_.ApplySettings();
    EXPECT_TRUE(lorva::IsDarkUi());
    lorva::GetSettings().colorTheme = 1;
    window_.ApplyTheme();
    EXPECT_FALSE(lorva::IsDarkUi());
    lorva::SetDarkUi(true);
}

TEST_F(ViewerWindowTest, ExitCommandClosesTheWindow)
{
    ASSERT_TRUE(CreateHidden());
    SendMessageW(window_.hwnd, WM_COMMAND, 40003, 0);
    EXPECT_TRUE(window_.ExitRequested());
    EXPECT_EQ(window_.hwnd, nullptr);
    EXPECT_TRUE(DrainQuit());
}

// The filmstrip's band at the bottom or top, in the size of thumbSize, is taken off the view rectangle
// while the strip is shown over a non-empty list; command 40013 hides it and saves the setting. The
// toolbar's band along the top is taken off as well.
TEST_F(ViewerWindowTest, FilmstripBandIsTakenOffTheView)
{
    constexpr LONG kToolbarBand = 38;
    t::WriteDwordValue(L"filmstripVisible", 1);
    t::WriteDwordValue(L"thumbSize", 2);
    ASSERT_TRUE(CreateHidden());
    RECT client{};
    GetClientRect(window_.hwnd, &client);
    // An empty list: no band.
    RECT view = window_.GetViewRect();
    EXPECT_EQ(view.bottom, client.bottom);

    t::TempFolder folder;
    for (const wchar_t* name : {L"a.png", L"b.png"}) {
        ASSERT_TRUE(t::WritePng(folder.PathOf(name), t::SolidPicture(20, 10, 0xFF00FF00u)));
    }
    ASSERT_TRUE(window_.OpenPath(folder.PathOf(L"b.png")));
    EXPECT_EQ(window_.FilmstripBand(), 148);
    view = window_.GetViewRect();
    EXPECT_EQ(view.top, kToolbarBand);
    EXPECT_EQ(view.bottom, client.bottom - 148);
    const RECT band = window_.FilmstripRect();
    EXPECT_EQ(band.top, client.bottom - 148);
    EXPECT_EQ(band.right, client.right);

    lorva::GetSettings().filmstripPos = 0;
    lorva::GetSettings().thumbSize = 0;
    window_.ApplySettings();
    EXPECT_EQ(window_.FilmstripBand(), 76);
    view = window_.GetViewRect();
    EXPECT_EQ(view.top, 76 + kToolbarBand);
    EXPECT_EQ(view.bottom, client.bottom);
    EXPECT_EQ(window_.FilmstripRect().bottom, 76);

    bool handled = false;
    EXPECT_EQ(Process(WM_COMMAND, lorva::cmd::Filmstrip, 0, &handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_FALSE(window_.FilmstripShown());
    EXPECT_EQ(t::ReadDwordValue(L"filmstripVisible"), std::optional<DWORD>(0));
    EXPECT_EQ(window_.GetViewRect().top, kToolbarBand);
    Process(WM_COMMAND, lorva::cmd::Filmstrip, 0, &handled);
    EXPECT_TRUE(window_.FilmstripShown());
    EXPECT_EQ(t::ReadDwordValue(L"filmstripVisible"), std::optional<DWORD>(1));
}

// A paint of the strip asks for its thumbnails; the workers' notice is taken by the window (the next
// stored thumbnail may post again); a notice that background thumbnails stopped shows no toast
// outside an archive.
TEST_F(ViewerWindowTest, ThumbnailNoticeIsTaken)
{
    t::WriteDwordValue(L"filmstripVisible", 1);
    t::WriteDwordValue(L"gpuAccel", 0);
    ASSERT_TRUE(CreateHidden());
    t::TempFolder folder;
    for (const wchar_t* name : {L"a.png", L"b.png"}) {
        ASSERT_TRUE(t::WritePng(folder.PathOf(name), t::SolidPicture(20, 10, 0xFF0000FFu)));
    }
    ASSERT_TRUE(window_.OpenPath(folder.PathOf(L"a.png")));
    t::PrintClient(window_.hwnd);

    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (!(window_.Thumbnails().Count() == 2 && window_.Thumbnails().NoticePending()) && GetTickCount64() < deadline) {
        Sleep(5);
    }
    EXPECT_EQ(window_.Thumbnails().Count(), 2u);
    ASSERT_TRUE(window_.Thumbnails().NoticePending());
    DrainQuit();  // dispatches the posted 0xBB20
    EXPECT_FALSE(window_.Thumbnails().NoticePending());

    bool handled = false;
    EXPECT_EQ(Process(lorva::kMsgThumbnailsReady, 1, 1, &handled), 0);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(window_.ToastText().empty());
}

} // namespace
