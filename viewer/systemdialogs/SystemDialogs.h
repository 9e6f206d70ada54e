// The system's own modal dialogs that the file, open-save and conversion commands open: the open and
// save file dialogs, the folder pickers and the message box. Every command reaches them through one
// `SystemDialogs` record, which the window holds (the system's by default): the decisions around the
// dialogs (filters, suggested names, flags, texts) are the commands' and are tested against stand-ins
// that record each request; the record's system entries are the thin layer that shows them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace lorva {

// One entry of a file dialog's type list: the text shown and its wildcard patterns ("*.png;*.jpg").
struct FileFilter {
    std::wstring text;
    std::wstring pattern;
    bool operator==(const FileFilter&) const = default;
};

// What a file dialog is asked for. The dialog's buffer holds `bufferLength` characters; the first
// filter is 1.
struct FileDialogRequest {
    std::vector<FileFilter> filters;
    int filterIndex = 1;
    std::wstring fileName;          // the name offered (save dialogs), only its file-name part
    std::wstring defaultExtension;  // without its dot; empty: none
    DWORD flags = 0;                // OFN_... flags
    std::size_t bufferLength = 260;
};

struct SystemDialogs {
    // GetOpenFileNameW and GetSaveFileNameW: true with the chosen path; false when cancelled or failed.
    std::function<bool(HWND owner, const FileDialogRequest& request, std::wstring& path)> openFile;
    std::function<bool(HWND owner, const FileDialogRequest& request, std::wstring& path)> saveFile;
    // The file dialog picking a folder (PickFolder); true with its file-system path.
    std::function<bool(HWND owner, std::wstring& path)> pickFolder;
    // The shell's folder browser titled `title`; true with the chosen folder's path.
    std::function<bool(HWND owner, const std::wstring& title, std::wstring& path)> browseForFolder;
    // MessageBoxW; its answer.
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)> messageBox;
};

// The record whose entries show the system's dialogs.
SystemDialogs SystemDialogsOfThePlatform();

// The filter text GetOpenFileNameW and GetSaveFileNameW read: each text and pattern ended by a NUL,
// and one more NUL at the end.
std::wstring BuildFilterText(const std::vector<FileFilter>& filters);

// The file dialog of the shell with its own options plus FOS_PICKFOLDERS, FOS_FORCEFILESYSTEM and
// FOS_PATHMUSTEXIST, titled "Choose destination folder" (string 282); true with the chosen folder's
// file-system path. Cancel, any failure or a choice without a file-system path give false.
bool PickFolder(HWND owner, std::wstring& path);

}  // namespace lorva
