// The information panel of the viewer window in this process while it browses a zip archive (written
// here, stored entries) through the real plug-in and 7z.dll: the file card of the entry, the archive
// card, the path inside the archive, and the EXIF rows read from the entry's bytes, also for an entry
// that the preload cache had ready, whose bytes the viewer then extracts for the panel.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <string>

#include "dialogs/controls/ModernButton.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "imaging/arch/ArchivePlugin.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "support/TiffWriter.h"
#include "support/ZipWriter.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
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

std::vector<uint8_t> Shot(uint32_t exposureDenominator)
{
    return t::MakeTiff(8, 6, {t::TiffAscii(271, "Acme"), t::TiffRational(33434, 1, exposureDenominator)});
}

class InfoPanelArchiveTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        lorva::CurrentImage::StartGdiplus();
        program_ = new t::ProgramCopy(true);
        t::BindBuiltImageLibrary();
    }
    static void TearDownTestSuite()
    {
        lorva::UnloadArchivePlugin();
        delete program_;
    }

    void SetUp() override
    {
        ASSERT_TRUE(program_->Complete());
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        lorva::UnloadArchivePlugin();
        ASSERT_TRUE(lorva::LoadArchivePluginFrom(program_->Folder())) << "no plug-in or no 7z.dll in the copy";
        ASSERT_TRUE(window_.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 500, 400, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr));
        lorva::GetSettings().saveRecent = false;
        lorva::GetSettings().gpuAccel = false;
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

    // The panel's copy of everything once its EXIF rows are read.
    std::wstring PanelText()
    {
        const lorva::InfoPanel& panel = window_.InformationPanel();
        EXPECT_TRUE(t::PollUntil([&] {
            t::DispatchPendingMessages();
            return !panel.ReadingExif();
        }));
        return panel.CopyAllText();
    }

    static t::ProgramCopy* program_;
    t::TempFolder folder_;
    lorva::ViewerWindow window_{WithButtons()};
};

t::ProgramCopy* InfoPanelArchiveTest::program_ = nullptr;

}  // namespace

TEST_F(InfoPanelArchiveTest, AnEntrysCardsAndItsExifRows)
{
    const std::vector<uint8_t> a = Shot(125);
    const std::wstring zip = folder_.PathOf(L"pics.zip");
    ASSERT_TRUE(t::WriteFileBytes(zip, t::MakeStoredZip({{"a.tif", a}, {"b.tif", Shot(60)}})));
    ASSERT_TRUE(window_.OpenPath(zip));
    ASSERT_EQ(window_.Folder().Count(), 2u);
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::ImageInformationPanel, 0);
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

    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    std::wstring next = PanelText();
    EXPECT_NE(next.find(L"Internal Path: b.tif\r\n"), std::wstring::npos) << next;
    EXPECT_NE(next.find(L"Exposure time: 1/60\r\n"), std::wstring::npos) << next;

    // Back to an entry the preload cache holds: no bytes came with the load, the viewer extracts them.
    ASSERT_TRUE(t::PollUntil([&] {
        t::DispatchPendingMessages();
        return window_.Preload().Contains(window_.Folder().paths[0]);
    }));
    SendMessageW(window_.hwnd, WM_COMMAND, lorva::cmd::Previous, 0);
    const std::wstring back = PanelText();
    EXPECT_NE(back.find(L"Internal Path: a.tif\r\n"), std::wstring::npos) << back;
    EXPECT_NE(back.find(L"Exposure time: 1/125\r\n"), std::wstring::npos) << back;
}
