// The 32-byte B, G, R, A image record that crosses the screen tools' boundaries (straight alpha).
#pragma once

#include <cstdint>

struct ImageDescriptor {
    uint32_t size;        // at least 32
    uint32_t width;
    uint32_t height;
    uint32_t stride;      // at least 4 × width
    const uint8_t* pixels;
    uint64_t byteCount;   // at least height × stride
};
static_assert(sizeof(ImageDescriptor) == 32);
