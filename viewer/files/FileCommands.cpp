// The file commands (see FileCommands.h).
#include "viewer/files/FileCommands.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <algorithm>

#include "framework/platform/AtomicFileWrite.h"
#include "framework/platform/KernelHandle.h"
#include "framework/settings/Settings.h"
#include "framework/text/CaseInsensitive.h"
#include "framework/text/LocalizedStrings.h"
#include "imaging/CurrentImage.h"
#include "imaging/FolderFileList.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/files/ClipboardImage.h"
#include "viewer/files/FileNames.h"
#include "viewer/files/ShellPrograms.h"
#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/systemdialogs/SystemDialogs.h"

namespace lorva {
namespace {

constexpr std::size_t kNewNamePrompt = 168;
constexpr std::size_t kOpenWithFailed = 241;
constexpr std::size_t kRenameTitle = 346;

void ShowErrorBox(const SystemDialogs& dialogs, HWND owner, const std::wstring& text)
{
    if (dialogs.messageBox) {
        dialogs.messageBox(owner, text, kErrorCaption, MB_ICONERROR);
    }
}

// To the recycle bin: silently, without asking, undoable. Success is a zero result.
bool RecycleFile(HWND owner, const std::wstring& path)
{
    std::wstring from = path;
    from.push_back(L'\0');  // a list of names, ended by a second NUL (c_str adds it)
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = owner;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
    return SHFileOperationW(&operation) == 0;
}

// Creates `target` (never replacing a file) with the bytes; a failed or short write deletes the file
// it created.
bool WriteNewFile(const std::wstring& target, const std::vector<uint8_t>& bytes)
{
    KernelHandle file(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    if (bytes.empty()) {
        return true;
    }
    DWORD written = 0;
    const bool complete = bytes.size() <= MAXDWORD &&
                          WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                          written == bytes.size();
    if (!complete) {
        file.Reset();
        DeleteFileW(target.c_str());
    }
    return complete;
}

// Renames without replacing a file. A change of letter case alone goes through a free name beside it:
// where names are looked up without case (Wine on a case-sensitive disk, some shares) a direct rename
// finds the file itself under the new name, reports success and keeps the old letters.
bool RenameFile(const std::wstring& from, const std::wstring& to)
{
    if (!EqualsIgnoringCase(from, to)) {
        return MoveFileW(from.c_str(), to.c_str()) != FALSE;
    }
    const std::wstring between = TemporaryNameBeside(to);
    if (between.empty() || !MoveFileW(from.c_str(), between.c_str())) {
        return false;
    }
    if (MoveFileW(between.c_str(), to.c_str())) {
        return true;
    }
    MoveFileW(between.c_str(), from.c_str());
    return false;
}

}  // namespace

std::optional<std::size_t> IndexAfterDelete(std::size_t deleted, std::size_t remaining)
{
    if (remaining == 0) {
        return std::nullopt;
    }
    return std::min(deleted, remaining - 1);
}

bool RenameWanted(const std::wstring& oldName, const std::wstring& text)
{
    return !text.empty() && text != oldName;
}

std::wstring PasteTarget(const std::wstring& shownFile)
{
    const std::wstring target = FolderPart(shownFile) + L"pasted.png";
    if (!FolderPart(shownFile).empty()) {
        return target;
    }
    // Relative to the current directory; made whole so that opening it lists the right folder.
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(target.c_str(), MAX_PATH, full, nullptr);
    return (length == 0 || length >= MAX_PATH) ? target : std::wstring(full, length);
}

bool CopyOrMoveToFolder(const SystemDialogs& dialogs, HWND owner, const std::wstring& source, bool move)
{
    if (source.empty() || !dialogs.pickFolder) {
        return false;
    }
    std::wstring folder;
    if (!dialogs.pickFolder(owner, folder)) {
        return false;
    }
    const std::wstring target = JoinPath(folder, FileNamePart(source));
    const bool done = move ? MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE
                           : CopyFileW(source.c_str(), target.c_str(), TRUE) != FALSE;
    if (!done) {
        ShowErrorBox(dialogs, owner, kOperationFailedText);
    }
    return done;
}

bool FileCommands::OnCommand(unsigned id)
{
    switch (id) {
    case cmd::Delete:
        Delete();
        return true;
    case cmd::Rename:
        Rename();
        return true;
    case cmd::CopyTo:
        CopyTo();
        return true;
    case cmd::MoveTo:
        MoveTo();
        return true;
    case cmd::Copy:
        CopyToClipboard();
        return true;
    case cmd::Paste:
        PasteFromClipboard();
        return true;
    case cmd::OpenFileLocation:
        OpenFileLocation();
        return true;
    case cmd::OpenWith:
        OpenWith();
        return true;
    default:
        return false;
    }
}

bool FileCommands::CurrentFileExists() const
{
    return !list_.archive && !currentPath_.empty() && PathFileExistsW(currentPath_.c_str());
}

void FileCommands::ShowError(const wchar_t* text) const
{
    ShowErrorBox(dialogs_, host_.CommandWindow(), text);
}

void FileCommands::Delete()
{
    if (!CurrentFileExists()) {
        return;
    }
    const std::wstring path = currentPath_;
    Settings& settings = GetSettings();
    if (settings.deleteConfirm) {
        if (upperLayers_.showDeleteDialog == nullptr) {
            return;
        }
        bool dontAskAgain = false;
        if (!upperLayers_.showDeleteDialog(host_.CommandWindow(), path, settings.permanentDelete, dontAskAgain)) {
            return;
        }
        if (dontAskAgain) {
            settings.deleteConfirm = false;
            settings.Save();
        }
    }
    const bool deleted = settings.permanentDelete ? DeleteFileW(path.c_str()) != FALSE
                                                  : RecycleFile(host_.CommandWindow(), path);
    if (!deleted) {
        return;
    }
    host_.ForgetFile(path);
    std::vector<std::wstring> remaining = list_.paths;
    const std::size_t index = list_.current;
    if (index < remaining.size()) {
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    }
    const std::optional<std::size_t> next = IndexAfterDelete(index, remaining.size());
    if (!next) {
        list_.Clear();
        currentPath_.clear();
        image_.Clear();
    } else {
        currentPath_ = remaining[*next];
        list_.LoadFolder(currentPath_);
    }
    host_.ShowCurrentItem();
}

void FileCommands::Rename()
{
    if (!CurrentFileExists() || upperLayers_.showInputDialog == nullptr) {
        return;
    }
    const std::wstring oldPath = currentPath_;
    const std::wstring oldName = FileNamePart(oldPath);
    std::wstring text;
    if (!upperLayers_.showInputDialog(host_.CommandWindow(), GetLocalizedString(kRenameTitle),
                                      GetLocalizedString(kNewNamePrompt), oldName, text) ||
        !RenameWanted(oldName, text)) {
        return;
    }
    // A name with a separator, a stream colon or a trailing dot would move the file elsewhere or reach
    // another name than the one typed.
    const std::wstring newPath = ReplaceFileName(oldPath, text);
    if (!IsPlainFileName(text) || !RenameFile(oldPath, newPath)) {
        ShowError(kRenameFailedText);
        return;
    }
    host_.ForgetFile(oldPath);
    currentPath_ = newPath;
    list_.LoadFolder(newPath);
    host_.ShowCurrentItem();
}

void FileCommands::CopyTo()
{
    if (list_.archive) {
        CopyEntryToFolder();
        return;
    }
    CopyOrMoveToFolder(dialogs_, host_.CommandWindow(), currentPath_, false);
}

void FileCommands::MoveTo()
{
    if (!CurrentFileExists()) {
        return;
    }
    // The viewer keeps showing the picture and the list keeps its old path.
    CopyOrMoveToFolder(dialogs_, host_.CommandWindow(), currentPath_, true);
}

void FileCommands::CopyEntryToFolder()
{
    if (list_.current >= list_.Count() || !dialogs_.pickFolder) {
        return;
    }
    // The entry's name comes from the archive: only a plain file name becomes the target's.
    const std::wstring name = FileNamePart(list_.DisplayName(list_.current));
    arch::EntryBytes bytes;
    if (!IsPlainFileName(name) || !host_.ExtractShownEntry(bytes) || !bytes) {
        ShowError(kOperationFailedText);
        return;
    }
    std::wstring folder;
    if (!dialogs_.pickFolder(host_.CommandWindow(), folder)) {
        return;
    }
    if (!WriteNewFile(JoinPath(folder, name), *bytes)) {
        ShowError(kOperationFailedText);
    }
}

void FileCommands::CopyToClipboard()
{
    CopyBitmapToClipboard(host_.CommandWindow(), image_.Dib());
}

void FileCommands::PasteFromClipboard()
{
    const std::wstring target = PasteTarget(list_.archive ? list_.ContainerPath() : currentPath_);
    switch (SaveClipboardBitmapAsPng(host_.CommandWindow(), target)) {
    case ClipboardPaste::NothingToPaste:
        return;
    case ClipboardPaste::SaveFailed:
        ShowError(kSaveImageFailedText);
        return;
    case ClipboardPaste::Saved:
        host_.ForgetFile(target);  // a picture pasted before under this name may still be cached
        host_.OpenFile(target);
        return;
    }
}

void FileCommands::OpenFileLocation()
{
    const std::wstring path = list_.archive ? list_.ContainerPath() : currentPath_;
    if (!path.empty()) {
        ShowInFolder(host_.CommandWindow(), path);
    }
}

void FileCommands::OpenWith()
{
    if (!CurrentFileExists()) {
        return;
    }
    if (!ShowOpenWith(host_.CommandWindow(), currentPath_)) {
        ShowErrorBox(dialogs_, host_.CommandWindow(), GetLocalizedString(kOpenWithFailed));
    }
}

}  // namespace lorva
