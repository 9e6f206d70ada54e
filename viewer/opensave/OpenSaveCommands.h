// Open (40001), Save As (40002), Get Current Wallpaper (40032) and Set as Wallpaper (40033), with the
// rules they follow: the open dialog's filters, the name and type Save As offers, and which pictures
// become the wallpaper as they are on disk. The wallpaper's own file is found by WallpaperLookup.h.
//
// The window owns one `OpenSaveCommands`, built over the state it reads (the folder list, the current
// path, the current image, the unsaved-capture flag, the JPEG quality), the file commands' host
// (files/FileCommands.h) and the system's dialogs (systemdialogs/SystemDialogs.h).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "viewer/systemdialogs/SystemDialogs.h"

namespace lorva {

class CurrentImage;
class FileCommandHost;
class FolderFileList;

inline constexpr const wchar_t* kPrepareWallpaperFailedText = L"Failed to prepare wallpaper image.";
inline constexpr const wchar_t* kSetWallpaperFailedText = L"Failed to set the desktop wallpaper.";

// Every extension the program lists as "*" and the extension, joined by ";", in the table's order
// (imaging/FolderFileList.h).
std::wstring GetSupportedExtensions();

// The open dialog's types. With the archive plug-in and its non-empty patterns: "All Supported Files"
// (the pictures and the archives), "All Images", "Archives / Comic Books"; else "All Images" alone;
// "All Files" ("*.*") last in both.
std::vector<FileFilter> OpenDialogFilters(bool archivePlugin, const std::wstring& archivePatterns);
FileDialogRequest OpenDialogRequest(bool archivePlugin, const std::wstring& archivePatterns);

// What Save As offers: the file-name part of the archive entry's name while an archive is browsed,
// "Screenshot.png" for a capture without a file, else of the current path; types JPEG, PNG, BMP, with
// PNG chosen and "png" the default extension for the capture, JPEG and "jpg" otherwise.
FileDialogRequest SaveAsRequest(bool archive, const std::wstring& entryName, bool unsavedCapture,
                                const std::wstring& currentPath);

// Whether Set as Wallpaper hands the file itself to the system (a .jpg, .jpeg, .png or .bmp, in any
// letter case) rather than a BMP of the picture shown.
bool SetsFileAsWallpaper(const std::wstring& path);

class OpenSaveCommands {
public:
    OpenSaveCommands(const FolderFileList& list, const std::wstring& currentPath, CurrentImage& image,
                     const bool& unsavedCapture, const int& jpegQuality, FileCommandHost& host,
                     const SystemDialogs& dialogs)
        : list_(list), currentPath_(currentPath), image_(image), unsavedCapture_(unsavedCapture),
          jpegQuality_(jpegQuality), host_(host), dialogs_(dialogs)
    {
    }
    OpenSaveCommands(const OpenSaveCommands&) = delete;
    OpenSaveCommands& operator=(const OpenSaveCommands&) = delete;

    // Runs the command when it is one of these four; false for any other id.
    bool OnCommand(unsigned id);

    void Open();
    void SaveAs();
    void GetCurrentWallpaper();
    void SetAsWallpaper();

private:
    bool HasImage() const;
    void ShowBox(const std::wstring& text, const std::wstring& caption, UINT type) const;

    const FolderFileList& list_;
    const std::wstring& currentPath_;
    CurrentImage& image_;
    const bool& unsavedCapture_;
    const int& jpegQuality_;
    FileCommandHost& host_;
    const SystemDialogs& dialogs_;
};

}  // namespace lorva
