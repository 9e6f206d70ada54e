/*
 * Gives a test its own folder and the means to fill and inspect it. The constructor picks a name
 * and creates the folder, MakeFile and PathOf build paths inside it, and the destructor removes
 * the whole tree. The free functions work on any path and need no TempFolder.
 */
#include "support/TempFolder.h"

#include <windows.h>

#include <shellapi.h>

#include <atomic>

namespace lorva::test {

namespace {
std::atomic<unsigned> g_counter{0};
}

TempFolder::TempFolder()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    for (;;) {
        // GetTempPathW ends its result with a backslash, so the name follows directly. The process
        // id separates test programs running at once, the counter separates folders made within
        // one.
        path_ = std::wstring(temp) + L"lorva-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++g_counter);
        if (CreateDirectoryW(path_.c_str(), nullptr)) {
            break;
        }
        // Only a name already taken is worth another try, and the raised counter makes the next
        // one differ. Other errors, such as a missing parent, would come back under any name.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            break;
        }
    }
}

TempFolder::~TempFolder()
{
    // SHFileOperation wants a double-NUL-terminated list.
    std::wstring from = path_;
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op = {};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

std::vector<std::wstring> FolderListing(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data{};
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
    // A folder that cannot be listed gives the same empty result as an empty one.
    if (find == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") {
            names.push_back(name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return names;
}

std::wstring TempFolder::MakeFile(const std::wstring& name, const std::string& bytes) const
{
    const std::wstring path = PathOf(name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    return path;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        // At most 16 MiB per call, so 20 MiB go out as 16 and 4. The minimum is taken before the
        // cast, which keeps sizes beyond 32 bits from being cut. Empty input skips the loop and
        // counts as written.
        const DWORD chunk = static_cast<DWORD>(bytes.size() - done < (1u << 24) ? bytes.size() - done : (1u << 24));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            break;
        }
        done += written;
    }
    CloseHandle(file);
    return done == bytes.size();
}

std::string ReadFileBytes(const std::wstring& path)
{
    // Sharing everything lets a test read a file that another process still holds open for
    // writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::string();
    }
    std::string bytes;
    char chunk[65536];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &read, nullptr) && read != 0) {
        bytes.append(chunk, read);
    }
    CloseHandle(file);
    return bytes;
}

} // namespace lorva::test
