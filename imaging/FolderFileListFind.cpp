// The system's folder search behind FolderFileList: FindFirstFileExW with the basic information level
// (no short names) and large fetches, one entry at a time to the visitor.
#include "imaging/FolderFileList.h"

#include <windows.h>

namespace lorva {

namespace {

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            FindClose(handle_);
        }
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

void EnumerateFolderEntries(const std::wstring& pattern, const FolderEntryVisitor& visit) {
    if (pattern.empty() || !visit) {
        return;
    }
    WIN32_FIND_DATAW data{};
    FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH));
    if (!find.valid()) {
        return;
    }
    do {
        data.cFileName[MAX_PATH - 1] = L'\0';
        visit(data.cFileName, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
    } while (FindNextFileW(find.get(), &data));
}

}  // namespace lorva
