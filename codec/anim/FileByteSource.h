// File mode of the animation decoders: the open file read through one fixed 512 KiB refill buffer, so
// memory use does not grow with the file's length. The file stays open until the source is destroyed.
#pragma once
#include <memory>

#include "codec/FileHandle.h"
#include "codec/anim/ByteSource.h"

namespace Anim
{
class FileByteSource final : public ByteSource
{
public:
    // Opens for reading with read and delete sharing; null when the file cannot be opened.
    static std::unique_ptr<FileByteSource> Open(const wchar_t* path);

    size_t Read(void* dst, size_t count) override;
    bool Seek(uint64_t position) override;
    uint64_t Position() const override { return m_bufferStart + m_readIndex; }
    uint64_t Size() const override { return m_size; }

private:
    FileByteSource() = default;
    bool Refill();

    ImgCodec::FileHandle m_file;
    uint64_t m_size = 0;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint64_t m_bufferStart = 0; // file position of m_buffer[0]
    size_t m_readIndex = 0;
    size_t m_writeIndex = 0;
    bool m_closed = false; // no more data will come
};
} // namespace Anim
