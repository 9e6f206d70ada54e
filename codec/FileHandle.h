// The library's one owner of a kernel file handle (or of a mapping of a file): every file the
// library reads or writes itself is opened, read, written, sought and closed through it.
#pragma once
#include <windows.h>

#include <cstdint>

namespace ImgCodec {

class FileHandle {
public:
    FileHandle() = default;
    // Takes over a handle; INVALID_HANDLE_VALUE and null both mean none.
    explicit FileHandle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    FileHandle(FileHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Reset(); }

    // An existing file opened for reading; `share` and `flags` as CreateFileW takes them.
    static FileHandle OpenForReading(const wchar_t* path, DWORD share, DWORD flags);
    // A file created, or truncated when it exists, for writing; others may read it meanwhile.
    static FileHandle CreateForWriting(const wchar_t* path);

    explicit operator bool() const { return handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    void Reset();

    // The file's size; false when it cannot be had.
    bool Size(uint64_t* size) const;
    // Up to `count` bytes from the file position; false on a failed read. *got is 0 at the end.
    bool Read(void* buffer, DWORD count, DWORD* got) const;
    // All `count` bytes at the file position; false on a failed or short write.
    bool Write(const void* data, DWORD count) const;
    // Moves the file position as SetFilePointerEx does (FILE_BEGIN or FILE_CURRENT).
    bool Seek(int64_t distance, DWORD method) const;

private:
    HANDLE handle_ = nullptr;
};

}  // namespace ImgCodec
