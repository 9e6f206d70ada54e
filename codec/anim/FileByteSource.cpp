#include "codec/anim/FileByteSource.h"

#include "codec/anim/AnimDecoder.h"

namespace Anim
{
FileByteSource::~FileByteSource()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
}

std::unique_ptr<FileByteSource> FileByteSource::Open(const wchar_t* path)
{
    std::unique_ptr<FileByteSource> source(new (std::nothrow) FileByteSource());
    if (!source)
        return nullptr;
    source->m_file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (source->m_file == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(source->m_file, &size) || size.QuadPart < 0)
        return nullptr;
    source->m_size = uint64_t(size.QuadPart);
    source->m_buffer.reset(new (std::nothrow) uint8_t[kReadBufferBytes]);
    if (!source->m_buffer)
        return nullptr;
    return source;
}

bool FileByteSource::Refill()
{
    if (m_closed)
        return false;
    // Move the unread bytes to the start of the buffer.
    const size_t unread = m_writeIndex - m_readIndex;
    if (unread && m_readIndex)
        memmove(m_buffer.get(), m_buffer.get() + m_readIndex, unread);
    m_bufferStart += m_readIndex;
    m_readIndex = 0;
    m_writeIndex = unread;
    if (m_writeIndex == kReadBufferBytes)
        return false;
    DWORD got = 0;
    if (!ReadFile(m_file, m_buffer.get() + m_writeIndex, DWORD(kReadBufferBytes - m_writeIndex), &got, nullptr) ||
        got == 0)
    {
        m_closed = true;
        return false;
    }
    m_writeIndex += got;
    return true;
}

size_t FileByteSource::Read(void* dst, size_t count)
{
    auto* out = static_cast<uint8_t*>(dst);
    size_t done = 0;
    while (done < count)
    {
        if (m_readIndex == m_writeIndex && !Refill())
            break;
        size_t n = m_writeIndex - m_readIndex;
        if (n > count - done)
            n = count - done;
        memcpy(out + done, m_buffer.get() + m_readIndex, n);
        m_readIndex += n;
        done += n;
    }
    return done;
}

bool FileByteSource::Seek(uint64_t position)
{
    if (position > m_size)
        return false;
    if (position >= m_bufferStart && position <= m_bufferStart + m_writeIndex)
    {
        m_readIndex = size_t(position - m_bufferStart);
        return true;
    }
    LARGE_INTEGER to;
    to.QuadPart = LONGLONG(position);
    if (!SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN))
        return false;
    m_bufferStart = position;
    m_readIndex = 0;
    m_writeIndex = 0;
    m_closed = position >= m_size;
    return true;
}
} // namespace Anim
