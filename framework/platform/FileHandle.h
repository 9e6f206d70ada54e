// lorva::FileHandle: the scoped owner of a file handle from CreateFileW, closed when the owner goes
// (or earlier by Close, when the file must be deleted or moved while the scope lasts). Holds
// INVALID_HANDLE_VALUE, which CreateFileW returns on failure, when it owns nothing.
#pragma once

#include <windows.h>

namespace lorva {

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    void Close()
    {
        if (Valid()) {
            CloseHandle(handle_);
        }
        handle_ = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE handle_;
};

}  // namespace lorva
