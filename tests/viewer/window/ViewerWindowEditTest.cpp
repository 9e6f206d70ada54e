// The viewer window in this process editing its picture: the titles after R, L and Undo; with
// "Auto-save after Rotate" on, a table over the kinds of file (JPEG names get JPEG bytes turned, png,
// bmp, tif and tiff their own formats, WebP, GIF, SVG and an animated GIF keep their bytes), a read-only
// file left alone, no temporary file left, and the saved turn shown after Next and Previous although
// the preload cache held the file, the filmstrip's thumbnail of a saved file dropped; the stored
// toggles and the window modes, which no setting keeps.
#include <gtest/gtest.h>

#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/RunningUnderWine.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "support/WicEncoder.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/ClientPixels.h"
#include "viewer/support/EditPictures.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;
namespace e = lorva::edittest;
namespace cmd = lorva::cmd;

namespace {

std::string ReadBytes(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::wstring Title(const std::wstring& name, int w, int h, int percent = 100)
{
    return name + L"  |  " + std::to_wstring(w) + L" x " + std::to_wstring(h) + L"  |  " + std::to_wstring(percent) +
           L"%  -  Lorva";
}

// The picture's size as a fresh decode of the file reads it.
SIZE FileSize(const std::wstring& path)
{
    lorva::CurrentImage image;
    if (!image.LoadFile(path)) {
        return SIZE{0, 0};
    }
    return SIZE{image.DibWidth(), image.DibHeight()};
}

class ViewerWindowEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        ASSERT_TRUE(t::BindBuiltImageLibrary()) << "build/bin/image.dll could not be loaded";
        lorva::CurrentImage::StartGdiplus();
    }
    void TearDown() override
    {
        if (window_.hwnd != nullptr && IsWindow(window_.hwnd)) {
            DestroyWindow(window_.hwnd);
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message != WM_QUIT) {
                DispatchMessageW(&message);
            }
        }
        UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
        lorva::GetSettings() = lorva::Settings{};
        t::ClearLorvaKey();
    }

    bool Create()
    {
        if (!window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr)) {
            return false;
        }
        ShowWindow(window_.hwnd, SW_SHOWNOACTIVATE);
        return true;
    }
    std::wstring WindowTitle() const { return t::WindowTitle(window_.hwnd); }
    void Char(wchar_t c) { SendMessageW(window_.hwnd, WM_CHAR, c, 0); }
    void Command(UINT id, LPARAM lParam = 0) { SendMessageW(window_.hwnd, WM_COMMAND, id, lParam); }
    // A key pressed with Control held (the window reads the key state of its thread).
    void ControlKey(UINT key)
    {
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_CONTROL] = 0x80;
        SetKeyboardState(state);
        SendMessageW(window_.hwnd, WM_KEYDOWN, key, 0);
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
    }

    t::TempFolder folder_;
    lorva::ViewerWindow window_;
};

TEST_F(ViewerWindowEditTest, TitlesFollowRotationAndUndo)
{
    const std::wstring path = folder_.PathOf(L"q.png");
    ASSERT_TRUE(t::WritePng(path, e::Quarters(48, 32)));
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(path));
    EXPECT_EQ(WindowTitle(), Title(L"q.png", 48, 32));
    Char(L'R');
    EXPECT_EQ(WindowTitle(), Title(L"q.png", 32, 48));
    EXPECT_EQ(e::ShownQuarters(window_.Image()).topLeft, e::kBlue);
    Char(L'l');
    EXPECT_EQ(WindowTitle(), Title(L"q.png", 48, 32));
    Char(L'L');
    EXPECT_EQ(WindowTitle(), Title(L"q.png", 32, 48));
    EXPECT_EQ(e::ShownQuarters(window_.Image()).topLeft, e::kGreen);
    ControlKey('Z');
    EXPECT_EQ(WindowTitle(), Title(L"q.png", 48, 32));
    ControlKey('Z');
    ControlKey('Z');
    EXPECT_EQ(WindowTitle(), Title(L"q.png", 48, 32));
    EXPECT_EQ(e::ShownQuarters(window_.Image()).topLeft, e::kRed);
    EXPECT_EQ(window_.Image().UndoDepth(), 0u);
    // Without auto-save the file keeps its shape.
    EXPECT_EQ(FileSize(path).cx, 48);
}

TEST_F(ViewerWindowEditTest, AutoSaveWritesOnlyWhatItCanWriteFaithfully)
{
    t::WriteDwordValue(L"autoSaveRot", 1);
    t::WriteDwordValue(L"jpegQuality", 92);
    const t::TestPicture quarters = e::Quarters(48, 32);
    struct Case {
        const wchar_t* name;
        GUID container;       // GUID_NULL: written by the test below
        std::string magic;    // what a written file starts with; empty: its bytes stay
    };
    const Case cases[] = {
        {L"a.jpg", GUID_ContainerFormatJpeg, "\xFF\xD8"},   {L"b.JPEG", GUID_ContainerFormatJpeg, "\xFF\xD8"},
        {L"c.jpe", GUID_ContainerFormatJpeg, "\xFF\xD8"},   {L"d.jfif", GUID_ContainerFormatJpeg, "\xFF\xD8"},
        {L"e.png", GUID_ContainerFormatPng, "\x89PNG"},     {L"f.bmp", GUID_ContainerFormatBmp, "BM"},
        {L"g.tif", GUID_ContainerFormatTiff, "II*"},        {L"h.tiff", GUID_ContainerFormatTiff, "II*"},
        {L"i.gif", GUID_ContainerFormatGif, ""},            {L"j.webp", GUID_NULL, ""},
        {L"k.svg", GUID_NULL, ""},                          {L"l.gif", GUID_NULL, ""},
        {L"m.tif", GUID_NULL, ""},  // two pages: a turned still would lose the second
    };
    for (const Case& c : cases) {
        const std::wstring path = folder_.PathOf(c.name);
        if (c.container != GUID_NULL) {
            ASSERT_TRUE(t::WritePicture(path, quarters, c.container));
        }
    }
    ASSERT_TRUE(CopyFileW((t::TestsFolder() + L"codec-fixtures\\quad.webp").c_str(), folder_.PathOf(L"j.webp").c_str(),
                          FALSE))
        << "the codec fixtures are missing";
    folder_.MakeFile(L"k.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                               "<rect width=\"20\" height=\"20\" fill=\"red\"/></svg>");
    ASSERT_TRUE(t::WriteGif(folder_.PathOf(L"l.gif"), {3, 6, 10, 0}));  // animated
    const t::BgraPage page{quarters.width, quarters.height, reinterpret_cast<const uint8_t*>(quarters.bgra.data())};
    ASSERT_TRUE(t::WriteFileBytes(folder_.PathOf(L"m.tif"), t::EncodeWic(GUID_ContainerFormatTiff, {page, page})));

    ASSERT_TRUE(Create());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        const std::wstring path = folder_.PathOf(c.name);
        const std::string before = ReadBytes(path);
        ASSERT_TRUE(window_.OpenPath(path));
        EXPECT_EQ(window_.Image().IsMultiFrame(), c.name[0] == L'l' || c.name[0] == L'm');
        const int32_t w = window_.Image().DibWidth(), h = window_.Image().DibHeight();
        Char(L'r');
        EXPECT_EQ(window_.Image().DibWidth(), h);  // the view is turned in every case
        EXPECT_EQ(window_.Image().DibHeight(), w);
        const std::string after = ReadBytes(path);
        if (c.magic.empty()) {
            EXPECT_TRUE(after == before) << "the file was written";
            continue;
        }
        EXPECT_FALSE(after == before) << "the file was not written";
        EXPECT_EQ(after.substr(0, c.magic.size()), c.magic);
        const SIZE size = FileSize(path);
        EXPECT_EQ(size.cx, 32);
        EXPECT_EQ(size.cy, 48);
    }
    // Nothing but the pictures: no temporary file stayed behind.
    EXPECT_EQ(t::FolderListing(folder_.Path()).size(), std::size(cases));
}

TEST_F(ViewerWindowEditTest, AReadOnlyFileStaysAsItIs)
{
    t::WriteDwordValue(L"autoSaveRot", 1);
    const std::wstring path = folder_.PathOf(L"locked.png");
    ASSERT_TRUE(t::WritePng(path, e::Quarters(48, 32)));
    const std::string before = ReadBytes(path);
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(path));
    Char(L'r');
    EXPECT_EQ(WindowTitle(), Title(L"locked.png", 32, 48));
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(t::FolderListing(folder_.Path()), std::vector<std::wstring>{L"locked.png"});
}

TEST_F(ViewerWindowEditTest, NextThenPreviousShowsTheSavedTurn)
{
    t::WriteDwordValue(L"autoSaveRot", 1);
    for (const wchar_t* name : {L"a.png", L"b.png", L"c.png"}) {
        ASSERT_TRUE(t::WritePng(folder_.PathOf(name), e::Quarters(48, 32)));
    }
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(folder_.PathOf(L"b.png")));
    // a.png and c.png are decoded into the preload cache.
    ASSERT_TRUE(t::PollUntil([&] {
        return window_.Preload().Contains(folder_.PathOf(L"a.png")) && window_.Preload().Contains(folder_.PathOf(L"c.png"));
    }));
    Command(cmd::Previous);
    ASSERT_EQ(WindowTitle(), Title(L"a.png", 48, 32));
    Char(L'r');
    EXPECT_EQ(FileSize(folder_.PathOf(L"a.png")).cx, 32);
    Command(cmd::Next);
    EXPECT_EQ(WindowTitle(), Title(L"b.png", 48, 32));
    Command(cmd::Previous);
    EXPECT_EQ(WindowTitle(), Title(L"a.png", 32, 48));
    EXPECT_EQ(e::ShownQuarters(window_.Image()).topLeft, e::kBlue);
}

// The filmstrip's thumbnail of a file a rotation was saved over is dropped, so that the strip renders
// the file as it is now.
TEST_F(ViewerWindowEditTest, ASavedTurnDropsTheFilesThumbnail)
{
    t::WriteDwordValue(L"autoSaveRot", 1);
    t::WriteDwordValue(L"filmstripVisible", 1);
    t::WriteDwordValue(L"gpuAccel", 0);
    for (const wchar_t* name : {L"a.png", L"b.png"}) {
        ASSERT_TRUE(t::WritePng(folder_.PathOf(name), e::Quarters(48, 32)));
    }
    ASSERT_TRUE(Create());
    ASSERT_TRUE(window_.OpenPath(folder_.PathOf(L"a.png")));
    // A paint of the strip asks for both thumbnails.
    t::PrintClient(window_.hwnd);
    ASSERT_TRUE(t::PollUntil([&] { return window_.Thumbnails().Count() == 2; }));
    const int32_t generation = window_.Thumbnails().Generation();

    Char(L'r');
    ASSERT_EQ(FileSize(folder_.PathOf(L"a.png")).cx, 32);
    EXPECT_EQ(window_.Thumbnails().Count(), 1u);
    EXPECT_GT(window_.Thumbnails().Generation(), generation);
}

TEST_F(ViewerWindowEditTest, TheTogglesFlipTheirSettings)
{
    ASSERT_TRUE(Create());
    struct Case {
        UINT id;
        const wchar_t* value;
        bool (lorva::ViewerWindow::*flag)() const;
        bool initial;
    };
    const Case cases[] = {
        {cmd::TransparencyGrid, L"transparency", &lorva::ViewerWindow::TransparencyGrid, true},
        {cmd::LoopFolder, L"loopFolder", &lorva::ViewerWindow::LoopFolder, false},
        {cmd::HighestQualityDisplay, L"highestQuality", &lorva::ViewerWindow::HighestQuality, false},
        {cmd::AutoSaveAfterRotate, L"autoSaveRot", &lorva::ViewerWindow::AutoSaveRotation, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ((window_.*c.flag)(), c.initial);
        Command(c.id);
        EXPECT_EQ((window_.*c.flag)(), !c.initial);
        EXPECT_EQ(t::ReadDwordValue(c.value), std::optional<DWORD>(c.initial ? 0 : 1));
        Command(c.id);
        EXPECT_EQ((window_.*c.flag)(), c.initial);
        EXPECT_EQ(t::ReadDwordValue(c.value), std::optional<DWORD>(c.initial ? 1 : 0));
    }
}

// Whether `upper` comes before `lower` in the order of top-level windows.
bool IsAbove(HWND upper, HWND lower)
{
    for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == upper)
            return true;
        if (w == lower)
            return false;
    }
    return false;
}

TEST_F(ViewerWindowEditTest, TheWindowModesFollowTheirKeysAndNoSettingKeepsThem)
{
    ASSERT_TRUE(Create());
    ShowWindow(window_.hwnd, SW_SHOWNORMAL);
    // None of the three modes writes a setting.
    const t::RegistryWriteWatch watch(HKEY_CURRENT_USER, t::kLorvaKeyPath);
    ASSERT_TRUE(watch.Watching());
    RECT normal = {};
    GetWindowRect(window_.hwnd, &normal);

    SendMessageW(window_.hwnd, WM_KEYDOWN, VK_F11, 0);
    EXPECT_TRUE(window_.FullScreen());
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(window_.hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor);
    RECT shown = {};
    GetWindowRect(window_.hwnd, &shown);
    EXPECT_TRUE(EqualRect(&shown, &monitor.rcMonitor));
    EXPECT_EQ(GetWindowLongPtrW(window_.hwnd, GWL_STYLE) & WS_CAPTION, 0);
    // Borderless is refused in full screen; Esc leaves full screen.
    SendMessageW(window_.hwnd, WM_KEYDOWN, VK_F9, 0);
    EXPECT_FALSE(window_.Borderless());
    SendMessageW(window_.hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(window_.FullScreen());
    GetWindowRect(window_.hwnd, &shown);
    EXPECT_TRUE(EqualRect(&shown, &normal));
    EXPECT_EQ(GetWindowLongPtrW(window_.hwnd, GWL_STYLE) & WS_CAPTION, static_cast<LONG_PTR>(WS_CAPTION));

    // F9 drops caption and sizing frame; full screen is refused meanwhile; a double click on the menu
    // bar gives them back.
    SendMessageW(window_.hwnd, WM_KEYDOWN, VK_F9, 0);
    EXPECT_TRUE(window_.Borderless());
    EXPECT_EQ(GetWindowLongPtrW(window_.hwnd, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    SendMessageW(window_.hwnd, WM_KEYDOWN, VK_F11, 0);
    EXPECT_FALSE(window_.FullScreen());
    EXPECT_EQ(SendMessageW(window_.hwnd, WM_NCLBUTTONDBLCLK, HTMENU, 0), 0);
    EXPECT_FALSE(window_.Borderless());
    // A double click on the caption is the system's.
    bool handled = true;
    LRESULT result = 0;
    handled = window_.ProcessMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0, result);
    EXPECT_FALSE(handled);
    // Not while maximised.
    ShowWindow(window_.hwnd, SW_MAXIMIZE);
    SendMessageW(window_.hwnd, WM_KEYDOWN, VK_F9, 0);
    EXPECT_FALSE(window_.Borderless());
    ShowWindow(window_.hwnd, SW_RESTORE);

    // On top raises the viewer above a window that was in front of it. Windows marks it top-most; Wine
    // places a window that owns popups (the toolbar's tip window) after them without the mark.
    HWND front = CreateWindowExW(0, L"Static", L"front", WS_POPUP | WS_VISIBLE, 60, 60, 200, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(front, nullptr);
    SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(IsAbove(front, window_.hwnd));
    ControlKey('T');
    EXPECT_TRUE(window_.AlwaysOnTop());
    EXPECT_TRUE(IsAbove(window_.hwnd, front));
    if (!t::RunningUnderWine()) {
        EXPECT_NE(GetWindowLongPtrW(window_.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    }
    DestroyWindow(front);
    ControlKey('T');
    EXPECT_FALSE(window_.AlwaysOnTop());
    EXPECT_EQ(GetWindowLongPtrW(window_.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_FALSE(watch.SawWrite());
}

}  // namespace
