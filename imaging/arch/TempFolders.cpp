/*
 * Creates, deletes and sweeps the temporary folders that hold extracted entries. A folder's name
 * carries the id of the process that made it, and the sweep reads that id back to decide whether
 * the owner is still running. Deletion walks the tree itself and removes links without entering
 * them, so nothing outside the tree is emptied. Failed deletions are not reported, and what could
 * not be removed stays on disk.
 */
#include "imaging/arch/TempFolders.h"

#include <atomic>

#include "framework/platform/TempPath.h"
#include "framework/text/CaseInsensitive.h"
#include "framework/vesk/FileNameFind.h"
#include "framework/vesk/WideFormat.h"

namespace lorva::arch {

namespace {

// Counts the view folders of this process; the first one made is number 1.
std::atomic<uint64_t> g_viewFolderCounter{0};

constexpr wchar_t kViewPrefix[] = L"view_";
// Must equal the length of kViewPrefix; MakeViewFolder and the sweep pattern spell out the same
// prefix and have to change with it.
constexpr int kViewPrefixLength = 5;

bool IsDotsName(const wchar_t* name)
{
    return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

bool IsLink(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Calls `visit` for each entry that matches `pattern` ("." and ".." left out).
template <class Visit>
void ForEachEntry(const std::wstring& pattern, Visit visit)
{
    FileNameFind find;
    bool more = find.FindFile(pattern.c_str());
    if (!more) {
        return;
    }
    while (more) {
        more = find.FindNextFile();
        // The current entry is visited even when FindNextFile has just returned false, as that
        // result only tells whether another one follows.
        const WIN32_FIND_DATAW* entry = find.GetCurrentEntry();
        if (entry != nullptr && !IsDotsName(entry->cFileName)) {
            visit(*entry);
        }
    }
}

} // namespace

std::wstring LorvaTempFolder()
{
    std::wstring base = UserTempFolder();
    if (base.empty()) {
        return base;
    }
    base += L"Lorva";
    CreateDirectoryW(base.c_str(), nullptr);  // an existing folder is fine
    return base;
}

std::wstring MakeViewFolder(const std::wstring& base)
{
    // The counter keeps names apart within the process and the process id between running ones, as
    // in "view_1234_1".
    const unsigned long long serial = ++g_viewFolderCounter;
    wchar_t name[64];
    Vesk::FormatW(name, L"\\view_%lu_%llu", static_cast<unsigned long>(GetCurrentProcessId()), serial);
    std::wstring folder = base + name;
    CreateDirectoryW(folder.c_str(), nullptr);  // errors ignored: creating the file reports them
    return folder;
}

void DeleteFolderTree(const std::wstring& folder)
{
    if (folder.empty()) {
        return;
    }
    const DWORD rootAttributes = GetFileAttributesW(folder.c_str());
    if (rootAttributes != INVALID_FILE_ATTRIBUTES && IsLink(rootAttributes)) {
        RemoveDirectoryW(folder.c_str());  // a link in our place: unlink it, never empty its target
        return;
    }
    std::wstring prefix = folder;
    if (prefix.back() != L'\\' && prefix.back() != L'/') {
        prefix.push_back(L'\\');
    }
    ForEachEntry(prefix + L"*", [&](const WIN32_FIND_DATAW& entry) {
        const std::wstring child = prefix + entry.cFileName;
        const bool directory = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        // Tested before the directory case, because a junction is also a directory and recursing
        // into it would delete its target's files.
        if (IsLink(entry.dwFileAttributes)) {
            if (directory) {
                RemoveDirectoryW(child.c_str());
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } else if (directory) {
            DeleteFolderTree(child);
        } else {
            // DeleteFileW fails on a read-only file, so the attributes are reset first.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(child.c_str());
        }
    });
    // Comes last because RemoveDirectoryW only removes an empty folder.
    RemoveDirectoryW(folder.c_str());
}

// Gives 1234 for "view_1234_2", and 0 when the prefix or the digits are missing or the number does
// not fit 32 bits.
uint32_t ParseViewFolderPid(const wchar_t* name)
{
    if (name == nullptr || lstrlenW(name) < kViewPrefixLength ||
        !EqualsIgnoringCase(std::wstring_view(name, kViewPrefixLength), kViewPrefix)) {
        return 0;
    }
    uint64_t pid = 0;
    for (const wchar_t* p = name + kViewPrefixLength; *p >= L'0' && *p <= L'9'; ++p) {
        pid = pid * 10 + static_cast<uint64_t>(*p - L'0');
        // Checked after each digit, so the 64-bit value cannot overflow: 4294967295 passes and
        // 4294967296 gives 0.
        if (pid > 0xFFFFFFFFull) {
            return 0;
        }
    }
    return static_cast<uint32_t>(pid);
}

bool IsProcessRunning(uint32_t pid)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr) {
        return false;
    }
    DWORD code = 0;
    // Opening the process is not proof that it runs, since an ended process can still be opened
    // while someone holds a handle to it.
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

void SweepStaleViewFolders(const std::wstring& base, const std::function<bool(uint32_t pid)>& running)
{
    if (base.empty()) {
        return;
    }
    const uint32_t self = GetCurrentProcessId();
    ForEachEntry(base + L"\\view_*", [&](const WIN32_FIND_DATAW& entry) {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return;
        }
        const uint32_t pid = ParseViewFolderPid(entry.cFileName);
        // Skips names without an id, this process's own folders and those of running processes.
        // With an empty `running`, every other id counts as ended.
        if (pid == 0 || pid == self || (running && running(pid))) {
            return;
        }
        DeleteFolderTree(base + L"\\" + entry.cFileName);
    });
}

} // namespace lorva::arch
