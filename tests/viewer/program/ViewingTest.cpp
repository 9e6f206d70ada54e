// Lorva.exe opening a folder of small pictures made here: the exact title after opening, after each
// Next and Previous (with and without looping), after a damaged file, after the zoom commands; Esc
// closing the program with exit code 0; the recent files it saves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/support/PictureFiles.h"
#include "viewer/support/ViewerGeometry.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/input/ZoomPan.h"

namespace t = lorva::test;

namespace {

// Starts the viewer on a folder of three valid pictures and one damaged file, drives it with
// window messages, and checks the result through the window title and the saved registry values.
// SetUp empties the program's registry key and writes the files, so each test begins with default
// settings and the order a, b, broken, c. A test opens one file, waits for its title, then sends
// commands and compares the title after each. Tests that look at the exit code or need the process
// ended close the viewer first and wait for it.
class ViewingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        // The three pictures have different sizes, so a title proves which one was loaded and not
        // merely which name is current.
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"a.png"), t::SolidPicture(4, 3, 0xFF102030u)));
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), t::SolidPicture(8, 6, 0xFF405060u)));
        // The PNG signature is followed by text instead of chunks, so the file looks like a
        // picture by name and first bytes but cannot be decoded. Its name sorts between b.png and
        // c.png.
        folder_.MakeFile(L"broken.png", std::string("\x89PNG\r\n\x1a\n-not-a-picture", 23));
        ASSERT_TRUE(t::WritePng(folder_.PathOf(L"c.png"), t::SolidPicture(2, 2, 0xFF708090u)));
    }
    void TearDown() override { t::ClearLorvaKey(); }

    HWND Open(const std::wstring& name)
    {
        // The quotes keep a path with spaces together as one argument.
        if (!viewer_.Start(L"\"" + folder_.PathOf(name) + L"\"")) {
            return nullptr;
        }
        return viewer_.WaitForWindow();
    }

    // Callers read the title right after this without polling, so it has to be a send that returns
    // once the window has handled the command, not a post.
    void Command(HWND window, UINT id) { viewer_.Send(window, WM_COMMAND, id, 0); }

    // Title(L"a.png", 4, 3) gives "a.png  |  4 x 3  |  100%  -  Lorva".
    static std::wstring Title(const std::wstring& name, int w, int h, int percent = 100)
    {
        return name + L"  |  " + std::to_wstring(w) + L" x " + std::to_wstring(h) + L"  |  " +
               std::to_wstring(percent) + L"%  -  Lorva";
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

TEST_F(ViewingTest, TitleFollowsNextAndPreviousAndStopsAtTheEndsWithoutLooping)
{
    HWND window = Open(L"a.png");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"a.png", 4, 3)));

    Command(window, lorva::cmd::Previous);  // first item, no looping: nothing
    EXPECT_EQ(t::WindowTitle(window), Title(L"a.png", 4, 3));
    Command(window, lorva::cmd::Next);
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6));
    Command(window, lorva::cmd::Next);
    EXPECT_EQ(t::WindowTitle(window), L"Lorva");  // broken.png fails to load
    Command(window, lorva::cmd::Next);
    // The damaged file still holds a place in the list: one step reached it, and one more leaves
    // it for c.png.
    EXPECT_EQ(t::WindowTitle(window), Title(L"c.png", 2, 2));
    Command(window, lorva::cmd::Next);  // last item, no looping: nothing
    EXPECT_EQ(t::WindowTitle(window), Title(L"c.png", 2, 2));
    Command(window, lorva::cmd::Previous);
    EXPECT_EQ(t::WindowTitle(window), L"Lorva");
    Command(window, lorva::cmd::Previous);
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6));

    // The arrow keys go through the same commands.
    viewer_.Send(window, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(t::WindowTitle(window), Title(L"a.png", 4, 3));
    viewer_.Send(window, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6));
    ASSERT_TRUE(viewer_.Close());
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(ViewingTest, LoopingWrapsAtBothEnds)
{
    // Written after SetUp has cleared the key and before the program starts, so the viewer runs
    // with looping on from its first step.
    t::WriteDwordValue(L"loopFolder", 1);
    HWND window = Open(L"c.png");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"c.png", 2, 2)));
    Command(window, lorva::cmd::Next);
    EXPECT_EQ(t::WindowTitle(window), Title(L"a.png", 4, 3));
    Command(window, lorva::cmd::Previous);
    EXPECT_EQ(t::WindowTitle(window), Title(L"c.png", 2, 2));
}

TEST_F(ViewingTest, OpeningADamagedFileLeavesTheTitlePlainAndNoRecentFile)
{
    HWND window = Open(L"broken.png");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(viewer_.WaitForTitle(window, L"Lorva"));
    Command(window, lorva::cmd::Next);  // navigation keeps working
    EXPECT_EQ(t::WindowTitle(window), Title(L"c.png", 2, 2));
    ASSERT_TRUE(viewer_.Close());
    viewer_.WaitForExit();
    const auto recent = t::ReadMultiStringValue(L"recentFiles");
    // A missing value and an empty list both count as no recent file.
    EXPECT_FALSE(recent && !recent->empty());
}

TEST_F(ViewingTest, ZoomCommandsShowInTheTitle)
{
    HWND window = Open(L"b.png");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"b.png", 8, 6)));
    const RECT client = t::ViewRectOf(window);  // the toolbar's band is not part of the view
    const lorva::ImageExtent extent{8, 6};
    const lorva::ZoomSettings settings;
    // The expected percentages come from the viewer's own zoom code, run here with the same view,
    // picture size and default settings, and stepped in parallel with each command.
    lorva::ZoomPanState expected;
    expected.ApplyFitZoom(client, extent, settings);

    Command(window, lorva::cmd::ZoomIn);
    expected.ZoomStep(true, client, extent, settings);
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6, lorva::ZoomPercent(expected.zoom)));
    Command(window, lorva::cmd::ZoomIn);
    expected.ZoomStep(true, client, extent, settings);
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6, lorva::ZoomPercent(expected.zoom)));
    Command(window, lorva::cmd::ZoomOut);
    expected.ZoomStep(false, client, extent, settings);
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6, lorva::ZoomPercent(expected.zoom)));
    // Without this, commands that left the zoom at 100% could pass if the expected state did not
    // move either.
    EXPECT_NE(t::WindowTitle(window), Title(L"b.png", 8, 6, 100));
    Command(window, lorva::cmd::ActualSize);
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6, 100));
}

TEST_F(ViewingTest, EscapeExitsWithZeroByDefault)
{
    HWND window = Open(L"a.png");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"a.png", 4, 3)));
    viewer_.Post(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
}

TEST_F(ViewingTest, OpenedFilesBecomeRecentNewestFirst)
{
    {
        HWND window = Open(L"a.png");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"a.png", 4, 3)));
        ASSERT_TRUE(viewer_.Close());
        // The first process must have ended before the second starts, so its entry is already
        // stored.
        viewer_.WaitForExit();
    }
    t::LorvaProcess second;
    ASSERT_TRUE(second.Start(L"\"" + folder_.PathOf(L"c.png") + L"\""));
    HWND window = second.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(second.WaitForTitle(window, Title(L"c.png", 2, 2)));
    // Read while the second viewer still runs: the list has to be saved on opening, not at exit.
    const auto recent = t::ReadMultiStringValue(L"recentFiles");
    ASSERT_TRUE(recent.has_value());
    ASSERT_EQ(recent->size(), 2u);
    EXPECT_EQ((*recent)[0], folder_.PathOf(L"c.png"));
    EXPECT_EQ((*recent)[1], folder_.PathOf(L"a.png"));
    ASSERT_TRUE(second.Close());
    second.WaitForExit();
}

}  // namespace
