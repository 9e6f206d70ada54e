/*
 * Locates a PNG's compressed pixels without inflating them. The layout comes from the header
 * chunk; a separate walk then records where each IDAT payload lies in the file and where it
 * belongs in the joined stream. Those records drive the CRC check and the copy, which do no bounds
 * checks of their own and so need the same data the walk was given.
 */
#include "codec/parsers/PngImageData.h"

#include <libdeflate.h>

#include <cstring>

namespace ImgCodec {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr size_t kChunkHead = 8;    // length and type
constexpr size_t kChunkFrame = 12;  // head and CRC

uint32_t ReadBe32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

bool IsType(const uint8_t* head, const char (&type)[5])
{
    return std::memcmp(head + 4, type, 4) == 0;
}

bool DepthAllowed(uint8_t colourType, uint8_t depth)
{
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// The CRC over a chunk's type and payload; `chunk` points at its length field.
uint32_t ChunkCrc(const uint8_t* chunk, uint32_t length)
{
    // The length field itself is not covered: for the 13-byte header the CRC runs over 17 bytes.
    return static_cast<uint32_t>(libdeflate_crc32(0, chunk + 4, 4 + static_cast<size_t>(length)));
}

}  // namespace

bool ReadPngLayout(const uint8_t* data, size_t size, PngLayout* layout)
{
    // 8 bytes of signature, 12 of chunk frame and 13 of payload: 33, which covers every read
    // below.
    constexpr size_t kHeaderEnd = sizeof kSignature + kChunkFrame + 13;
    if (!data || !layout || size < kHeaderEnd || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        return false;
    }
    const uint8_t* ihdr = data + sizeof kSignature;
    if (ReadBe32(ihdr) != 13 || !IsType(ihdr, "IHDR") || ChunkCrc(ihdr, 13) != ReadBe32(ihdr + kChunkHead + 13)) {
        return false;
    }
    const uint8_t* body = ihdr + kChunkHead;
    // Filled aside, so the caller's layout stays untouched when a check fails.
    PngLayout read;
    read.width = ReadBe32(body);
    read.height = ReadBe32(body + 4);
    read.bitDepth = body[8];
    read.colourType = body[9];
    read.interlaced = body[12] == 1;
    if (read.width == 0 || read.width > kPngMaxChunkLength || read.height == 0 || read.height > kPngMaxChunkLength ||
        !DepthAllowed(read.colourType, read.bitDepth) || body[10] != 0 || body[11] != 0 || body[12] > 1) {
        return false;
    }
    *layout = read;
    return true;
}

bool FindPngImageData(const uint8_t* data, size_t size, PngImageData* image)
{
    if (!data || !image || size < sizeof kSignature) {
        return false;
    }
    // Resets an object that is being reused. A failure further on can leave part of a run in it.
    image->chunks.clear();
    image->streamBytes = 0;
    size_t pos = sizeof kSignature;
    // The chunks before the image data.
    for (;;) {
        // pos never passes size, so the subtraction cannot wrap; the length is likewise compared
        // with what remains instead of being added to pos.
        if (size - pos < kChunkFrame) {
            return false;
        }
        const uint32_t length = ReadBe32(data + pos);
        if (length > kPngMaxChunkLength || length > size - pos - kChunkFrame) {
            return false;
        }
        if (IsType(data + pos, "IDAT")) {
            break;
        }
        if (IsType(data + pos, "IEND")) {
            return false;
        }
        pos += kChunkFrame + length;
    }
    // The run of IDAT chunks.
    while (size - pos >= kChunkHead && IsType(data + pos, "IDAT")) {
        const uint32_t length = ReadBe32(data + pos);
        // The loop condition vouches only for the 8-byte head, so the payload and its 4 CRC bytes
        // are checked here.
        if (length > kPngMaxChunkLength || size - pos - kChunkHead < static_cast<size_t>(length) + 4) {
            return false;
        }
        PngDataChunk chunk;
        chunk.offset = pos + kChunkHead;
        chunk.length = length;
        // Payloads of 100 and 50 bytes get stream offsets 0 and 100, and streamBytes ends at 150.
        // The ranges never overlap, which lets chunks be copied independently.
        chunk.streamOffset = image->streamBytes;
        image->chunks.push_back(chunk);
        image->streamBytes += length;
        pos += kChunkFrame + length;
    }
    return true;
}

bool PngChunkCrcMatches(const uint8_t* data, const PngDataChunk& chunk)
{
    // The record holds the payload's offset, so step back to the length field that ChunkCrc
    // expects.
    const uint8_t* head = data + chunk.offset - kChunkHead;
    return ChunkCrc(head, chunk.length) == ReadBe32(data + chunk.offset + chunk.length);
}

void CopyPngDataChunk(const uint8_t* data, const PngDataChunk& chunk, uint8_t* stream)
{
    // Empty chunks are recorded too; skipping them keeps memcpy from being handed a null stream
    // when there is nothing to join.
    if (chunk.length) {
        std::memcpy(stream + chunk.streamOffset, data + chunk.offset, chunk.length);
    }
}

}  // namespace ImgCodec
