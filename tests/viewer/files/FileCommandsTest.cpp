// The file commands of the viewer window in this process, with the seam's delete and input dialogs and
// the system's folder picker and message box answered by stand-ins that record what they were asked:
// delete over a list of three (the last, the first, the only one), its confirmation and the setting
// it can turn off, the recycle bin; rename with a change of case, a taken name and names that would
// reach another file; Copy To onto a taken name and Move To replacing it; the clipboard's pixels and
// bitmap; Paste writing "pasted.png" beside the picture and opening it, a failed write opening
// nothing; and archive entries copied out, hostile names refused.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "imaging/arch/ArchivePlugin.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "support/WicEncoder.h"
#include "support/ZipWriter.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/files/FileCommands.h"
#include "viewer/support/InProcessViewer.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/support/ProgramCopy.h"
#include "viewer/support/StandInDialogs.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;
namespace cmd = lorva::cmd;

namespace {

const t::MessageBoxShown kOperationFailed{L"Operation failed.", L"Lorva", MB_ICONERROR};
const t::MessageBoxShown kRenameFailed{L"Rename failed.", L"Lorva", MB_ICONERROR};
const t::MessageBoxShown kSaveFailed{L"Failed to save image.", L"Lorva", MB_ICONERROR};

lorva::UpperLayerCalls StandInSeam()
{
    lorva::UpperLayerCalls calls;
    t::WireSeamDialogs(calls);
    return calls;
}

std::wstring Title(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

bool Exists(const std::wstring& path)
{
    return PathFileExistsW(path.c_str()) != FALSE;
}

std::string Bytes(const std::wstring& path)
{
    return t::ReadFileBytes(path);
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The pixels of a bitmap as 32-bit B, G, R, X, top-down.
std::vector<uint32_t> BitmapPixels(HBITMAP bitmap, int& width, int& height)
{
    BITMAP info = {};
    if (GetObjectW(bitmap, sizeof(info), &info) == 0) {
        return {};
    }
    width = info.bmWidth;
    height = info.bmHeight;
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = width;
    header.bmiHeader.biHeight = -height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return rows == height ? pixels : std::vector<uint32_t>();
}

// Puts a compatible bitmap of the picture's pixels on the clipboard, as another program would.
bool PutOnClipboard(const t::TestPicture& picture)
{
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, static_cast<int>(picture.width), static_cast<int>(picture.height));
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = static_cast<LONG>(picture.width);
    header.bmiHeader.biHeight = -static_cast<LONG>(picture.height);
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    const int rows = SetDIBits(screen, bitmap, 0, picture.height, picture.bgra.data(), &header, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (bitmap == nullptr || rows != static_cast<int>(picture.height) || !OpenClipboard(nullptr)) {
        DeleteObject(bitmap);
        return false;
    }
    EmptyClipboard();
    const bool put = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    if (!put) {
        DeleteObject(bitmap);
    }
    return put;
}

void EmptyTheClipboard()
{
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// Colour only: the clipboard's bitmap and the pasted file need not carry alpha.
bool SameColours(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    if (a.size() != b.size() || a.empty()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if ((a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF)) {
            return false;
        }
    }
    return true;
}

class FileCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        lorva::CurrentImage::StartGdiplus();
    }

    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        t::ResetSeamDialogs();
        ASSERT_TRUE(t::CreateInProcessViewer(window_));
        window_.UseSystemDialogs(system_.Record());
    }
    void TearDown() override
    {
        t::TearDownInProcessViewer(window_);
        EmptyTheClipboard();
    }

    void Command(WORD id) { SendMessageW(window_.hwnd, WM_COMMAND, id, 0); }

    std::wstring Picture(const std::wstring& name, uint32_t side, uint32_t argb = 0xFF336699)
    {
        const std::wstring path = folder_.PathOf(name);
        EXPECT_TRUE(t::WritePng(path, t::SolidPicture(side, side, argb))) << path.size();
        return path;
    }
    std::wstring Shown() const { return window_.Folder().CurrentPath(); }

    t::TempFolder folder_;
    t::StandInSystemDialogs system_;
    lorva::ViewerWindow window_{StandInSeam()};
};

TEST_F(FileCommandsTest, DeleteShowsTheNextInItsPlaceAndTheOnlyOneLeavesAnEmptyViewer)
{
    lorva::GetSettings().permanentDelete = true;
    const std::wstring a = Picture(L"a.png", 10);
    const std::wstring b = Picture(L"b.png", 20);
    const std::wstring c = Picture(L"c.png", 30);

    ASSERT_TRUE(window_.OpenPath(c));
    Command(cmd::Delete);
    ASSERT_EQ(t::SeamDialogs().deletes.size(), 1u);
    EXPECT_EQ(t::SeamDialogs().deletes[0].fileName, c);
    EXPECT_TRUE(t::SeamDialogs().deletes[0].permanent);
    EXPECT_FALSE(Exists(c));
    EXPECT_EQ(Shown(), b);  // the last went: the new last
    EXPECT_EQ(window_.Image().Width(), 20);
    EXPECT_EQ(window_.Folder().Count(), 2u);

    ASSERT_TRUE(window_.OpenPath(a));
    Command(cmd::Delete);
    EXPECT_FALSE(Exists(a));
    EXPECT_EQ(Shown(), b);  // the first went: the next at its place
    EXPECT_EQ(window_.Folder().current, 0u);

    Command(cmd::Delete);
    EXPECT_FALSE(Exists(b));
    EXPECT_TRUE(window_.Folder().Empty());
    EXPECT_EQ(window_.Image().Dib(), nullptr);
    EXPECT_EQ(window_.Image().Bitmap(), nullptr);
    EXPECT_EQ(Title(window_.hwnd), L"Lorva");
    EXPECT_TRUE(t::FolderListing(folder_.Path()).empty());
    EXPECT_TRUE(system_.boxes.empty());

    Command(cmd::Delete);  // nothing left: nothing asked
    EXPECT_EQ(t::SeamDialogs().deletes.size(), 3u);
}

TEST_F(FileCommandsTest, DeleteDoesWhatTheConfirmationSays)
{
    lorva::GetSettings().permanentDelete = true;
    const std::wstring a = Picture(L"a.png", 10);
    const std::wstring b = Picture(L"b.png", 20);
    ASSERT_TRUE(window_.OpenPath(a));

    t::SeamDialogs().deleteConfirms = false;  // Cancel or Esc
    Command(cmd::Delete);
    EXPECT_TRUE(Exists(a));
    EXPECT_EQ(Shown(), a);
    EXPECT_TRUE(lorva::GetSettings().deleteConfirm);

    t::SeamDialogs().deleteConfirms = true;  // OK with "don't ask again" on
    t::SeamDialogs().dontAskAgain = true;
    Command(cmd::Delete);
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(lorva::GetSettings().deleteConfirm);
    EXPECT_EQ(t::ReadDwordValue(L"deleteConfirm"), std::optional<DWORD>(0));  // saved at once

    Command(cmd::Delete);  // no longer asked
    EXPECT_EQ(t::SeamDialogs().deletes.size(), 2u);
    EXPECT_FALSE(Exists(b));

    // A file that went from disk meanwhile is not asked about.
    lorva::GetSettings().deleteConfirm = true;
    const std::wstring c = Picture(L"c.png", 10);
    ASSERT_TRUE(window_.OpenPath(c));
    DeleteFileW(c.c_str());
    Command(cmd::Delete);
    EXPECT_EQ(t::SeamDialogs().deletes.size(), 2u);
}

TEST_F(FileCommandsTest, WithoutPermanentDeleteTheFileGoesToTheRecycleBin)
{
    // Wine keeps the recycle bin in the freedesktop trash under XDG_DATA_HOME: one of the test's own,
    // on the drive that maps the root of the host's file system.
    const std::wstring unixHome = L"/tmp/lorva-trash-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring home = L"Z:" + unixHome;
    ASSERT_TRUE(CreateDirectoryW(home.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(SetEnvironmentVariableW(L"XDG_DATA_HOME", unixHome.c_str()));

    lorva::GetSettings().deleteConfirm = false;
    ASSERT_FALSE(lorva::GetSettings().permanentDelete);
    const std::wstring a = Picture(L"a.png", 10, 0xFF123456);
    const std::string bytes = Bytes(a);
    Picture(L"b.png", 20);
    ASSERT_TRUE(window_.OpenPath(a));
    Command(cmd::Delete);
    EXPECT_FALSE(Exists(a));
    EXPECT_EQ(Shown(), folder_.PathOf(L"b.png"));
    EXPECT_EQ(Bytes(home + L"\\Trash\\files\\a.png"), bytes);  // in the bin, whole

    const std::wstring trash = home + L"\\Trash";
    for (const wchar_t* sub : {L"\\files\\a.png", L"\\info\\a.png.trashinfo"}) {
        DeleteFileW((trash + sub).c_str());
    }
    for (const wchar_t* sub : {L"\\files", L"\\info", L""}) {
        RemoveDirectoryW((trash + sub).c_str());
    }
    RemoveDirectoryW(home.c_str());
}

TEST_F(FileCommandsTest, RenameTakesANewNameOrCaseAndRefusesTakenAndForeignNames)
{
    const std::wstring a = Picture(L"a.png", 10);
    const std::wstring b = Picture(L"b.png", 12, 0xFF00FF00);
    const std::string bBytes = Bytes(b);
    ASSERT_TRUE(window_.OpenPath(a));
    auto rename = [&](const std::optional<std::wstring>& answer) {
        t::SeamDialogs().inputAnswer = answer;
        Command(cmd::Rename);
    };

    rename(L"A.png");
    ASSERT_EQ(t::SeamDialogs().inputs.size(), 1u);
    EXPECT_EQ(t::SeamDialogs().inputs[0].title, L"Rename");
    EXPECT_EQ(t::SeamDialogs().inputs[0].prompt, L"New name:");
    EXPECT_EQ(t::SeamDialogs().inputs[0].initialText, L"a.png");
    EXPECT_EQ(Sorted(t::FolderListing(folder_.Path())), (std::vector<std::wstring>{L"A.png", L"b.png"}));
    EXPECT_EQ(Shown(), folder_.PathOf(L"A.png"));
    EXPECT_TRUE(system_.boxes.empty());

    rename(L"A.png");  // the unchanged name
    rename(std::nullopt);  // cancelled
    EXPECT_TRUE(system_.boxes.empty());
    EXPECT_EQ(t::SeamDialogs().inputs.back().initialText, L"A.png");

    rename(L"b.png");  // taken
    for (const wchar_t* foreign : {L"sub\\x.png", L"..\\x.png", L"x:y.png", L"CON.png", L"z.png."}) {
        rename(foreign);
    }
    EXPECT_EQ(system_.boxes, std::vector<t::MessageBoxShown>(6, kRenameFailed));
    EXPECT_EQ(Sorted(t::FolderListing(folder_.Path())), (std::vector<std::wstring>{L"A.png", L"b.png"}));
    EXPECT_EQ(Bytes(b), bBytes);
    EXPECT_EQ(Shown(), folder_.PathOf(L"A.png"));

    rename(L"c.png");
    EXPECT_EQ(Sorted(t::FolderListing(folder_.Path())), (std::vector<std::wstring>{L"b.png", L"c.png"}));
    EXPECT_EQ(Shown(), folder_.PathOf(L"c.png"));
    EXPECT_EQ(window_.Image().Width(), 10);
    EXPECT_EQ(window_.Folder().Count(), 2u);
}

TEST_F(FileCommandsTest, CopyToNeverReplacesAndMoveToDoes)
{
    const std::wstring dest = folder_.PathOf(L"dest");
    ASSERT_TRUE(CreateDirectoryW(dest.c_str(), nullptr));
    const std::wstring a = Picture(L"a.png", 10, 0xFFFF0000);
    const std::string aBytes = Bytes(a);
    const std::wstring target = dest + L"\\a.png";
    folder_.MakeFile(L"dest\\a.png", "old");
    ASSERT_TRUE(window_.OpenPath(a));

    system_.folderAnswer = std::nullopt;  // cancelled: nothing, quietly
    Command(cmd::CopyTo);
    EXPECT_EQ(system_.folderPicks, 1);
    EXPECT_TRUE(system_.boxes.empty());

    system_.folderAnswer = dest;
    Command(cmd::CopyTo);
    EXPECT_EQ(system_.boxes, std::vector<t::MessageBoxShown>{kOperationFailed});
    EXPECT_EQ(Bytes(target), "old");

    DeleteFileW(target.c_str());
    Command(cmd::CopyTo);
    EXPECT_EQ(Bytes(target), aBytes);
    EXPECT_EQ(Bytes(a), aBytes);
    EXPECT_EQ(system_.boxes.size(), 1u);

    folder_.MakeFile(L"dest\\a.png", "old");
    Command(cmd::MoveTo);
    EXPECT_EQ(Bytes(target), aBytes);
    EXPECT_FALSE(Exists(a));
    EXPECT_EQ(system_.boxes.size(), 1u);
    EXPECT_EQ(Shown(), a);  // the viewer keeps the picture and the old path
    EXPECT_EQ(window_.Image().Width(), 10);

    const int picks = system_.folderPicks;
    Command(cmd::MoveTo);  // the file is gone: nothing to move
    EXPECT_EQ(system_.folderPicks, picks);
}

TEST_F(FileCommandsTest, CopyPutsANewBitmapOfThePixelsOnTheClipboard)
{
    const t::TestPicture picture = t::PhotoLikePicture(16, 12, 7);
    const std::wstring path = folder_.PathOf(L"photo.png");
    ASSERT_TRUE(t::WritePng(path, picture));
    ASSERT_TRUE(window_.OpenPath(path));
    Command(cmd::Copy);

    ASSERT_TRUE(OpenClipboard(nullptr));
    const auto copied = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, window_.Image().Dib());
    int width = 0;
    int height = 0;
    EXPECT_TRUE(SameColours(BitmapPixels(copied, width, height), picture.bgra));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 12);
    // The clipboard deletes what it owns; the viewer's own bitmap lives on.
    EmptyClipboard();
    CloseClipboard();
    BITMAP shown = {};
    EXPECT_NE(GetObjectW(window_.Image().Dib(), sizeof(shown), &shown), 0);
    EXPECT_EQ(shown.bmWidth, 16);
}

TEST_F(FileCommandsTest, PasteWritesPastedPngBesideThePictureAndOpensIt)
{
    const std::wstring a = Picture(L"a.png", 10);
    const std::wstring pasted = folder_.PathOf(L"pasted.png");
    ASSERT_TRUE(window_.OpenPath(a));

    EmptyTheClipboard();
    Command(cmd::Paste);  // no bitmap: nothing
    EXPECT_FALSE(Exists(pasted));
    EXPECT_EQ(Shown(), a);

    const t::TestPicture first = t::PhotoLikePicture(8, 6, 1);
    ASSERT_TRUE(PutOnClipboard(first));
    Command(cmd::Paste);
    std::optional<t::ReadBackPicture> read = t::ReadPicture(pasted);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->container, GUID_ContainerFormatPng);
    EXPECT_TRUE(SameColours(read->picture.bgra, first.bgra));
    EXPECT_EQ(Shown(), pasted);
    EXPECT_EQ(window_.Image().Width(), 8);

    // Back on a.png the pasted picture is a neighbour the preload cache holds; a second paste replaces
    // the file, and the viewer shows the new picture, not the cached one.
    ASSERT_TRUE(window_.OpenPath(a));
    ASSERT_TRUE(t::PollUntil([&] { return window_.Preload().Contains(pasted); }, 15000));
    const t::TestPicture second = t::PhotoLikePicture(5, 5, 2);
    ASSERT_TRUE(PutOnClipboard(second));
    Command(cmd::Paste);
    read = t::ReadPicture(pasted);
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(SameColours(read->picture.bgra, second.bgra));
    EXPECT_EQ(Shown(), pasted);
    EXPECT_EQ(window_.Image().Width(), 5);
    EXPECT_TRUE(system_.boxes.empty());
}

TEST_F(FileCommandsTest, APasteThatCannotBeWrittenOpensNothing)
{
    const std::wstring a = Picture(L"a.png", 10);
    ASSERT_TRUE(CreateDirectoryW(folder_.PathOf(L"pasted.png").c_str(), nullptr));  // the name is taken by a folder
    ASSERT_TRUE(window_.OpenPath(a));
    ASSERT_TRUE(PutOnClipboard(t::PhotoLikePicture(4, 4, 3)));
    Command(cmd::Paste);
    EXPECT_EQ(system_.boxes, std::vector<t::MessageBoxShown>{kSaveFailed});
    EXPECT_EQ(Shown(), a);
    EXPECT_EQ(window_.Image().Width(), 10);
    EXPECT_EQ(Sorted(t::FolderListing(folder_.Path())), (std::vector<std::wstring>{L"a.png", L"pasted.png"}));
}

// Archive entries through the real plug-in and 7z.dll, from a zip written here with names that no
// file system would hold.
class ArchiveEntryCommandsTest : public FileCommandsTest {
protected:
    static void SetUpTestSuite()
    {
        FileCommandsTest::SetUpTestSuite();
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
        ASSERT_TRUE(program_->Complete());
        lorva::UnloadArchivePlugin();
        ASSERT_TRUE(lorva::LoadArchivePluginFrom(program_->Folder())) << "no plug-in or no 7z.dll in the copy";
        FileCommandsTest::SetUp();
    }

    // The entry whose inner name is `name` made current; false when the list has none of that name.
    bool ShowEntry(const std::wstring& name)
    {
        for (size_t i = 0; i < window_.Folder().Count(); ++i) {
            if (window_.Folder().DisplayName(i) == name) {
                window_.ShowItem(i);
                return window_.Folder().current == i;
            }
        }
        return false;
    }

    static t::ProgramCopy* program_;
};

t::ProgramCopy* ArchiveEntryCommandsTest::program_ = nullptr;

TEST_F(ArchiveEntryCommandsTest, CopyToWritesPlainEntryNamesOnlyAndNeverReplaces)
{
    const t::TestPicture picture = t::SolidPicture(6, 6, 0xFF8040C0);
    const std::vector<uint8_t> png = t::EncodeWic(
        GUID_ContainerFormatPng, {{picture.width, picture.height, reinterpret_cast<const uint8_t*>(picture.bgra.data())}});
    ASSERT_FALSE(png.empty());
    const std::string pngText(png.begin(), png.end());
    const std::wstring archive = folder_.PathOf(L"names.zip");
    ASSERT_TRUE(t::WriteFileBytes(archive, t::MakeStoredZip({{"ok.png", png},
                                                            {"sub/deep.png", png},
                                                            {"../../evil.png", png},
                                                            {"CON.png", png},
                                                            {"lpt1.png", png},
                                                            {"a:b.png", png},
                                                            {"tab\t.png", png},
                                                            {"pipe|.png", png}})));
    const std::wstring dest = folder_.PathOf(L"dest");
    ASSERT_TRUE(CreateDirectoryW(dest.c_str(), nullptr));
    ASSERT_TRUE(window_.OpenPath(archive));
    std::vector<std::wstring> listed;
    for (size_t i = 0; i < window_.Folder().Count(); ++i) {
        listed.push_back(window_.Folder().DisplayName(i));
    }
    system_.folderAnswer = dest;

    // Names that are one plain file name at their end become that file in the picked folder.
    const struct {
        const wchar_t* entry;
        const wchar_t* written;
    } copied[] = {{L"ok.png", L"ok.png"}, {L"sub/deep.png", L"deep.png"}, {L"../../evil.png", L"evil.png"}};
    for (const auto& c : copied) {
        ASSERT_TRUE(ShowEntry(c.entry)) << "not listed: " << std::string(c.entry, c.entry + wcslen(c.entry));
        Command(cmd::CopyTo);
        EXPECT_EQ(Bytes(dest + L"\\" + c.written), pngText) << std::string(c.entry, c.entry + wcslen(c.entry));
    }
    EXPECT_TRUE(system_.boxes.empty());
    EXPECT_EQ(Sorted(t::FolderListing(dest)), (std::vector<std::wstring>{L"deep.png", L"evil.png", L"ok.png"}));
    EXPECT_FALSE(Exists(folder_.PathOf(L"evil.png")));

    // Device names, stream colons, control characters and other characters no file name may hold are
    // refused before any folder is asked for; whatever the plug-in lists of them.
    int refused = 0;
    const int picks = system_.folderPicks;
    for (const wchar_t* entry : {L"CON.png", L"lpt1.png", L"a:b.png", L"tab\t.png", L"pipe|.png"}) {
        if (ShowEntry(entry)) {
            ++refused;
            Command(cmd::CopyTo);
        }
    }
    EXPECT_GE(refused, 3) << "the plug-in listed too few of the hostile names";
    EXPECT_EQ(system_.boxes, std::vector<t::MessageBoxShown>(static_cast<size_t>(refused), kOperationFailed));
    EXPECT_EQ(system_.folderPicks, picks);
    EXPECT_EQ(t::FolderListing(dest).size(), 3u);

    // An existing file is never replaced.
    t::WriteFileBytes(dest + L"\\ok.png", {'o', 'l', 'd'});
    ASSERT_TRUE(ShowEntry(L"ok.png"));
    system_.boxes.clear();
    Command(cmd::CopyTo);
    EXPECT_EQ(system_.boxes, std::vector<t::MessageBoxShown>{kOperationFailed});
    EXPECT_EQ(Bytes(dest + L"\\ok.png"), "old");
}

TEST_F(ArchiveEntryCommandsTest, PasteWhileBrowsingGoesBesideTheArchive)
{
    const t::TestPicture picture = t::SolidPicture(6, 6, 0xFF8040C0);
    const std::vector<uint8_t> png = t::EncodeWic(
        GUID_ContainerFormatPng, {{picture.width, picture.height, reinterpret_cast<const uint8_t*>(picture.bgra.data())}});
    const std::wstring archive = folder_.PathOf(L"one.zip");
    ASSERT_TRUE(t::WriteFileBytes(archive, t::MakeStoredZip({{"inner/a.png", png}})));
    ASSERT_TRUE(window_.OpenPath(archive));
    ASSERT_TRUE(PutOnClipboard(t::PhotoLikePicture(7, 3, 9)));
    Command(cmd::Paste);
    EXPECT_TRUE(Exists(folder_.PathOf(L"pasted.png")));
    EXPECT_EQ(Shown(), folder_.PathOf(L"pasted.png"));  // the archive was left for the pasted file
    EXPECT_EQ(window_.Folder().archive, nullptr);
}

TEST(FileCommandRulesTest, DeletingMovesToTheSamePositionOrTheNewLast)
{
    EXPECT_EQ(lorva::IndexAfterDelete(0, 2), std::optional<std::size_t>(0));  // the first: the next moves up
    EXPECT_EQ(lorva::IndexAfterDelete(1, 2), std::optional<std::size_t>(1));
    EXPECT_EQ(lorva::IndexAfterDelete(2, 2), std::optional<std::size_t>(1));  // the last: the new last
    EXPECT_EQ(lorva::IndexAfterDelete(7, 3), std::optional<std::size_t>(2));
    EXPECT_EQ(lorva::IndexAfterDelete(0, 0), std::nullopt);                   // the only one
}

TEST(FileCommandRulesTest, RenameNeedsANewNameButCaseAloneIsOne)
{
    EXPECT_TRUE(lorva::RenameWanted(L"a.png", L"b.png"));
    EXPECT_TRUE(lorva::RenameWanted(L"a.png", L"A.png"));
    EXPECT_TRUE(lorva::RenameWanted(L"a.png", L"a.PNG"));
    EXPECT_FALSE(lorva::RenameWanted(L"a.png", L"a.png"));
    EXPECT_FALSE(lorva::RenameWanted(L"a.png", L""));
}

TEST(FileCommandRulesTest, PasteGoesBesideTheShownFile)
{
    EXPECT_EQ(lorva::PasteTarget(L"C:\\pics\\a.png"), L"C:\\pics\\pasted.png");
    EXPECT_EQ(lorva::PasteTarget(L"C:\\comics\\set.zip"), L"C:\\comics\\pasted.png");  // the archive's folder
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    std::wstring expected = current;
    if (expected.back() != L'\\') {
        expected += L'\\';
    }
    EXPECT_EQ(lorva::PasteTarget(L""), expected + L"pasted.png");  // without a file: the current folder
}

}  // namespace
