// Spill folders of nested tars and their clean-up.
#include "archive/TempDirs.h"

#include "framework/vesk/FileNameFind.h"
#include "framework/vesk/WideFormat.h"

namespace lorva::arch {

namespace {

// Shared by all threads and raised with an interlocked call, so spills in one process get
// different folder names.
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
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too small, so only
    // 1 to 259 means that temp holds a path.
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
    // The result is ignored because the folder usually exists already; a real failure shows up
    // when the subfolder is created.
    CreateDirectoryW(base, nullptr);
    const unsigned long long serial = static_cast<unsigned long long>(InterlockedIncrement64(&g_spillCounter));
    CRefString name;
    if (!name.Format(L"\\arch_%lu_%llu", static_cast<unsigned long>(GetCurrentProcessId()), serial)) {
        return folder;
    }
    folder = base;
    folder.Append(name);
    // A folder of the same name, left by an earlier process with the same id, is reused.
    if (CreateDirectoryW(folder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) {
        return folder;
    }
    folder.Empty();
    return folder;
}

// Reads digits up to the first other character, ignoring case in the prefix: "arch_4120_3" gives
// 4120. A number above 32 bits gives 0, which the sweep skips.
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
    const DWORD self = GetCurrentProcessId();
    FileNameFind find;
    bool more = find.FindFile(pattern);
    while (more) {
        // Advancing at the top of the loop lets every continue below move on to the next entry.
        more = find.FindNextFile();
        const wchar_t* name = find.GetFileName();
        if (name == nullptr || !find.MatchesMask(FILE_ATTRIBUTE_DIRECTORY)) {
            continue;
        }
        const uint32_t pid = ParseSpillFolderPid(name);
        if (pid == 0 || pid == self) {
            continue;
        }
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
        if (process != nullptr) {
            DWORD code = 0;
            // A process that has ended can still be opened while someone holds a handle to it, so
            // the exit code decides. If its id now belongs to a new running process, the folder
            // stays for a later sweep.
            const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
            CloseHandle(process);
            if (running) {
                continue;
            }
        }
        CRefString folder = base;
        folder.Append(1, L"\\");
        folder.Append(lstrlenW(name), name);
        DeleteDirectoryTree(folder);
    }
}

void DeleteDirectoryTree(const wchar_t* folder)
{
    // An empty name would become the pattern "\*", and the loop would delete from the root of the
    // current drive.
    if (folder == nullptr || folder[0] == 0) {
        return;
    }
    CRefString prefix = folder;
    if (!EndsWithSeparator(folder)) {
        prefix.Append(1, L"\\");
    }
    CRefString pattern = prefix;
    pattern.Append(1, L"*");
    {
        FileNameFind find;
        bool more = find.FindFile(pattern);
        while (more) {
            more = find.FindNextFile();
            const wchar_t* name = find.GetFileName();
            if (name == nullptr || find.IsDots()) {
                continue;
            }
            CRefString child = prefix;
            child.Append(lstrlenW(name), name);
            const bool directory = find.MatchesMask(FILE_ATTRIBUTE_DIRECTORY);
            if (directory && find.MatchesMask(FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveDirectoryW(child); // a link: remove the link, never what it points at
            } else if (directory) {
                DeleteDirectoryTree(child);
            } else {
                // DeleteFileW refuses read-only files, so the attributes are reset first. Failures
                // are ignored; whatever remains also keeps its parent folders, since
                // RemoveDirectoryW removes only empty ones.
                SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child);
            }
        }
    } // the search is closed before the folder itself goes
    RemoveDirectoryW(folder);
}

} // namespace lorva::arch
