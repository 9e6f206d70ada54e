/*
 * Scans an icon's directory, 16-byte entries after a 6-byte header, and reports where the largest
 * PNG picture lies, without decoding it.
 */
#include "imaging/IconDirectory.h"

#include <cstring>

namespace lorva {

namespace {

// Little-endian and read bytewise, so the position need not be aligned: bytes 00 01 give 256.
uint32_t ReadU16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t ReadU32(const uint8_t* p) { return ReadU16(p) | (ReadU16(p + 2) << 16); }

constexpr uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

} // namespace

bool FindLargestIconPngEntry(const uint8_t* data, size_t length, IconPngEntry& entry)
{
    entry = IconPngEntry{};
    if (!data || length <= 5)
        return false;
    const uint32_t reserved = ReadU16(data), type = ReadU16(data + 2), count = ReadU16(data + 4);
    if (reserved != 0 || type != 1 || count < 1)
        return false;
    const uint64_t total = length;
    uint64_t bestArea = 0;
    bool found = false;
    for (uint32_t i = 0; i < count; ++i) {
        // Entry 2 starts at 6 + 32 = 38. The first entry past the end stops the loop, as later
        // ones lie further out.
        const uint64_t at = 6ull + 16ull * i;
        if (at + 16 > total)
            break;
        const uint8_t* e = data + at;
        // One byte cannot hold 256, so the format writes it as 0.
        const uint32_t width = e[0] ? e[0] : 256;
        const uint32_t height = e[1] ? e[1] : 256;
        const uint64_t size = ReadU32(e + 8);
        const uint64_t offset = ReadU32(e + 12);
        // Offset and size are 32-bit values added in 64 bits: the sum cannot wrap.
        if (size == 0 || offset + size > total || size < 8)
            continue;
        if (std::memcmp(data + offset, kPngSignature, 8) != 0)
            continue;
        const uint64_t area = static_cast<uint64_t>(width) * height;
        // Equal areas keep the earlier entry.
        if (area <= bestArea)
            continue;
        bestArea = area;
        entry = IconPngEntry{offset, size, width, height};
        found = true;
    }
    return found;
}

} // namespace lorva
