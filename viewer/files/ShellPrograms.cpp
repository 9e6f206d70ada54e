// Explorer and Open With (see ShellPrograms.h).
#include "viewer/files/ShellPrograms.h"

#include <shellapi.h>
#include <shlobj.h>

namespace lorva {
namespace {

using FolderQuery = UINT(WINAPI*)(LPWSTR buffer, UINT size);

std::wstring ProgramIn(FolderQuery query, const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = query(folder, MAX_PATH);
    // The query returns 0 on failure and the needed size when the buffer is too short. Both give
    // an empty path, which ShowInFolder and ShowOpenWith test before they start anything.
    if (length == 0 || length >= MAX_PATH) {
        return std::wstring();
    }
    std::wstring path(folder, length);
    // A root such as "C:\" already ends in the separator; other folders come without one.
    if (path.back() != L'\\') {
        path += L'\\';
    }
    return path + name;
}

}  // namespace

std::wstring WindowsFolderProgram(const wchar_t* name)
{
    // The shared Windows folder, also for a user of a terminal server (whose GetWindowsDirectoryW is
    // a folder of their own).
    return ProgramIn(GetSystemWindowsDirectoryW, name);
}

std::wstring SystemFolderProgram(const wchar_t* name)
{
    return ProgramIn(GetSystemDirectoryW, name);
}

std::wstring SelectInFolderParameters(const std::wstring& path)
{
    // The quotes keep a path with spaces or commas in one piece; a Windows file name cannot
    // contain a quote itself.
    return L"/select,\"" + path + L"\"";
}

std::wstring OpenAsParameters(const std::wstring& path)
{
    // rundll32 passes everything after the entry point's name on as one string, so the path needs
    // no quotes even when it has spaces.
    return L"shell32.dll,OpenAs_RunDLL " + path;
}

void ShowInFolder(HWND owner, const std::wstring& path)
{
    const std::wstring explorer = WindowsFolderProgram(L"explorer.exe");
    if (explorer.empty()) {
        return;
    }
    ShellExecuteW(owner, L"open", explorer.c_str(), SelectInFolderParameters(path).c_str(), nullptr, SW_SHOWNORMAL);
}

bool ShowOpenWith(HWND owner, const std::wstring& path)
{
    OPENASINFO info = {};
    info.pcszFile = path.c_str();
    info.pcszClass = nullptr;
    info.oaifInFlags = OAIF_EXEC | OAIF_ALLOW_REGISTRATION;
    const HRESULT result = SHOpenWithDialog(owner, &info);
    // A cancel counts as handled; otherwise the fallback would show a second chooser right after
    // the user closed the first.
    if (SUCCEEDED(result) || result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
        return true;
    }
    const std::wstring rundll = SystemFolderProgram(L"rundll32.exe");
    if (rundll.empty()) {
        return false;
    }
    const auto started = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", rundll.c_str(), OpenAsParameters(path).c_str(), nullptr, SW_SHOWNORMAL));
    // ShellExecuteW reports success as a value above 32. That tells only that rundll32 started,
    // not that the user chose a program.
    return started > 32;
}

}  // namespace lorva
