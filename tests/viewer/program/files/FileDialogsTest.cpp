// Lorva.exe's file, open-save, wallpaper and conversion commands driven from outside through the
// dialogs a user sees: its own delete and rename dialogs, the system's open and save dialogs, the
// folder picker and the message boxes. Each case starts the program on pictures made here.
#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/DialogDriver.h"
#include "viewer/support/PictureFiles.h"

namespace t = lorva::test;
namespace cmd = lorva::cmd;

namespace {

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring Title(const std::wstring& name, int w, int h)
{
    return name + L"  |  " + std::to_wstring(w) + L" x " + std::to_wstring(h) + L"  |  100%  -  Lorva";
}

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    std::wstring Picture(const std::wstring& name, int w, int h, std::uint32_t argb = 0xFF204060u)
    {
        const std::wstring path = folder_.PathOf(name);
        EXPECT_TRUE(t::WritePng(path, t::SolidPicture(w, h, argb)));
        return path;
    }

    HWND Start(const std::wstring& path)
    {
        if (!viewer_.Start(L"\"" + path + L"\"")) {
            return nullptr;
        }
        return viewer_.WaitForWindow();
    }

    // Posts the command once the window takes input again (a dialog before it has ended), and returns
    // the dialog of the class it opens (a driver of none if none came, with the process's windows told).
    t::DialogDriver Ask(HWND window, UINT id, const wchar_t* dialogClass)
    {
        EXPECT_TRUE(t::PollUntil([&] { return IsWindowEnabled(window) != FALSE; }, t::kDefaultWaitMs));
        viewer_.Post(window, WM_COMMAND, id, 0);
        t::DialogDriver dialog = t::DialogDriver::WaitFor(viewer_.Pid(), dialogClass);
        if (!dialog) {
            ADD_FAILURE() << "no " << std::wstring(dialogClass) << " after command " << id << "; windows:"
                          << ProcessWindows();
        }
        return dialog;
    }

    // The process's top-level windows: class, title and whether they show.
    std::wstring ProcessWindows() const
    {
        struct Search {
            DWORD pid;
            std::wstring text;
        } search{viewer_.Pid(), {}};
        EnumWindows(
            [](HWND window, LPARAM context) -> BOOL {
                auto& found = *reinterpret_cast<Search*>(context);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                if (pid == found.pid) {
                    found.text += L" [" + t::WindowClass(window) + L" \"" + t::WindowTitle(window) + L"\"" +
                                  (IsWindowVisible(window) ? L" shown]" : L"]");
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.text;
    }

    // Types the text into the dialog's only edit (the name, in the viewer's and the system's dialogs: in
    // the open and save dialogs it sits inside the name's combo box) and presses its OK button.
    static void Answer(const t::DialogDriver& dialog, const std::wstring& text)
    {
        ASSERT_TRUE(dialog.WaitForFocus());
        const std::vector<HWND> edits = dialog.Edits();
        ASSERT_EQ(edits.size(), 1u);
        dialog.Type(edits.front(), text);
        dialog.Press(IDOK);
    }

    // The message box the viewer shows next: its caption and message.
    std::pair<std::wstring, std::vector<std::wstring>> NextBox()
    {
        t::DialogDriver box = t::DialogDriver::WaitFor(viewer_.Pid(), t::kSystemDialogClass);
        if (!box) {
            return {};
        }
        auto shown = std::make_pair(box.Title(), box.StaticTexts());
        box.Press(IDOK);
        EXPECT_TRUE(box.WaitClosed());
        return shown;
    }

    void CloseAndExpectZero()
    {
        ASSERT_TRUE(viewer_.Close());
        EXPECT_EQ(viewer_.WaitForExit(), std::optional<DWORD>(0));
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
};

TEST_F(FileDialogsTest, DeleteAsksAndEscapeKeepsTheFileRenameTakesATypedName)
{
    t::WriteDwordValue(L"permanentDelete", 1);
    const std::wstring a = Picture(L"a.png", 4, 3);
    const std::wstring b = Picture(L"b.png", 8, 6);
    HWND window = Start(a);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, Title(L"a.png", 4, 3)));

    t::DialogDriver ask = Ask(window, cmd::Delete, t::kViewerDialogClass);
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask.Title(), L"Delete File");
    EXPECT_TRUE(ask.ShowsText(a));
    ASSERT_TRUE(ask.WaitForFocus());
    ask.Key(VK_ESCAPE);
    ASSERT_TRUE(ask.WaitClosed());
    EXPECT_TRUE(Exists(a));
    EXPECT_EQ(t::WindowTitle(window), Title(L"a.png", 4, 3));

    // A taken name is refused with the system's box and changes nothing.
    t::DialogDriver rename = Ask(window, cmd::Rename, t::kViewerDialogClass);
    ASSERT_TRUE(rename);
    EXPECT_EQ(rename.Title(), L"Rename");
    Answer(rename, L"b.png");
    ASSERT_TRUE(rename.WaitClosed());
    const auto refused = NextBox();
    EXPECT_EQ(refused.first, L"Lorva");
    EXPECT_EQ(refused.second, std::vector<std::wstring>{L"Rename failed."});
    EXPECT_TRUE(Exists(a));
    EXPECT_EQ(t::WindowTitle(window), Title(L"a.png", 4, 3));

    rename = Ask(window, cmd::Rename, t::kViewerDialogClass);
    ASSERT_TRUE(rename);
    Answer(rename, L"renamed.png");
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"renamed.png", 4, 3)));
    EXPECT_FALSE(Exists(a));
    EXPECT_TRUE(Exists(folder_.PathOf(L"renamed.png")));

    ask = Ask(window, cmd::Delete, t::kViewerDialogClass);
    ASSERT_TRUE(ask);
    EXPECT_TRUE(ask.ShowsText(folder_.PathOf(L"renamed.png")));
    ask.Press(IDOK);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"b.png", 8, 6)));
    EXPECT_FALSE(Exists(folder_.PathOf(L"renamed.png")));
    EXPECT_TRUE(Exists(b));
    CloseAndExpectZero();
}

TEST_F(FileDialogsTest, OpenAndSaveAsTakeThePathTypedInTheSystemsDialogs)
{
    const std::wstring a = Picture(L"a.png", 4, 3);
    const std::wstring b = Picture(L"b.png", 8, 6);
    HWND window = Start(a);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, Title(L"a.png", 4, 3)));

    t::DialogDriver open = Ask(window, cmd::Open, t::kSystemDialogClass);
    ASSERT_TRUE(open);
    EXPECT_EQ(open.Title(), L"Open");
    Answer(open, b);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"b.png", 8, 6)));

    // The format follows the name typed.
    const std::wstring saved = folder_.PathOf(L"saved.bmp");
    t::DialogDriver save = Ask(window, cmd::SaveAs, t::kSystemDialogClass);
    ASSERT_TRUE(save);
    EXPECT_EQ(save.Title(), L"Save As");
    Answer(save, saved);
    ASSERT_TRUE(save.WaitClosed());
    ASSERT_TRUE(t::PollUntil([&] { return t::ReadFileBytes(saved).size() > 2; }, t::kDefaultWaitMs));
    EXPECT_EQ(t::ReadFileBytes(saved).substr(0, 2), "BM");
    EXPECT_EQ(t::WindowTitle(window), Title(L"b.png", 8, 6));
    CloseAndExpectZero();
}

TEST_F(FileDialogsTest, CopyToPutsTheFileInTheFolderPicked)
{
    const std::wstring a = Picture(L"a.png", 4, 3);
    const std::wstring target = folder_.PathOf(L"out");
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    HWND window = Start(a);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, Title(L"a.png", 4, 3)));

    t::DialogDriver picker = Ask(window, cmd::CopyTo, t::kSystemDialogClass);
    ASSERT_TRUE(picker);
    Answer(picker, target);
    ASSERT_TRUE(t::PollUntil([&] { return Exists(target + L"\\a.png"); }, t::kDefaultWaitMs));
    EXPECT_EQ(t::ReadFileBytes(target + L"\\a.png"), t::ReadFileBytes(a));
    EXPECT_TRUE(Exists(a));
    CloseAndExpectZero();
}

TEST_F(FileDialogsTest, SetAsWallpaperStoresThePathAndGetCurrentWallpaperOpensItsCopy)
{
    const std::wstring a = Picture(L"a.png", 4, 3);
    HWND window = Start(a);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, Title(L"a.png", 4, 3)));

    viewer_.Send(window, WM_COMMAND, cmd::SetAsWallpaper, 0);
    EXPECT_EQ(t::ReadValueAt(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"WallPaper"),
              std::optional<t::RegValue>(t::StringRegValue(a)));

    viewer_.Post(window, WM_COMMAND, cmd::GetCurrentWallpaper, 0);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"paste.png", 4, 3)));
    CloseAndExpectZero();
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    DeleteFileW((std::wstring(temp) + L"paste.png").c_str());
}

TEST_F(FileDialogsTest, AnOpenHeicConvertsBesideItselfAndSaysWhere)
{
    const std::wstring heic = folder_.PathOf(L"photo.heic");
    ASSERT_TRUE(CopyFileW((t::TestsFolder() + L"viewer-convert-fixtures\\photo.heic").c_str(), heic.c_str(), FALSE));
    HWND window = Start(heic);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(viewer_.WaitForTitle(window, Title(L"photo.heic", 24, 12)));

    viewer_.Post(window, WM_COMMAND, cmd::ConvertHeicToJpg, 0);
    const std::wstring jpeg = folder_.PathOf(L"photo.jpg");
    const auto told = NextBox();
    EXPECT_EQ(told.first, L"HEIC to JPG");
    EXPECT_EQ(told.second, std::vector<std::wstring>{L"Converted to:\r\n" + jpeg});
    EXPECT_EQ(t::ReadFileBytes(jpeg).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(t::WindowTitle(window), Title(L"photo.heic", 24, 12));
    CloseAndExpectZero();
}

}  // namespace
