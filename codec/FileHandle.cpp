/*
 * Wraps the Win32 file calls around one owned handle. Null stands for "no file", since the
 * constructor turns INVALID_HANDLE_VALUE into null, so a failed open yields an empty object that
 * the caller tests. The transfer methods also check for null and then report failure. Reads and
 * writes share the handle's file position, which Seek moves.
 */
#include "codec/FileHandle.h"

namespace ImgCodec {

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    // Without this test, moving an object onto itself would close its own handle.
    if (this != &other) {
        Reset();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

FileHandle FileHandle::OpenForReading(const wchar_t* path, DWORD share, DWORD flags)
{
    if (!path || !*path) {
        return FileHandle();
    }
    return FileHandle(CreateFileW(path, GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr));
}

FileHandle FileHandle::CreateForWriting(const wchar_t* path)
{
    if (!path || !*path) {
        return FileHandle();
    }
    return FileHandle(
        CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
}

void FileHandle::Reset()
{
    if (handle_) {
        CloseHandle(handle_);
        handle_ = nullptr;
    }
}

bool FileHandle::Size(uint64_t* size) const
{
    LARGE_INTEGER value{};
    if (!handle_ || !GetFileSizeEx(handle_, &value) || value.QuadPart < 0) {
        return false;
    }
    *size = static_cast<uint64_t>(value.QuadPart);
    return true;
}

bool FileHandle::Read(void* buffer, DWORD count, DWORD* got) const
{
    *got = 0;
    // ReadFile succeeds with zero bytes at the end of the file, so callers must look at *got as
    // well as the result.
    return handle_ && ReadFile(handle_, buffer, count, got, nullptr);
}

bool FileHandle::Write(const void* data, DWORD count) const
{
    DWORD written = 0;
    return handle_ && WriteFile(handle_, data, count, &written, nullptr) && written == count;
}

bool FileHandle::Seek(int64_t distance, DWORD method) const
{
    LARGE_INTEGER to;
    to.QuadPart = distance;
    return handle_ && SetFilePointerEx(handle_, to, nullptr, method);
}

}  // namespace ImgCodec
