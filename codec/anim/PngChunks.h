// PNG chunk framing for the animated-PNG reader: chunk heads, big-endian fields, the frame control
// record. Platform-free.
#pragma once
#include <cstdint>

#include "codec/anim/ByteSource.h"

namespace Anim
{
inline constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF; // the format's own bound

constexpr uint32_t ChunkType(const char (&name)[5])
{
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) |
           (uint32_t(uint8_t(name[2])) << 8) | uint32_t(uint8_t(name[3]));
}

inline uint32_t ReadBe32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline uint16_t ReadBe16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
inline void WriteBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

struct ChunkHead
{
    uint64_t offset = 0; // of the length field
    uint32_t length = 0;
    uint32_t type = 0;
};

// Reads a chunk's 8-byte head at the source's position. False when the head, or the chunk's data and
// CRC, would lie past the end of the source, or the length exceeds the format's bound.
bool ReadChunkHead(ByteSource& source, ChunkHead* out);

enum : uint8_t
{
    kDisposeNone = 0,
    kDisposeBackground = 1,
    kDisposePrevious = 2,
};
enum : uint8_t
{
    kBlendSource = 0,
    kBlendOver = 1,
};

struct FrameControl
{
    uint32_t sequence = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    uint16_t delayNum = 0;
    uint16_t delayDen = 0;
    uint8_t dispose = 0;
    uint8_t blend = 0;
};

// Parses the 26 bytes of a frame control chunk and checks it against the canvas: a nonzero frame
// inside the canvas, known dispose and blend operations.
bool ParseFrameControl(const uint8_t* data, uint32_t canvasWidth, uint32_t canvasHeight, FrameControl* out);

// Display time in milliseconds (a zero denominator means hundredths of a second), truncated.
int32_t FrameDelayMs(uint16_t num, uint16_t den);
} // namespace Anim
