/*
 * Loads a file with a single read sized by its current length. Failures come back as an empty
 * vector, just as an empty file does.
 */
#include "codec/FileBuffer.h"

#include "codec/FileHandle.h"

namespace ImgCodec {

std::vector<uint8_t> ReadFileToBuffer(const wchar_t* path)
{
    std::vector<uint8_t> bytes;
    const FileHandle file = FileHandle::OpenForReading(path, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
    uint64_t size = 0;
    if (!file || !file.Size(&size) || size >= 0xFFFFFFFFull) {
        return bytes;
    }
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (...) {
        return {};
    }
    DWORD read = 0;
    // A file that became shorter after Size() gives a short read, which counts as failure.
    if (!bytes.empty() && (!file.Read(bytes.data(), static_cast<DWORD>(bytes.size()), &read) || read != bytes.size())) {
        return {};
    }
    return bytes;
}

}  // namespace ImgCodec
