// Spill folders of nested tars and their clean-up.
#include "archive/TempDirs.h"

#include "framework/vesk/WideFormat.h"

namespace lorva::arch {

namespace {

volatile LONG64 g_spillCounter = 0;

bool EndsWithSeparator(const wchar_t* text)
{
    const int length = lstrlenW(text);
    return length > 0 && (text[length - 1] == L'\\' || text[length - 1] == L'/');
}

} // namespace

CRefString GetTempBaseFolder()
{
    wchar_t temp[260] = {};
    const DWORD length = GetTempPathW(260, temp);
    CRefString base;
    if (length < 1 || length > 259) {
        return base;
    }
    base = temp;
    if (!EndsWithSeparator(temp)) {
        base.Append(1, L"\\");
    }
    base.Append(5, L"Lorva");
    return base;
}

CRefString CreateSpillTempDir()
{
    CRefString base = GetTempBaseFolder();
    CRefString folder;
    if (base.IsEmpty()) {
        return folder;
    }
    CreateDirectoryW(base, nullptr);
    const unsigned long long serial = static_cast<unsigned long long>(InterlockedIncrement64(&g_spillCounter));
    CRefString name;
    if (!name.Format(L"\\arch_%lu_%llu", static_cast<unsigned long>(GetCurrentProcessId()), serial)) {
        return folder;
    }
    folder = base;
    folder.Append(name);
    if (CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
        return folder;
    }
    folder.Empty();
    return folder;
}

uint32_t ParseSpillFolderPid(const wchar_t* name)
{
    if (name == nullptr || CompareStringOrdinal(name, 5, L"arch_", 5, TRUE) != CSTR_EQUAL) {
        return 0;
    }
    uint64_t pid = 0;
    for (const wchar_t* p = name + 5; *p >= L'0' && *p <= L'9'; ++p) {
        pid = pid * 10 + static_cast<uint64_t>(*p - L'0');
        if (pid > 0xFFFFFFFFull) {
            return 0;
        }
    }
    return static_cast<uint32_t>(pid);
}

void SweepStaleTempDirs()
{
    CRefString base = GetTempBaseFolder();
    if (base.IsEmpty()) {
        return;
    }
    CRefString pattern = base;
    pattern.Append(7, L"\\arch_*");
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) {
        return;
    }
    const DWORD self = GetCurrentProcessId();
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            continue;
        }
        const uint32_t pid = ParseSpillFolderPid(found.cFileName);
        if (pid == 0 || pid == self) {
            continue;
        }
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (process != nullptr) {
            DWORD code = 0;
            const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
            CloseHandle(process);
            if (running) {
                continue;
            }
        }
        CRefString folder = base;
        folder.Append(1, L"\\");
        folder.Append(lstrlenW(found.cFileName), found.cFileName);
        DeleteDirectoryTree(folder);
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

void DeleteDirectoryTree(const wchar_t* folder)
{
    if (folder == nullptr || folder[0] == 0) {
        return;
    }
    CRefString prefix = folder;
    if (!EndsWithSeparator(folder)) {
        prefix.Append(1, L"\\");
    }
    CRefString pattern = prefix;
    pattern.Append(1, L"*");
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (lstrcmpW(found.cFileName, L".") == 0 || lstrcmpW(found.cFileName, L"..") == 0) {
                continue;
            }
            CRefString child = prefix;
            child.Append(lstrlenW(found.cFileName), found.cFileName);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                RemoveDirectoryW(child); // a link: remove the link, never what it points at
            } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                DeleteDirectoryTree(child);
            } else {
                SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child);
            }
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    RemoveDirectoryW(folder);
}

} // namespace lorva::arch
