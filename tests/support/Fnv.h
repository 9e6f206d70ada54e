// The tests' one 64-bit FNV-1a hash: the pixel tables record what a decode or a display bitmap holds as
// one hash of its size, format and bytes, so that any change in them shows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lorva::test {

class Fnv {
public:
    void Add(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 0x100000001B3ull;
        }
    }
    // The bytes of a plain value (a size, a flag, a hash).
    template <class T>
    void Add(const T& value)
    {
        Add(&value, sizeof value);
    }
    uint64_t Value() const { return hash_; }

private:
    uint64_t hash_ = 0xCBF29CE484222325ull;
};

}  // namespace lorva::test
