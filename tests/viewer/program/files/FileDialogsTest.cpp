// Lorva.exe's file, open-save, wallpaper and conversion commands driven from outside through the
// dialogs a user sees: its own delete and rename dialogs, the system's open and save dialogs, the
// folder picker and the message boxes. Each case starts the program on pictures made here.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/DialogDriver.h"
#include "support/LorvaProcess.h"
#include "support/Polling.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/support/PictureFiles.h"

namespace t = lorva::test;
namespace cmd = lorva::cmd;

namespace {

// The system's dialog class: its message boxes, and its open and save dialogs and folder picker too.
constexpr const wchar_t* kSystemDialogClass = t::kMessageBoxClass;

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
    // the modal dialog of the class it opens, once it has the focus (null if none came, with the
    // process's windows told).
    HWND Ask(HWND window, UINT id, const wchar_t* dialogClass)
    {
        EXPECT_TRUE(t::PollUntil([&] { return IsWindowEnabled(window) != FALSE; }, t::kDefaultWaitMs));
        viewer_.Post(window, WM_COMMAND, id, 0);
        HWND dialog = viewer_.WaitForModal(window, dialogClass);
        if (dialog == nullptr) {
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

    // Presses OK: the viewer's own dialogs label it so, the system's give it the id.
    static void Confirm(HWND dialog)
    {
        if (t::WindowClass(dialog) == t::kViewerDialogClass) {
            EXPECT_TRUE(t::PressButtonLabelled(dialog, L"OK"));
        } else {
            EXPECT_TRUE(t::PressButton(dialog, IDOK));
        }
    }

    // Types the text into the dialog's edit (the name, in the viewer's and the system's dialogs: in the
    // open and save dialogs it sits inside the name's combo box) and presses OK.
    static void Answer(HWND dialog, const std::wstring& text)
    {
        EXPECT_TRUE(t::FillEdit(dialog, 0, text));
        Confirm(dialog);
    }

    static bool Shows(HWND dialog, const std::wstring& text)
    {
        const std::vector<std::wstring> lines = t::DialogLines(dialog);
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    // The message box the viewer shows next: its caption and message.
    std::pair<std::wstring, std::vector<std::wstring>> NextBox(HWND window)
    {
        HWND box = viewer_.WaitForModal(window, t::kMessageBoxClass);
        if (box == nullptr) {
            return {};
        }
        auto shown = std::make_pair(t::DialogTitle(box), t::DialogLines(box));
        EXPECT_TRUE(t::PressButtonLabelled(box, L"OK"));
        EXPECT_TRUE(t::WaitForDialogGone(box));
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

    HWND ask = Ask(window, cmd::Delete, t::kViewerDialogClass);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(t::DialogTitle(ask), L"Delete File");
    EXPECT_TRUE(Shows(ask, a));
    t::PostTypedKey(t::FocusOnThreadOf(ask), VK_ESCAPE);
    ASSERT_TRUE(t::WaitForDialogGone(ask));
    EXPECT_TRUE(Exists(a));
    EXPECT_EQ(t::WindowTitle(window), Title(L"a.png", 4, 3));

    // A taken name is refused with the system's box and changes nothing.
    HWND rename = Ask(window, cmd::Rename, t::kViewerDialogClass);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(t::DialogTitle(rename), L"Rename");
    Answer(rename, L"b.png");
    ASSERT_TRUE(t::WaitForDialogGone(rename));
    const auto refused = NextBox(window);
    EXPECT_EQ(refused.first, L"Lorva");
    EXPECT_EQ(refused.second, std::vector<std::wstring>{L"Rename failed."});
    EXPECT_TRUE(Exists(a));
    EXPECT_EQ(t::WindowTitle(window), Title(L"a.png", 4, 3));

    rename = Ask(window, cmd::Rename, t::kViewerDialogClass);
    ASSERT_NE(rename, nullptr);
    Answer(rename, L"renamed.png");
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"renamed.png", 4, 3)));
    EXPECT_FALSE(Exists(a));
    EXPECT_TRUE(Exists(folder_.PathOf(L"renamed.png")));

    ask = Ask(window, cmd::Delete, t::kViewerDialogClass);
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(Shows(ask, folder_.PathOf(L"renamed.png")));
    Confirm(ask);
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

    HWND open = Ask(window, cmd::Open, kSystemDialogClass);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(t::DialogTitle(open), L"Open");
    Answer(open, b);
    EXPECT_TRUE(viewer_.WaitForTitle(window, Title(L"b.png", 8, 6)));

    // The format follows the name typed.
    const std::wstring saved = folder_.PathOf(L"saved.bmp");
    HWND save = Ask(window, cmd::SaveAs, kSystemDialogClass);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(t::DialogTitle(save), L"Save As");
    Answer(save, saved);
    ASSERT_TRUE(t::WaitForDialogGone(save));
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

    HWND picker = Ask(window, cmd::CopyTo, kSystemDialogClass);
    ASSERT_NE(picker, nullptr);
    Answer(picker, target);
    // The copy shows up before all of its bytes are written: wait for it to be complete.
    const std::string original = t::ReadFileBytes(a);
    ASSERT_TRUE(t::PollUntil([&] { return t::ReadFileBytes(target + L"\\a.png") == original; }, t::kDefaultWaitMs));
    EXPECT_EQ(t::ReadFileBytes(target + L"\\a.png"), original);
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
    const auto told = NextBox(window);
    EXPECT_EQ(told.first, L"HEIC to JPG");
    EXPECT_EQ(told.second, std::vector<std::wstring>{L"Converted to:\r\n" + jpeg});
    EXPECT_EQ(t::ReadFileBytes(jpeg).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(t::WindowTitle(window), Title(L"photo.heic", 24, 12));
    CloseAndExpectZero();
}

}  // namespace
