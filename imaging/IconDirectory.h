// Reading an icon file's directory to find its largest PNG-compressed picture. No Windows headers:
// the bytes are outside input, and every offset and size is checked against the length in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lorva {

struct IconPngEntry {
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t width = 0;   // 1..256
    uint32_t height = 0;
};

// The directory entry with PNG data and the largest width × height (the first of equal ones);
// false when the header is not an icon's or no entry qualifies.
bool FindLargestIconPngEntry(const uint8_t* data, size_t length, IconPngEntry& entry);

} // namespace lorva
