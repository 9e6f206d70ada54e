/*
 * Hashes each UTF-16 unit as two bytes, XOR before multiply, in unsigned 64-bit arithmetic that
 * wraps; a 32-bit size_t keeps only the low half.
 */
#include "imaging/WideTextHash.h"

#include <cstdint>

namespace lorva {

size_t WideTextHash::operator()(const std::wstring& text) const noexcept
{
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t unit : text) {
        const auto value = static_cast<uint16_t>(unit);
        for (uint16_t byte : {static_cast<uint16_t>(value & 0xFF), static_cast<uint16_t>(value >> 8)}) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    return static_cast<size_t>(hash);
}

}  // namespace lorva
