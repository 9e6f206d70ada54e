// A sequential, seekable byte source for the animation decoders: a private copy of the bytes (memory
// mode) or a file read through a fixed refill buffer (file mode, FileByteSource.h). Platform-free.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Anim
{
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    // Copies up to `count` bytes; fewer only at the end of the data or on a read failure.
    virtual size_t Read(void* dst, size_t count) = 0;
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Position() const = 0;
    virtual uint64_t Size() const = 0;

    bool ReadExact(void* dst, size_t count) { return Read(dst, count) == count; }
    bool Skip(uint64_t count)
    {
        const uint64_t pos = Position();
        if (count > Size() - pos)
            return false;
        return Seek(pos + count);
    }
};

class MemoryByteSource final : public ByteSource
{
public:
    // Copies the bytes; false when memory runs out.
    bool Assign(const uint8_t* data, size_t size)
    {
        try
        {
            m_bytes.assign(data, data + size);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        m_position = 0;
        return true;
    }
    size_t Read(void* dst, size_t count) override
    {
        const uint64_t left = m_bytes.size() - m_position;
        const size_t n = count < left ? count : static_cast<size_t>(left);
        if (n)
            std::memcpy(dst, m_bytes.data() + m_position, n);
        m_position += n;
        return n;
    }
    bool Seek(uint64_t position) override
    {
        if (position > m_bytes.size())
            return false;
        m_position = position;
        return true;
    }
    uint64_t Position() const override { return m_position; }
    uint64_t Size() const override { return m_bytes.size(); }
    const uint8_t* Data() const { return m_bytes.data(); }

private:
    std::vector<uint8_t> m_bytes;
    uint64_t m_position = 0;
};
} // namespace Anim
