// The system's dialogs behind the SystemDialogs record (see SystemDialogs.h): each entry fills the
// system's request record from ours and shows the dialog, modal to the owner.
#include "viewer/systemdialogs/SystemDialogs.h"

#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>

#include "framework/platform/ComPtr.h"
#include "framework/platform/TaskMemory.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {
namespace {

constexpr std::size_t kChooseDestinationFolder = 282;
// CLSID_FileOpenDialog, declared here so that no GUID library is needed for it.
constexpr CLSID kFileOpenDialogClass = {0xdc1c5a9c, 0xe88a, 0x4dde, {0xa5, 0xa1, 0x60, 0xf8, 0x2a, 0x20, 0xae, 0xf7}};

// The OPENFILENAMEW of a request, over a buffer that the dialog writes the chosen path into.
struct FileDialogCall {
    // `info` keeps raw pointers into this object's two strings and into the request's default
    // extension, so the request must outlive the call and the object must stay where it was built.
    FileDialogCall(HWND owner, const FileDialogRequest& request)
        : filterText(BuildFilterText(request.filters)), buffer(std::max<std::size_t>(request.bufferLength, 1), L'\0')
    {
        // copy() adds no terminator; the buffer is prefilled with NULs and its last unit is left
        // alone, so a longer name is cut and still ends properly. A requested length of 0 becomes
        // 1 and holds just the NUL.
        request.fileName.copy(buffer.data(), buffer.size() - 1);
        info.lStructSize = sizeof(info);
        info.hwndOwner = owner;
        info.lpstrFilter = request.filters.empty() ? nullptr : filterText.c_str();
        info.nFilterIndex = static_cast<DWORD>(request.filterIndex);
        info.lpstrFile = buffer.data();
        info.nMaxFile = static_cast<DWORD>(buffer.size());
        info.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
        info.Flags = request.flags;
    }

    // Reading through c_str() ends the text at the first NUL instead of returning the whole
    // fixed-length buffer.
    std::wstring Chosen() const { return std::wstring(buffer.c_str()); }

    std::wstring filterText;
    std::wstring buffer;
    OPENFILENAMEW info = {};
};

bool OpenFile(HWND owner, const FileDialogRequest& request, std::wstring& path)
{
    FileDialogCall call(owner, request);
    // Zero means cancelled or failed alike; `path` is then left as it was.
    if (!GetOpenFileNameW(&call.info)) {
        return false;
    }
    path = call.Chosen();
    return !path.empty();
}

bool SaveFile(HWND owner, const FileDialogRequest& request, std::wstring& path)
{
    FileDialogCall call(owner, request);
    if (!GetSaveFileNameW(&call.info)) {
        return false;
    }
    path = call.Chosen();
    return !path.empty();
}

bool BrowseForFolder(HWND owner, const std::wstring& title, std::wstring& path)
{
    wchar_t displayName[MAX_PATH] = {};
    BROWSEINFOW info = {};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    // The new dialog style needs COM initialised on the calling thread.
    info.ulFlags = BIF_NEWDIALOGSTYLE | BIF_RETURNONLYFSDIRS;
    // The shell allocates the item list and leaves freeing it to the caller, hence the owning
    // holder.
    const TaskMemory<ITEMIDLIST> chosen(SHBrowseForFolderW(&info));
    if (!chosen) {
        return false;
    }
    wchar_t folder[MAX_PATH] = {};
    // The conversion fails for items without a file system path. The result goes through a local
    // buffer so that `path` changes only on success.
    if (!SHGetPathFromIDListW(chosen.Get(), folder) || folder[0] == L'\0') {
        return false;
    }
    path = folder;
    return true;
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

}  // namespace

SystemDialogs SystemDialogsOfThePlatform()
{
    SystemDialogs dialogs;
    dialogs.openFile = OpenFile;
    dialogs.saveFile = SaveFile;
    dialogs.pickFolder = PickFolder;
    dialogs.browseForFolder = BrowseForFolder;
    dialogs.messageBox = ShowMessageBox;
    return dialogs;
}

// Builds the double-NUL-terminated list of pairs the common dialogs expect: text "Images" with
// pattern "*.png" becomes Images, NUL, *.png, NUL, NUL. The NULs are appended as single characters
// because appending a literal would stop at its first NUL. The pairs keep their order, which the
// filter index counts from 1.
std::wstring BuildFilterText(const std::vector<FileFilter>& filters)
{
    std::wstring text;
    for (const FileFilter& filter : filters) {
        text += filter.text;
        text += L'\0';
        text += filter.pattern;
        text += L'\0';
    }
    text += L'\0';
    return text;
}

// Runs the shell's file-open dialog in folder mode on a thread where COM is initialised; without
// that the creation fails and the answer is false. Each step returns early on failure, and `path`
// is written only at the end.
bool PickFolder(HWND owner, std::wstring& path)
{
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(CoCreateInstance(kFileOpenDialogClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IFileOpenDialog),
                                reinterpret_cast<void**>(dialog.Put()))) ||
        !dialog) {
        return false;
    }
    FILEOPENDIALOGOPTIONS options = 0;
    // The new flags are added to the dialog's own defaults, which a plain SetOptions would
    // discard. This has to happen before Show, or the user would be choosing files.
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST))) {
        return false;
    }
    // The result is ignored because a missing title does not stop the choice.
    dialog->SetTitle(GetLocalizedString(kChooseDestinationFolder).c_str());
    if (FAILED(dialog->Show(owner))) {
        return false;  // cancelled, or the dialog could not show
    }
    ComPtr<IShellItem> item;
    if (FAILED(dialog->GetResult(item.Put())) || !item) {
        return false;
    }
    // GetDisplayName allocates the string with the COM task allocator and the caller must free it,
    // so it is copied into `path` before the holder goes out of scope.
    TaskMemory<wchar_t> folder;
    if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, folder.Put())) || !folder || folder.Get()[0] == L'\0') {
        return false;
    }
    path = folder.Get();
    return true;
}

}  // namespace lorva
