// Open, Save As and the wallpaper commands: the supported extensions and the open dialog's filters
// exactly, with and without the archive plug-in; the name, types and default Save As offers and the
// format it writes by the chosen name; and, in the viewer window of this process with the system's
// dialogs answered by stand-ins, setting a PNG as the wallpaper itself and a WebP through the
// temporary BMP, and opening the current wallpaper's copy "paste.png".
#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlwapi.h>

#include <string>
#include <vector>

#include "framework/platform/TempPath.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "imaging/arch/ArchivePlugin.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/opensave/OpenSaveCommands.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/InProcessViewer.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/ProgramCopy.h"
#include "viewer/support/StandInDialogs.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;
namespace cmd = lorva::cmd;

namespace {

constexpr const wchar_t* kPictures =
    L"*.jpg;*.jpeg;*.png;*.apng;*.gif;*.bmp;*.tif;*.tiff;*.jfif;*.jpe;*.ico;*.emf;*.wmf;*.qoi;*.webp;*.tga;*.psd;"
    L"*.hdr;*.ppm;*.pgm;*.pnm;*.exr;*.j2k;*.jp2;*.dds;*.heic;*.heif;*.avif;*.jxl;*.jxr;*.wdp;*.hdp;*.svg";

TEST(OpenSaveRulesTest, TheSupportedExtensionsInTheirOrder)
{
    EXPECT_EQ(lorva::GetSupportedExtensions(), kPictures);
}

TEST(OpenSaveRulesTest, OpenFiltersWithAndWithoutArchives)
{
    using Filters = std::vector<lorva::FileFilter>;
    // Order matters as much as content: the dialog picks its initial filter by position, so the
    // first entry decides which files are listed at the start.
    const Filters withArchives = {{L"All Supported Files", std::wstring(kPictures) + L";*.zip;*.cbz"},
                                  {L"All Images", kPictures},
                                  {L"Archives / Comic Books", L"*.zip;*.cbz"},
                                  {L"All Files", L"*.*"}};
    const Filters picturesOnly = {{L"All Images", kPictures}, {L"All Files", L"*.*"}};
    EXPECT_EQ(lorva::OpenDialogFilters(true, L"*.zip;*.cbz"), withArchives);
    // Both conditions are needed for the archive entries: a loaded plug-in and a non-empty
    // pattern. With either lacking, the combined first entry goes too, leaving two filters instead
    // of four.
    EXPECT_EQ(lorva::OpenDialogFilters(true, L""), picturesOnly);  // a plug-in that offers no archive type
    EXPECT_EQ(lorva::OpenDialogFilters(false, L"*.zip"), picturesOnly);

    const lorva::FileDialogRequest request = lorva::OpenDialogRequest(false, L"");
    // Windows counts dialog filters from 1, so this selects "All Images" when there are no
    // archives.
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST));
    EXPECT_EQ(request.bufferLength, 1040u);
    EXPECT_TRUE(request.fileName.empty());

    const std::wstring text = lorva::BuildFilterText({{L"PNG", L"*.png"}, {L"All Files", L"*.*"}});
    // The dialog expects text and pattern pairs, each ended by a null, with one more null closing
    // the list. The length is given because a string built from the pointer alone would stop after
    // "PNG". It adds up as 4 + 6 + 10 + 4 + 1 = 25.
    EXPECT_EQ(text, std::wstring(L"PNG\0*.png\0All Files\0*.*\0\0", 25));
}

TEST(OpenSaveRulesTest, WhatSaveAsOffers)
{
    // A capture takes precedence over the path and is offered as PNG, filter 2 of the list checked
    // below. An archive entry gives only its last part, so "chapter 1/page 01.png" becomes "page
    // 01.png". The archive path's literal is split after \x1F because the "c" of "chapter" would
    // otherwise be read as another hex digit.
    const struct {
        bool archive;
        const wchar_t* entry;
        bool capture;
        const wchar_t* path;
        const wchar_t* name;
        int filter;
        const wchar_t* extension;
    } cases[] = {
        {false, L"", false, L"C:\\pics\\holiday.webp", L"holiday.webp", 1, L"jpg"},
        {false, L"", true, L"C:\\pics\\holiday.webp", L"Screenshot.png", 2, L"png"},
        {false, L"", true, L"", L"Screenshot.png", 2, L"png"},
        {true, L"chapter 1/page 01.png", false, L"C:\\c.zip\x1F" L"chapter 1/page 01.png", L"page 01.png", 1, L"jpg"},
        {false, L"", false, L"", L"", 1, L"jpg"},
    };
    for (const auto& c : cases) {
        const lorva::FileDialogRequest request = lorva::SaveAsRequest(c.archive, c.entry, c.capture, c.path);
        EXPECT_EQ(request.fileName, c.name) << c.filter;
        EXPECT_EQ(request.filterIndex, c.filter);
        EXPECT_EQ(request.defaultExtension, c.extension);
        EXPECT_EQ(request.filters,
                  (std::vector<lorva::FileFilter>{{L"JPEG", L"*.jpg"}, {L"PNG", L"*.png"}, {L"BMP", L"*.bmp"}}));
        EXPECT_EQ(request.flags, static_cast<DWORD>(OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT));
        EXPECT_EQ(request.bufferLength, 260u);
    }
}

TEST(OpenSaveRulesTest, OnlyJpegPngAndBmpFilesAreTheirOwnWallpaper)
{
    // The comparison ignores letter case.
    for (const wchar_t* own : {L"C:\\a.jpg", L"C:\\a.JPEG", L"C:\\a.png", L"C:\\a.Bmp"}) {
        EXPECT_TRUE(lorva::SetsFileAsWallpaper(own));
    }
    // Only the last extension counts, so "a.png.svg" is refused, and "C:\png" has no extension at
    // all. ".jpe" is refused although it is among the supported pictures.
    for (const wchar_t* other : {L"C:\\a.webp", L"C:\\a.jpe", L"C:\\a.gif", L"C:\\a.png.svg", L"C:\\png", L""}) {
        EXPECT_FALSE(lorva::SetsFileAsWallpaper(other));
    }
}

lorva::UpperLayerCalls NoSeam()
{
    return lorva::UpperLayerCalls{};
}

std::wstring Fixture(const wchar_t* name)
{
    return t::TestsFolder() + L"viewer-opensave-fixtures\\" + name;
}

// Gives an empty string when the value is missing or too short for one character, so a comparison
// with an expected path fails normally instead of reading absent data.
std::wstring RegistryWallpaper()
{
    const std::optional<t::RegValue> value = t::ReadValueAt(HKEY_CURRENT_USER, L"Control Panel\\Desktop", L"WallPaper");
    if (!value || value->data.size() < sizeof(wchar_t)) {
        return std::wstring();
    }
    return std::wstring(reinterpret_cast<const wchar_t*>(value->data.data()));
}

// SPIF_UPDATEINIFILE stores the path in the user's profile as well. The cast is needed because the
// system call takes a non-const pointer for reading and writing alike.
void SetSystemWallpaper(const std::wstring& path)
{
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path.c_str()), SPIF_UPDATEINIFILE);
}

class OpenSaveWindowTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite: COM, GDI+ and the image library are set up
    // before any viewer window is created or picture decoded.
    static void SetUpTestSuite()
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        lorva::CurrentImage::StartGdiplus();
        t::BindBuiltImageLibrary();
    }

    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        ASSERT_TRUE(t::CreateInProcessViewer(window_));
        window_.UseSystemDialogs(system_.Record());
    }
    void TearDown() override { t::TearDownInProcessViewer(window_); }

    // SendMessageW returns only after the window has handled the message, so a test can check the
    // outcome on the next line without waiting.
    void Command(WORD id) { SendMessageW(window_.hwnd, WM_COMMAND, id, 0); }
    std::wstring Shown() const { return window_.Folder().CurrentPath(); }

    // A failed write is reported with EXPECT because the ASSERT macros return without a value and
    // cannot be used in a function that returns a string.
    std::wstring Picture(const std::wstring& name, const t::TestPicture& picture)
    {
        const std::wstring path = folder_.PathOf(name);
        EXPECT_TRUE(t::WritePng(path, picture));
        return path;
    }

    t::TempFolder folder_;
    t::StandInSystemDialogs system_;
    lorva::ViewerWindow window_{NoSeam()};
};

TEST_F(OpenSaveWindowTest, OpenShowsTheChosenFileAndOffersArchivesOnlyWithThePlugIn)
{
    const std::wstring a = Picture(L"a.png", t::SolidPicture(9, 9, 0xFF102030));
    // An earlier test may have left the plug-in loaded; the first request must be made without it.
    lorva::UnloadArchivePlugin();
    // No answer stands for a cancelled dialog: the request is still recorded, but nothing is
    // opened.
    system_.openAnswer = std::nullopt;
    Command(cmd::Open);
    ASSERT_EQ(system_.openRequests.size(), 1u);
    EXPECT_EQ(system_.openRequests[0].filters, lorva::OpenDialogFilters(false, L""));
    EXPECT_TRUE(Shown().empty());

    system_.openAnswer = a;
    Command(cmd::Open);
    EXPECT_EQ(Shown(), a);
    EXPECT_EQ(window_.Image().Width(), 9);

    t::ProgramCopy program(true);
    ASSERT_TRUE(program.Complete());
    ASSERT_TRUE(lorva::LoadArchivePluginFrom(program.Folder()));
    ASSERT_FALSE(lorva::GetArchiveFilterList().empty());
    system_.openAnswer = std::nullopt;
    Command(cmd::Open);
    // The count includes the cancelled and the successful request made before, so the one made
    // with the plug-in is at index 2.
    ASSERT_EQ(system_.openRequests.size(), 3u);
    const std::vector<lorva::FileFilter>& filters = system_.openRequests[2].filters;
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0].pattern, std::wstring(kPictures) + L";" + lorva::GetArchiveFilterList());
    EXPECT_EQ(filters[2].text, L"Archives / Comic Books");
    EXPECT_EQ(filters[2].pattern, lorva::GetArchiveFilterList());
    // Unloaded while the program copy it came from still exists, and so that later tests start
    // without it.
    lorva::UnloadArchivePlugin();
}

TEST_F(OpenSaveWindowTest, SaveAsWritesTheFormatItsNameSelects)
{
    const std::wstring source = Picture(L"photo.png", t::PhotoLikePicture(20, 10, 4));
    ASSERT_TRUE(window_.OpenPath(source));
    const struct {
        const wchar_t* name;
        GUID container;
    } cases[] = {
        {L"out.png", GUID_ContainerFormatPng},  {L"out.bmp", GUID_ContainerFormatBmp},
        {L"out.TIF", GUID_ContainerFormatTiff}, {L"out.tiff", GUID_ContainerFormatTiff},
        {L"out.jpg", GUID_ContainerFormatJpeg}, {L"out.gif", GUID_ContainerFormatJpeg},  // JPEG bytes by design
    };
    // Each round answers the dialog with another name and reads the file back, so the container is
    // judged by its content and not by its extension. "out.TIF" shows that letter case does not
    // matter.
    for (const auto& c : cases) {
        system_.saveAnswer = folder_.PathOf(c.name);
        Command(cmd::SaveAs);
        const std::optional<t::ReadBackPicture> read = t::ReadPicture(folder_.PathOf(c.name));
        ASSERT_TRUE(read.has_value()) << std::string(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(read->container, c.container) << std::string(c.name, c.name + wcslen(c.name));
        EXPECT_EQ(read->picture.width, 20u);
    }
    ASSERT_FALSE(system_.saveRequests.empty());
    EXPECT_EQ(system_.saveRequests[0].fileName, L"photo.png");
    EXPECT_EQ(system_.saveRequests[0].filterIndex, 1);
    EXPECT_EQ(Shown(), source);  // the viewer keeps its picture and path
    EXPECT_TRUE(system_.boxes.empty());

    // The folder "missing" was never created, so the write fails and the command must report it.
    // The list of boxes was empty until here, so exactly one box is expected.
    system_.saveAnswer = folder_.PathOf(L"missing\\out.png");
    Command(cmd::SaveAs);
    EXPECT_EQ(system_.boxes, (std::vector<t::MessageBoxShown>{{L"Failed to save image.", L"Lorva", MB_ICONERROR}}));
}

TEST_F(OpenSaveWindowTest, APngIsItsOwnWallpaperAndAWebpGoesThroughTheTemporaryBmp)
{
    const std::wstring temp = lorva::UserTempFolder();
    const std::wstring bmp = temp + L"lorva_wallpaper.bmp";
    // Removes a file left by an earlier run; otherwise its presence below would not tell whether
    // the PNG had taken the detour.
    DeleteFileW(bmp.c_str());
    const std::wstring png = Picture(L"wall.png", t::SolidPicture(8, 8, 0xFF00FF00));
    ASSERT_TRUE(window_.OpenPath(png));
    Command(cmd::SetAsWallpaper);
    EXPECT_TRUE(system_.boxes.empty());
    EXPECT_EQ(RegistryWallpaper(), png);
    EXPECT_FALSE(PathFileExistsW(bmp.c_str()));

    const std::wstring webp = folder_.PathOf(L"wall.webp");
    ASSERT_TRUE(CopyFileW(Fixture(L"wall.webp").c_str(), webp.c_str(), FALSE)) << "make-fixtures.sh made no WebP";
    ASSERT_TRUE(window_.OpenPath(webp));
    ASSERT_EQ(window_.Image().Width(), 12);
    Command(cmd::SetAsWallpaper);
    EXPECT_TRUE(system_.boxes.empty());
    EXPECT_EQ(RegistryWallpaper(), bmp);
    const std::optional<t::ReadBackPicture> written = t::ReadPicture(bmp);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->container, GUID_ContainerFormatBmp);
    EXPECT_EQ(written->picture.width, 12u);
    EXPECT_EQ(written->picture.height, 8u);
    // The mask drops the alpha byte, leaving red, green and blue from high to low. With a width of
    // 12, index 11 is the last pixel of the first row.
    EXPECT_EQ(written->picture.bgra[0] & 0xFFFFFF, 0xFF0000u);   // red at the left
    EXPECT_EQ(written->picture.bgra[11] & 0xFFFFFF, 0x0000FFu);  // blue at the right

    // The temporary name taken by a folder: the wallpaper stays as it was.
    ASSERT_TRUE(DeleteFileW(bmp.c_str()));
    // A directory of the same name keeps the BMP from being written. The file from the step before
    // has to be deleted first, or the directory could not be created.
    ASSERT_TRUE(CreateDirectoryW(bmp.c_str(), nullptr));
    Command(cmd::SetAsWallpaper);
    RemoveDirectoryW(bmp.c_str());
    EXPECT_EQ(system_.boxes,
              (std::vector<t::MessageBoxShown>{{L"Failed to prepare wallpaper image.", L"Lorva", MB_ICONERROR}}));
    // The registry still names the BMP path from the successful WebP step, which shows that the
    // failed command did not touch the setting.
    EXPECT_EQ(RegistryWallpaper(), bmp);
    SetSystemWallpaper(L"");
}

TEST_F(OpenSaveWindowTest, GetCurrentWallpaperOpensItsCopyOrSaysThereIsNone)
{
    const std::wstring temp = lorva::UserTempFolder();
    const std::wstring copy = temp + L"paste.png";
    DeleteFileW(copy.c_str());
    const t::TestPicture picture = t::PhotoLikePicture(11, 7, 5);
    const std::wstring wall = Picture(L"current wall.png", picture);

    SetSystemWallpaper(wall);
    Command(cmd::GetCurrentWallpaper);
    EXPECT_TRUE(system_.boxes.empty());
    EXPECT_EQ(Shown(), copy);
    EXPECT_EQ(window_.Image().Width(), 11);
    // Equal bytes show that the wallpaper was copied as a file and not decoded and saved again.
    EXPECT_EQ(t::ReadFileBytes(copy), t::ReadFileBytes(wall));

    // The wallpaper is the copy itself (in other letters): opened as it is.
    std::wstring upper = copy;
    // "paste.png" has 9 characters, so only the file name changes case and the folder part stays
    // as it was.
    upper.replace(upper.size() - 9, 9, L"PASTE.PNG");
    SetSystemWallpaper(upper);
    Command(cmd::GetCurrentWallpaper);
    EXPECT_TRUE(system_.boxes.empty());
    EXPECT_EQ(Shown(), copy);

    // A wallpaper that cannot be copied (a folder here).
    SetSystemWallpaper(folder_.Path());
    Command(cmd::GetCurrentWallpaper);
    SetSystemWallpaper(L"");
    Command(cmd::GetCurrentWallpaper);
    // Boxes accumulate over the whole test, so this one comparison covers both failures and their
    // order: first the warning, then the information.
    EXPECT_EQ(system_.boxes,
              (std::vector<t::MessageBoxShown>{
                  {L"The current wallpaper file could not be opened.", L"Lorva", MB_ICONWARNING},
                  {L"No desktop wallpaper is set.", L"Lorva", MB_ICONINFORMATION}}));
    // Neither failure replaces the picture already shown.
    EXPECT_EQ(Shown(), copy);
    DeleteFileW(copy.c_str());
}

}  // namespace
