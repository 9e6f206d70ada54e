// Lorva.exe's information panel, driven from outside: "I" (40039) opens "Image Information", "Copy
// All" (4101) puts its rows on the clipboard, Next refreshes them, the caption's close button and Esc
// only hide the panel, 40039 shows the same window again and destroys it while it is visible; the
// frame rows follow a playing GIF; a TIFF's exposure time of 1/125 s is shown as such.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "support/ClipboardText.h"
#include "support/GifWriter.h"
#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "support/TiffWriter.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"

namespace t = lorva::test;

namespace {

constexpr const wchar_t* kPanelClass = L"LorvaInfoPanel";
constexpr UINT kCopyAll = 4101;

class InfoPanelProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"a.png"), t::SolidPicture(4, 3, 0xFF102030u)));
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), t::SolidPicture(8, 6, 0xFF405060u)));
    }
    void TearDown() override { t::ClearLorvaKey(); }

    HWND Open(const std::wstring& path)
    {
        if (!viewer_.Start(L"\"" + path + L"\"")) {
            return nullptr;
        }
        return viewer_.WaitForWindow();
    }
    HWND Panel() const
    {
        const std::vector<HWND> panels = t::FindTopLevelWindows(kPanelClass, viewer_.Pid());
        return panels.empty() ? nullptr : panels.front();
    }
    HWND WaitForPanel()
    {
        HWND panel = nullptr;
        t::PollUntil([&] {
            panel = Panel();
            return panel != nullptr && IsWindowVisible(panel);
        });
        return panel;
    }
    // Presses "Copy All" until the clipboard holds a text that `wanted` accepts (the EXIF rows are read
    // beside the picture, and a GIF moves on); the last text read.
    std::wstring CopyUntil(const std::function<bool(const std::wstring&)>& wanted)
    {
        std::wstring text;
        t::PollUntil([&] {
            viewer_.Send(Panel(), WM_COMMAND, MAKEWPARAM(kCopyAll, BN_CLICKED), 0);
            text = t::ClipboardText();
            return wanted(text);
        });
        return text;
    }
    static std::function<bool(const std::wstring&)> Holding(const std::wstring& part)
    {
        return [part](const std::wstring& text) { return text.find(part) != std::wstring::npos; };
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

}  // namespace

TEST_F(InfoPanelProgramTest, CopyAllNextCloseEscAndTheToggle)
{
    HWND window = Open(folder_.PathOf(L"a.png"));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, L"a.png  |  4 x 3  |  100%  -  Lorva"));
    EXPECT_EQ(Panel(), nullptr);

    viewer_.Send(window, WM_CHAR, L'i', 0);  // "I": the panel's toggle, 40039
    HWND panel = WaitForPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(t::WindowTitle(panel), L"Image Information");
    EXPECT_EQ(GetWindow(panel, GW_OWNER), window);

    const std::wstring a = folder_.PathOf(L"a.png");
    std::wstring text = CopyUntil(Holding(L"Path: " + a + L"\r\n"));
    EXPECT_EQ(text.rfind(L"[File Information]\r\nFile Name: a.png\r\nFile Type: png image\r\nFile Size: ", 0), 0u)
        << testing::PrintToString(text);
    EXPECT_NE(text.find(L"\r\nImage Size: 4 x 3\r\nPath: " + a + L"\r\n"), std::wstring::npos)
        << testing::PrintToString(text);

    // Next: the rows follow the picture.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Next, 0);
    ASSERT_TRUE(viewer_.WaitForTitle(window, L"b.png  |  8 x 6  |  100%  -  Lorva"));
    text = CopyUntil(Holding(L"File Name: b.png\r\n"));
    EXPECT_NE(text.find(L"Image Size: 8 x 6\r\nPath: " + folder_.PathOf(L"b.png") + L"\r\n"), std::wstring::npos)
        << testing::PrintToString(text);

    // The caption's close button hides it; the toggle shows the same window again.
    viewer_.Send(panel, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(panel));
    EXPECT_FALSE(IsWindowVisible(panel));
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ImageInformationPanel, 0);
    EXPECT_EQ(WaitForPanel(), panel);
    // Esc hides it too.
    viewer_.Send(panel, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(IsWindow(panel));
    EXPECT_FALSE(IsWindowVisible(panel));
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ImageInformationPanel, 0);
    EXPECT_EQ(WaitForPanel(), panel);
    // While it is visible the toggle destroys it.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ImageInformationPanel, 0);
    EXPECT_FALSE(IsWindow(panel));
    EXPECT_EQ(Panel(), nullptr);
    // File information shows a new one with the picture's rows.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Information, 0);
    ASSERT_NE(WaitForPanel(), nullptr);
    EXPECT_NE(CopyUntil(Holding(L"File Name: b.png\r\n")).find(L"File Name: b.png\r\n"), std::wstring::npos);

    ASSERT_TRUE(viewer_.Close());
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(InfoPanelProgramTest, FrameRowsFollowAPlayingGif)
{
    const std::wstring path = folder_.PathOf(L"spin.gif");
    ASSERT_TRUE(t::WriteGif(path, {5, 8, 20, 0}));  // 200 ms a frame
    HWND window = Open(path);
    ASSERT_NE(window, nullptr);
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ImageInformationPanel, 0);
    ASSERT_NE(WaitForPanel(), nullptr);
    std::set<std::wstring> frames;
    const std::wstring text = CopyUntil([&](const std::wstring& copied) {
        const size_t at = copied.find(L"Current Frame: ");
        if (at != std::wstring::npos) {
            frames.insert(copied.substr(at, copied.find(L"\r\n", at) - at));
        }
        return frames.size() >= 3;
    });
    EXPECT_GE(frames.size(), 3u) << testing::PrintToString(text);
    EXPECT_NE(text.find(L"[Animation]\r\nFrame Count: 5\r\n"), std::wstring::npos) << testing::PrintToString(text);
    EXPECT_NE(text.find(L"Frame Delay: 200 ms (5.0 fps)\r\n"), std::wstring::npos) << testing::PrintToString(text);
    for (const std::wstring& frame : frames) {
        EXPECT_NE(frame.find(L" / 5"), std::wstring::npos) << testing::PrintToString(frame);
    }
    ASSERT_TRUE(viewer_.Close());
}

TEST_F(InfoPanelProgramTest, ATiffsExposureTime)
{
    const std::wstring path = folder_.PathOf(L"shot.tif");
    ASSERT_TRUE(t::WriteFileBytes(path, t::MakeTiff(64, 48, {t::TiffAscii(271, "Acme"), t::TiffRational(33434, 1, 125),
                                                              t::TiffRational(33437, 28, 10), t::TiffShort(34855, 200)})));
    HWND window = Open(path);
    ASSERT_NE(window, nullptr);
    viewer_.Send(window, WM_COMMAND, lorva::cmd::ImageInformationPanel, 0);
    ASSERT_NE(WaitForPanel(), nullptr);
    const std::wstring text = CopyUntil(Holding(L"[Shooting parameters]"));
    EXPECT_NE(text.find(L"\r\n\r\n[Shooting parameters]\r\nMake: Acme\r\nExposure time: 1/125\r\nFNumber: 2.8\r\n"
                        L"ISO speed: 200\r\n"),
              std::wstring::npos)
        << testing::PrintToString(text);
    ASSERT_TRUE(viewer_.Close());
}
