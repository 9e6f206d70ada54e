// Open, Save As and the wallpaper commands (see OpenSaveCommands.h).
#include "viewer/opensave/OpenSaveCommands.h"

#include <commdlg.h>
#include <shlwapi.h>

#include "framework/platform/TempPath.h"
#include "framework/text/CaseInsensitive.h"
#include "framework/text/LocalizedStrings.h"
#include "imaging/CurrentImage.h"
#include "imaging/FolderFileList.h"
#include "imaging/arch/ArchivePlugin.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/files/FileCommands.h"
#include "viewer/files/FileNames.h"
#include "viewer/opensave/WallpaperLookup.h"

namespace lorva {
namespace {

// Runs the open, save and wallpaper commands against the window's live state. OnCommand picks the
// method; the free functions above the class's methods work out what a dialog offers or whether a
// file can be used directly, without touching that state. Results go back through the host:
// OpenFile shows a path, and ForgetFile is called for a file that was just written. Failures end
// in ShowBox, while a cancelled dialog ends the command silently.
constexpr std::size_t kWallpaperCaption = 14;
constexpr std::size_t kNoWallpaper = 16;
constexpr std::size_t kWallpaperNotOpened = 17;
constexpr std::size_t kAllSupportedFiles = 372;
constexpr std::size_t kAllImages = 373;
constexpr std::size_t kArchives = 374;
constexpr std::size_t kAllFiles = 555;

constexpr std::size_t kOpenBufferLength = 1040;
constexpr std::size_t kSaveBufferLength = 260;

}  // namespace

// Nothing is put between "*" and the extension, so the table's entries have to bring their own
// dot: ".jpg" and ".png" give "*.jpg;*.png".
std::wstring GetSupportedExtensions()
{
    std::wstring patterns;
    for (const wchar_t* extension : SupportedExtensions()) {
        if (!patterns.empty()) {
            patterns += L';';
        }
        patterns += L'*';
        patterns += extension;
    }
    return patterns;
}

std::vector<FileFilter> OpenDialogFilters(bool archivePlugin, const std::wstring& archivePatterns)
{
    const std::wstring pictures = GetSupportedExtensions();
    std::vector<FileFilter> filters;
    // Both conditions are needed: with empty patterns the combined entry would end in a bare ";"
    // and the archive entry would match nothing.
    if (archivePlugin && !archivePatterns.empty()) {
        filters.push_back({GetLocalizedString(kAllSupportedFiles), pictures + L";" + archivePatterns});
        filters.push_back({GetLocalizedString(kAllImages), pictures});
        filters.push_back({GetLocalizedString(kArchives), archivePatterns});
    } else {
        filters.push_back({GetLocalizedString(kAllImages), pictures});
    }
    filters.push_back({GetLocalizedString(kAllFiles), L"*.*"});
    return filters;
}

FileDialogRequest OpenDialogRequest(bool archivePlugin, const std::wstring& archivePatterns)
{
    FileDialogRequest request;
    request.filters = OpenDialogFilters(archivePlugin, archivePatterns);
    // The index counts from 1, so this selects the first filter: the combined entry when archives
    // are offered, the images otherwise.
    request.filterIndex = 1;
    request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    request.bufferLength = kOpenBufferLength;
    return request;
}

FileDialogRequest SaveAsRequest(bool archive, const std::wstring& entryName, bool unsavedCapture,
                                const std::wstring& currentPath)
{
    FileDialogRequest request;
    // An archive wins over the capture flag, so the entry's name is suggested even if both are
    // set.
    const std::wstring suggested = archive ? entryName : (unsavedCapture ? L"Screenshot.png" : currentPath);
    request.fileName = FileNamePart(suggested);
    request.filters = {{L"JPEG", L"*.jpg"}, {L"PNG", L"*.png"}, {L"BMP", L"*.bmp"}};
    // Counted from 1 in the list above, 2 is PNG and 1 is JPEG; the default extension below has to
    // name the same type.
    request.filterIndex = unsavedCapture ? 2 : 1;
    request.defaultExtension = unsavedCapture ? L"png" : L"jpg";
    // The dialog itself asks before an existing file is replaced, which is why SaveAs writes
    // without a question of its own.
    request.flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    request.bufferLength = kSaveBufferLength;
    return request;
}

bool SetsFileAsWallpaper(const std::wstring& path)
{
    // This points into `path` at the last extension's dot, or at the terminating null when there
    // is none, so a name without an extension compares as "" and is refused.
    const wchar_t* extension = PathFindExtensionW(path.c_str());
    for (const wchar_t* own : {L".jpg", L".jpeg", L".png", L".bmp"}) {
        if (EqualsIgnoringCase(extension, own)) {
            return true;
        }
    }
    return false;
}

// True means that the id belongs here, not that something happened: a cancelled dialog or a
// missing image still returns true.
bool OpenSaveCommands::OnCommand(unsigned id)
{
    switch (id) {
    case cmd::Open:
        Open();
        return true;
    case cmd::SaveAs:
        SaveAs();
        return true;
    case cmd::GetCurrentWallpaper:
        GetCurrentWallpaper();
        return true;
    case cmd::SetAsWallpaper:
        SetAsWallpaper();
        return true;
    default:
        return false;
    }
}

// Either form of the picture is enough, a bitmap or a DIB.
bool OpenSaveCommands::HasImage() const
{
    return image_.Bitmap() != nullptr || image_.Dib() != nullptr;
}

void OpenSaveCommands::ShowBox(const std::wstring& text, const std::wstring& caption, UINT type) const
{
    // The dialog entries may be unset, and then the message is dropped.
    if (dialogs_.messageBox) {
        dialogs_.messageBox(host_.CommandWindow(), text, caption, type);
    }
}

void OpenSaveCommands::Open()
{
    std::wstring path;
    // An unset dialog or a cancelled one leaves the current picture alone.
    if (dialogs_.openFile &&
        dialogs_.openFile(host_.CommandWindow(), OpenDialogRequest(IsArchivePluginAvailable(), GetArchiveFilterList()),
                          path)) {
        host_.OpenFile(path);
    }
}

void OpenSaveCommands::SaveAs()
{
    if (!HasImage() || !dialogs_.saveFile) {
        return;
    }
    const bool archive = list_.archive != nullptr;
    // DisplayName is asked only while an archive is browsed; otherwise SaveAsRequest ignores the
    // entry name and gets an empty one.
    const FileDialogRequest request =
        SaveAsRequest(archive, archive ? list_.DisplayName(list_.current) : std::wstring(), unsavedCapture_, currentPath_);
    std::wstring path;
    if (!dialogs_.saveFile(host_.CommandWindow(), request, path)) {
        return;
    }
    if (!image_.Save(path, jpegQuality_)) {
        ShowBox(kSaveImageFailedText, kErrorCaption, MB_ICONERROR);
        return;
    }
    // The path may name a picture that was loaded earlier, so its old content is forgotten, but
    // only once the new file has been written.
    host_.ForgetFile(path);
}

void OpenSaveCommands::GetCurrentWallpaper()
{
    const std::wstring wallpaper = GetDesktopWallpaperPath();
    if (wallpaper.empty()) {
        ShowBox(GetLocalizedString(kNoWallpaper), GetLocalizedString(kWallpaperCaption), MB_ICONINFORMATION);
        return;
    }
    const std::wstring temp = UserTempFolder();
    // The name is joined without a separator, so the folder has to end in one.
    const std::wstring target = temp + L"paste.png";
    // If the wallpaper already is this file, the copy is skipped, since copying a file onto itself
    // fails. Otherwise FALSE lets the copy replace an earlier one.
    if (!EqualsIgnoringCase(wallpaper, target) &&
        (temp.empty() || !CopyFileW(wallpaper.c_str(), target.c_str(), FALSE))) {
        ShowBox(GetLocalizedString(kWallpaperNotOpened), GetLocalizedString(kWallpaperCaption), MB_ICONWARNING);
        return;
    }
    host_.ForgetFile(target);  // an earlier copy may still be cached under this name
    host_.OpenFile(target);
}

void OpenSaveCommands::SetAsWallpaper()
{
    // The command needs a file of its own on disk, so it does nothing for a capture without a path
    // or for an archive entry.
    if (!HasImage() || currentPath_.empty() || list_.archive) {
        return;
    }
    std::wstring wallpaper = currentPath_;  // as it is on disk, without the edits shown
    if (!SetsFileAsWallpaper(currentPath_)) {
        const std::wstring temp = UserTempFolder();
        wallpaper = temp + L"lorva_wallpaper.bmp";
        // A ".gif", for example, is saved as a BMP first; without a temporary folder nothing is
        // written and the wallpaper stays as it was.
        if (temp.empty() || !image_.Save(wallpaper, jpegQuality_)) {
            ShowBox(kPrepareWallpaperFailedText, kErrorCaption, MB_ICONERROR);
            return;
        }
    }
    // The flags store the choice in the user's profile, so that it outlasts the session, and tell
    // the other windows about the change.
    if (!SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(wallpaper.c_str()),
                               SPIF_UPDATEINIFILE | SPIF_SENDCHANGE)) {
        ShowBox(kSetWallpaperFailedText, kErrorCaption, MB_ICONERROR);
    }
}

}  // namespace lorva
