/*
 * Tells a GIF from an animated PNG by its signature and, for PNG, by walking the chunks in search
 * of an acTL ahead of the first IDAT. A still PNG and a failed read both end as None, because the
 * kind is set only once it is proven.
 */
#include "codec/anim/AnimSniff.h"

#include "codec/anim/PngChunks.h"

namespace Anim
{
SniffResult SniffAnimated(ByteSource& source)
{
    SniffResult result;
    uint8_t head[8] = {};
    if (source.Size() < 6 || !source.Seek(0) || !source.ReadExact(head, 6))
        return result;
    if (std::memcmp(head, "GIF87a", 6) == 0 || std::memcmp(head, "GIF89a", 6) == 0)
    {
        result.kind = SniffKind::Gif;
        return result;
    }
    if (!source.ReadExact(head + 6, 2) || std::memcmp(head, kPngSignature, 8) != 0)
        return result;
    for (;;)
    {
        ChunkHead chunk;
        if (!ReadChunkHead(source, &chunk))
            return result;
        if (chunk.type == ChunkType("acTL") && chunk.length >= 8)
        {
            uint8_t actl[4];
            if (!source.ReadExact(actl, 4))
                return result;
            const uint32_t frames = ReadBe32(actl);
            // A single frame counts as a still picture; ApngAnimDecoder::Open has the same
            // minimum.
            if (frames < 2)
                return result;
            result.kind = SniffKind::Apng;
            result.frameCount = frames;
            return result;
        }
        if (chunk.type == ChunkType("IDAT") || chunk.type == ChunkType("IEND"))
            return result;
        // The extra 4 bytes are the chunk's CRC.
        if (!source.Skip(uint64_t(chunk.length) + 4))
            return result;
    }
}
} // namespace Anim
