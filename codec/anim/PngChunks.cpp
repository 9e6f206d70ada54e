/*
 * Decodes the big-endian fields of chunk heads and frame control records and refuses values that
 * reach past the source or the canvas.
 */
#include "codec/anim/PngChunks.h"

namespace Anim
{
bool ReadChunkHead(ByteSource& source, ChunkHead* out)
{
    uint8_t head[8];
    out->offset = source.Position();
    if (!source.ReadExact(head, 8))
        return false;
    out->length = ReadBe32(head);
    out->type = ReadBe32(head + 4);
    if (out->length > kMaxChunkLength)
        return false;
    // The 4 extra bytes are the CRC. On success the source stands at the chunk's first data byte.
    const uint64_t end = source.Position() + uint64_t(out->length) + 4;
    return end <= source.Size();
}

bool ParseFrameControl(const uint8_t* d, uint32_t canvasWidth, uint32_t canvasHeight, FrameControl* out)
{
    FrameControl f;
    f.sequence = ReadBe32(d);
    f.width = ReadBe32(d + 4);
    f.height = ReadBe32(d + 8);
    f.x = ReadBe32(d + 12);
    f.y = ReadBe32(d + 16);
    f.delayNum = ReadBe16(d + 20);
    f.delayDen = ReadBe16(d + 22);
    f.dispose = d[24];
    f.blend = d[25];
    if (f.width == 0 || f.height == 0)
        return false;
    // Summed in 64 bits, since x plus width could wrap in 32 and pass the test.
    if (uint64_t(f.x) + f.width > canvasWidth || uint64_t(f.y) + f.height > canvasHeight)
        return false;
    if (f.dispose > kDisposePrevious || f.blend > kBlendOver)
        return false;
    *out = f;
    return true;
}

int32_t FrameDelayMs(uint16_t num, uint16_t den)
{
    // 1/30 gives 33 ms; 5/0 is taken as 5/100 and gives 50 ms.
    const uint32_t d = den ? den : 100;
    return int32_t(uint64_t(num) * 1000 / d);
}
} // namespace Anim
