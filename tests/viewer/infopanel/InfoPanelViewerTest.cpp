// The viewer window of this process with its information panel: the toggle (40039) and File
// information (40037), the rows following Next, the frame rows following playback's ticks and frame
// steps, the EXIF rows read beside the picture without holding up its paint, and the panel ending with
// the viewer. Then the same window browsing a zip archive (written here, stored entries) through the
// real plug-in and 7z.dll: the entry's file card, the archive card, the path inside the archive, and
// the EXIF rows read from the entry's bytes, also for entries the preload cache had ready, whose bytes
// the viewer then extracts for the panel.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <string>

#include "dialogs/controls/ModernButton.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "imaging/arch/ArchivePlugin.h"
#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "support/TiffWriter.h"
#include "support/ZipWriter.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/playback/Playback.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/support/ProgramCopy.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

lorva::UpperLayerCalls WithButtons()
{
    lorva::UpperLayerCalls calls;
    calls.createModernButton = lorva::CreateModernButton;
    return calls;
}

class InfoPanelViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        ASSERT_TRUE(t::BindBuiltImageLibrary()) << "build/bin/image.dll could not be loaded";
        lorva::CurrentImage::StartGdiplus();
        ASSERT_TRUE(window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 500, 400, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr));
        lorva::GetSettings().saveRecent = false;
    }
    void TearDown() override
    {
        if (window_.hwnd != nullptr && IsWindow(window_.hwnd)) {
            DestroyWindow(window_.hwnd);
        }
        t::DispatchPendingMessages();
        UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
        lorva::GetSettings() = lorva::Settings{};
        t::ClearLorvaKey();
    }

    void Command(UINT id) { SendMessageW(window_.hwnd, WM_COMMAND, id, 0); }
    const lorva::InfoPanel& Panel() const { return window_.InformationPanel(); }
    // The panel's copy of everything once its EXIF rows are read. Only the panel's messages are
    // handled meanwhile: the viewer's playback timer moves on only when a test sends its ticks.
    std::wstring PanelText()
    {
        EXPECT_TRUE(t::PollUntil([&] {
            MSG message;
            while (Panel().Exists() && PeekMessageW(&message, Panel().Window(), 0, 0, PM_REMOVE)) {
                DispatchMessageW(&message);
            }
            return !Panel().ReadingExif();
        }));
        return Panel().CopyAllText();
    }
    std::wstring WriteShot(const std::wstring& name, uint32_t exposureDenominator)
    {
        const std::wstring path = folder_.PathOf(name);
        EXPECT_TRUE(t::WriteFileBytes(path, t::MakeTiff(40, 30, {t::TiffRational(33434, 1, exposureDenominator)})));
        return path;
    }

    t::TempFolder folder_;
    lorva::ViewerWindow window_{WithButtons()};
};

// The archive plug-in of a copy of the program, bound as the program binds its own.
class InfoPanelArchiveTest : public InfoPanelViewerTest {
protected:
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        program_ = new t::ProgramCopy(true);
    }
    static void TearDownTestSuite()
    {
        lorva::UnloadArchivePlugin();
        delete program_;
        program_ = nullptr;
    }
    void SetUp() override
    {
        InfoPanelViewerTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(program_->Complete());
        lorva::UnloadArchivePlugin();
        ASSERT_TRUE(lorva::LoadArchivePluginFrom(program_->Folder())) << "no plug-in or no 7z.dll in the copy";
        lorva::GetSettings().gpuAccel = false;
    }

    static t::ProgramCopy* program_;
};

t::ProgramCopy* InfoPanelArchiveTest::program_ = nullptr;

std::vector<uint8_t> Shot(uint32_t exposureDenominator)
{
    return t::MakeTiff(8, 6, {t::TiffAscii(271, "Acme"), t::TiffRational(33434, 1, exposureDenominator)});
}

}  // namespace

TEST_F(InfoPanelViewerTest, TheToggleShowsHidesAndDestroys)
{
    // Without a picture the toggle still shows the panel (with what is known); File information does not.
    Command(lorva::cmd::Information);
    EXPECT_FALSE(Panel().Exists());
    EXPECT_FALSE(window_.InfoPanelVisible());
    Command(lorva::cmd::ImageInformationPanel);
    ASSERT_TRUE(window_.InfoPanelVisible());
    HWND first = Panel().Window();
    EXPECT_EQ(GetWindow(first, GW_OWNER), window_.hwnd);
    // Visible: the toggle destroys it.
    Command(lorva::cmd::ImageInformationPanel);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_FALSE(Panel().Exists());

    const std::wstring a = WriteShot(L"a.tif", 125);
    ASSERT_TRUE(window_.OpenPath(a));
    EXPECT_FALSE(Panel().Exists());  // loads do not open it
    Command(lorva::cmd::Information);
    ASSERT_TRUE(window_.InfoPanelVisible());
    EXPECT_NE(PanelText().find(L"Exposure time: 1/125\r\n"), std::wstring::npos);
    // File information while it is visible keeps it.
    HWND panel = Panel().Window();
    Command(lorva::cmd::Information);
    EXPECT_EQ(Panel().Window(), panel);
    EXPECT_TRUE(window_.InfoPanelVisible());
    // Hidden, the toggle shows the same window again.
    SendMessageW(panel, WM_CLOSE, 0, 0);
    EXPECT_FALSE(window_.InfoPanelVisible());
    Command(lorva::cmd::ImageInformationPanel);
    EXPECT_EQ(Panel().Window(), panel);
    EXPECT_TRUE(window_.InfoPanelVisible());
    // The viewer's end ends the panel.
    DestroyWindow(window_.hwnd);
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_FALSE(Panel().Exists());
}

TEST_F(InfoPanelViewerTest, TheRowsFollowNextAndPrevious)
{
    const std::wstring a = WriteShot(L"a.tif", 125);
    const std::wstring b = WriteShot(L"b.tif", 60);
    ASSERT_TRUE(window_.OpenPath(a));
    Command(lorva::cmd::ImageInformationPanel);
    std::wstring text = PanelText();
    EXPECT_NE(text.find(L"File Name: a.tif\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Image Size: 40 x 30\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Path: " + a + L"\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Exposure time: 1/125\r\n"), std::wstring::npos) << text;

    Command(lorva::cmd::Next);
    // The file rows at once, before the EXIF rows are read.
    EXPECT_NE(Panel().Text().find(L"File Name:b.tif\r\n"), std::wstring::npos);
    text = PanelText();
    EXPECT_NE(text.find(L"File Name: b.tif\r\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"Exposure time: 1/60\r\n"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"1/125"), std::wstring::npos) << text;

    Command(lorva::cmd::Previous);
    text = PanelText();
    EXPECT_NE(text.find(L"Exposure time: 1/125\r\n"), std::wstring::npos) << text;

    // A file written since shows its new values.
    ASSERT_TRUE(t::WriteFileBytes(a, t::MakeTiff(40, 30, {t::TiffRational(33434, 1, 500)})));
    FILETIME later{};
    GetSystemTimeAsFileTime(&later);
    ULARGE_INTEGER value{{later.dwLowDateTime, later.dwHighDateTime}};
    value.QuadPart += 20000000;  // two seconds on, whatever the file system's resolution
    later = FILETIME{value.LowPart, value.HighPart};
    HANDLE file = CreateFileW(a.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetFileTime(file, nullptr, nullptr, &later);
    CloseHandle(file);
    window_.UpdateInfoPanel();
    EXPECT_NE(PanelText().find(L"Exposure time: 1/500\r\n"), std::wstring::npos);
}

TEST_F(InfoPanelViewerTest, AHiddenPanelReadsNoExifUntilShown)
{
    const std::wstring a = WriteShot(L"a.tif", 125);
    WriteShot(L"b.tif", 60);
    ASSERT_TRUE(window_.OpenPath(a));
    Command(lorva::cmd::ImageInformationPanel);
    PanelText();
    SendMessageW(Panel().Window(), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_FALSE(window_.InfoPanelVisible());
    Command(lorva::cmd::Next);
    // The rows follow, the EXIF rows wait for the panel to be seen.
    EXPECT_NE(Panel().Text().find(L"File Name:b.tif"), std::wstring::npos);
    for (int i = 0; i < 20; ++i) {
        t::DispatchPendingMessages();
        Sleep(10);
    }
    EXPECT_TRUE(Panel().ReadingExif());
    EXPECT_EQ(Panel().Text().find(L"[Shooting parameters]"), std::wstring::npos);
    Command(lorva::cmd::ImageInformationPanel);
    EXPECT_NE(PanelText().find(L"Exposure time: 1/60\r\n"), std::wstring::npos);
}

TEST_F(InfoPanelViewerTest, FrameRowsFollowPlaybackAndSteps)
{
    const std::wstring path = folder_.PathOf(L"spin.gif");
    ASSERT_TRUE(t::WriteGif(path, {6, 8, 5, 0}));
    ASSERT_TRUE(window_.OpenPath(path));
    ASSERT_TRUE(window_.Image().IsAnimating());
    Command(lorva::cmd::ImageInformationPanel);
    std::wstring text = PanelText();
    EXPECT_NE(text.find(L"[Animation]\r\nFrame Count: 6\r\nCurrent Frame: 1 / 6\r\nFrame Delay: 50 ms (20.0 fps)\r\n"
                        L"Loop Count: Infinite\r\nPlayback Mode: In-Memory\r\n"),
              std::wstring::npos)
        << text;
    // Each tick shows the next frame, and the rows follow it.
    for (int frame = 2; frame <= 4; ++frame) {
        SendMessageW(window_.hwnd, WM_TIMER, lorva::kTimerAnimation, 0);
        EXPECT_NE(Panel().CopyAllText().find(L"Current Frame: " + std::to_wstring(frame) + L" / 6\r\n"),
                  std::wstring::npos)
            << frame;
    }
    // A step back stops playing and refreshes the whole panel.
    Command(lorva::cmd::PreviousFrame);
    EXPECT_FALSE(window_.Playing());
    text = PanelText();
    EXPECT_NE(text.find(L"[Animation]\r\nFrame Count: 6\r\nCurrent Frame: 3 / 6\r\n"), std::wstring::npos) << text;
    // Play from there: the rows go on from the frame shown.
    Command(lorva::cmd::PlayPause);
    SendMessageW(window_.hwnd, WM_TIMER, lorva::kTimerAnimation, 0);
    EXPECT_NE(Panel().CopyAllText().find(L"Current Frame: 4 / 6\r\n"), std::wstring::npos);
}

TEST_F(InfoPanelArchiveTest, AnEntrysCardsAndItsExifRows)
{
    const std::vector<uint8_t> a = Shot(125);
    const std::wstring zip = folder_.PathOf(L"pics.zip");
    ASSERT_TRUE(t::WriteFileBytes(zip, t::MakeStoredZip({{"a.tif", a}, {"b.tif", Shot(60)}})));
    ASSERT_TRUE(window_.OpenPath(zip));
    ASSERT_EQ(window_.Folder().Count(), 2u);
    Command(lorva::cmd::ImageInformationPanel);
    ASSERT_TRUE(window_.InfoPanelVisible());

    const std::wstring text = PanelText();
    EXPECT_EQ(text, L"[File Information]\r\n"
                    L"File Name: a.tif\r\n"
                    L"File Type: tif image\r\n"
                    L"File Size: " + std::to_wstring(a.size()) + L" bytes\r\n"
                    L"Date Modified: 2021-03-04 05:06\r\n"
                    L"Image Size: 8 x 6\r\n"
                    L"Path: " + zip + L" \x203A a.tif\r\n"
                    L"\r\n[Archive]\r\n"
                    L"Archive File: pics.zip\r\n"
                    L"Internal Path: a.tif\r\n"
                    L"Archive Format: zip\r\n"
                    L"\r\n[Shooting parameters]\r\n"
                    L"Make: Acme\r\n"
                    L"Exposure time: 1/125\r\n"
                    L"X resolution: 72\r\n"
                    L"Y resolution: 72\r\n");

    Command(lorva::cmd::Next);
    std::wstring next = PanelText();
    EXPECT_NE(next.find(L"Internal Path: b.tif\r\n"), std::wstring::npos) << next;
    EXPECT_NE(next.find(L"Exposure time: 1/60\r\n"), std::wstring::npos) << next;

    // Back to an entry the preload cache holds: no bytes came with the load, the viewer extracts them.
    ASSERT_TRUE(t::PollUntil([&] {
        t::DispatchPendingMessages();
        return window_.Preload().Contains(window_.Folder().paths[0]);
    }));
    Command(lorva::cmd::Previous);
    const std::wstring back = PanelText();
    EXPECT_NE(back.find(L"Internal Path: a.tif\r\n"), std::wstring::npos) << back;
    EXPECT_NE(back.find(L"Exposure time: 1/125\r\n"), std::wstring::npos) << back;
}
