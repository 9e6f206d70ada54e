/*
 * Serves sequential reads from one fixed buffer that Refill tops up. Bytes between m_readIndex and
 * m_writeIndex are unread, and m_bufferStart ties the buffer to its place in the file. Read drains
 * the buffer and calls Refill when it is empty; Seek moves the read index when the target is
 * buffered and otherwise empties the buffer and moves the file.
 */
#include "codec/anim/FileByteSource.h"

#include "codec/anim/AnimDecoder.h"

namespace Anim
{
std::unique_ptr<FileByteSource> FileByteSource::Open(const wchar_t* path)
{
    std::unique_ptr<FileByteSource> source(new (std::nothrow) FileByteSource());
    if (!source)
        return nullptr;
    source->m_file = ImgCodec::FileHandle::OpenForReading(path, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                          FILE_FLAG_SEQUENTIAL_SCAN);
    if (!source->m_file || !source->m_file.Size(&source->m_size))
        return nullptr;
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
    // The two ranges can overlap, so this has to be memmove; with nothing unread, resetting the
    // indices is enough.
    if (unread && m_readIndex)
        memmove(m_buffer.get(), m_buffer.get() + m_readIndex, unread);
    m_bufferStart += m_readIndex;
    m_readIndex = 0;
    m_writeIndex = unread;
    // A full buffer leaves no room, and a zero-byte read would be mistaken for the end of the
    // data.
    if (m_writeIndex == kReadBufferBytes)
        return false;
    DWORD got = 0;
    if (!m_file.Read(m_buffer.get() + m_writeIndex, DWORD(kReadBufferBytes - m_writeIndex), &got) || got == 0)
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
    // The buffered end counts as inside: the buffer is then empty and the next refill continues
    // from there.
    if (position >= m_bufferStart && position <= m_bufferStart + m_writeIndex)
    {
        m_readIndex = size_t(position - m_bufferStart);
        return true;
    }
    if (!m_file.Seek(int64_t(position), FILE_BEGIN))
        return false;
    m_bufferStart = position;
    m_readIndex = 0;
    m_writeIndex = 0;
    m_closed = position >= m_size;
    return true;
}
} // namespace Anim
