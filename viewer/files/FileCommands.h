// The commands that act on the current file rather than on the picture: Delete (40014), Rename
// (40016), Copy To (40017), Move To (40018), Copy (40019), Paste (40020), Open File Location (40021)
// and Open With (40038). Each runs on the UI thread from the window's WM_COMMAND and checks what it
// needs itself (the toolbar sends its commands without asking the command state): the file commands
// need the current file to exist on disk, outside an archive.
//
// The window owns one `FileCommands`, built over the state it shares (the folder list, the current
// path, the current image), a `FileCommandHost` (what the commands ask of the window), the system's
// dialogs (systemdialogs/SystemDialogs.h) and the seam's dialogs. The host interface is also the one
// that the open-save and conversion commands take.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "imaging/arch/ArchiveSession.h"

namespace lorva {

class CurrentImage;
class FolderFileList;
struct SystemDialogs;
struct UpperLayerCalls;

// What the file-level commands ask of the window that shows the picture.
class FileCommandHost {
public:
    // The owner of the dialogs and message boxes.
    virtual HWND CommandWindow() const = 0;
    // Opens a file as Open does: its folder becomes the list (or it is browsed as an archive).
    virtual bool OpenFile(const std::wstring& path) = 0;
    // Shows the folder list's current item after the list was changed under it.
    virtual bool ShowCurrentItem() = 0;
    // The file at `path` was written, replaced, renamed or deleted: the caches forget what they hold
    // for it.
    virtual void ForgetFile(const std::wstring& path) = 0;
    // The shown archive entry's bytes, extracted into memory (a password may be asked for).
    virtual bool ExtractShownEntry(arch::EntryBytes& bytes) = 0;

protected:
    ~FileCommandHost() = default;
};

// The texts of the file commands' error boxes (captioned "Lorva", with the error icon).
inline constexpr const wchar_t* kOperationFailedText = L"Operation failed.";
inline constexpr const wchar_t* kRenameFailedText = L"Rename failed.";
inline constexpr const wchar_t* kSaveImageFailedText = L"Failed to save image.";
inline constexpr const wchar_t* kErrorCaption = L"Lorva";

// The index shown after the item at `deleted` left a list that now holds `remaining` items: the same
// position, or the new last one; nothing when the list is empty.
std::optional<std::size_t> IndexAfterDelete(std::size_t deleted, std::size_t remaining);

// Whether Rename goes ahead with the typed text: not empty and not exactly the old name (a change of
// letter case alone counts).
bool RenameWanted(const std::wstring& oldName, const std::wstring& text);

// The file that Paste writes: "pasted.png" in the folder of `shownFile` (the current file, or the
// archive file while one is browsed), or in the current directory without one.
std::wstring PasteTarget(const std::wstring& shownFile);

// Copy To (move false) and Move To (move true) of a file: false at once for an empty path or when no
// folder is picked. The target is the picked folder and the source's file name; a copy never replaces
// a file (an existing target makes it fail), a move does. On failure the box "Operation failed.".
// True when the file was copied or moved.
bool CopyOrMoveToFolder(const SystemDialogs& dialogs, HWND owner, const std::wstring& source, bool move);

class FileCommands {
public:
    FileCommands(FolderFileList& list, std::wstring& currentPath, CurrentImage& image, FileCommandHost& host,
                 const SystemDialogs& dialogs, const UpperLayerCalls& upperLayers)
        : list_(list), currentPath_(currentPath), image_(image), host_(host), dialogs_(dialogs),
          upperLayers_(upperLayers)
    {
    }
    FileCommands(const FileCommands&) = delete;
    FileCommands& operator=(const FileCommands&) = delete;

    // Runs the command when it is one of the file commands; false for any other id.
    bool OnCommand(unsigned id);

    void Delete();
    void Rename();
    void CopyTo();
    void MoveTo();
    void CopyToClipboard();
    void PasteFromClipboard();
    void OpenFileLocation();
    void OpenWith();

private:
    // The current path names a file on disk (no archive is browsed).
    bool CurrentFileExists() const;
    // The shown archive entry written as a new file into a picked folder (Copy To while browsing).
    void CopyEntryToFolder();
    void ShowError(const wchar_t* text) const;

    FolderFileList& list_;
    std::wstring& currentPath_;
    CurrentImage& image_;
    FileCommandHost& host_;
    const SystemDialogs& dialogs_;
    const UpperLayerCalls& upperLayers_;
};

}  // namespace lorva
