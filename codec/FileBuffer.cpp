#include "codec/FileBuffer.h"

#include <windows.h>

namespace ImgCodec {

namespace {
struct FileHandle {
    HANDLE h;
    ~FileHandle()
    {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
}  // namespace

std::vector<uint8_t> ReadFileToBuffer(const wchar_t* path)
{
    std::vector<uint8_t> bytes;
    if (!path || !*path) {
        return bytes;
    }
    FileHandle file{CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr)};
    if (file.h == INVALID_HANDLE_VALUE) {
        return bytes;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.h, &size) || size.QuadPart < 0 || size.QuadPart >= 0xFFFFFFFFll) {
        return bytes;
    }
    try {
        bytes.resize(static_cast<size_t>(size.QuadPart));
    } catch (...) {
        return {};
    }
    DWORD read = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())) {
        return {};
    }
    return bytes;
}

}  // namespace ImgCodec
