// PNG chunk walking for the still decoder: the picture's layout from the header chunk, and the run of
// image-data (IDAT) chunks that holds its compressed pixels, each chunk's CRC checked. Pure byte
// parsing, no platform headers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ImgCodec {

// The format's own bound on a chunk's length.
constexpr uint32_t kPngMaxChunkLength = 0x7FFFFFFF;

struct PngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    bool interlaced = false;  // Adam7
};

// The header of a PNG file: the signature, then an IHDR chunk of 13 bytes with a matching CRC, a
// width and height from 1 to 2^31 - 1, a bit depth allowed for the colour type, compression and
// filter method 0 and interlace method 0 or 1. False for anything else.
bool ReadPngLayout(const uint8_t* data, size_t size, PngLayout* layout);

// One IDAT chunk: where its payload starts in the file, its length, and where the payload goes in
// the joined stream.
struct PngDataChunk {
    size_t offset = 0;
    uint32_t length = 0;
    size_t streamOffset = 0;
};

struct PngImageData {
    std::vector<PngDataChunk> chunks;
    size_t streamBytes = 0;  // the payloads' total length
};

// The consecutive IDAT chunks from the first one on. The chunks before it must lie whole within the
// bytes; the run ends at the first chunk of another type or where fewer than a chunk head's 8 bytes
// are left (a file may end without its closing chunk). False when there is no IDAT chunk or a chunk
// of the run is longer than the format allows or cut short. The CRCs are not checked here.
bool FindPngImageData(const uint8_t* data, size_t size, PngImageData* image);

// True when the CRC stored after the chunk matches its type and payload (the chunk lies within the
// bytes FindPngImageData was given).
bool PngChunkCrcMatches(const uint8_t* data, const PngDataChunk& chunk);

// Copies the chunk's payload to its place in the joined stream (streamBytes long). Chunks may be
// copied on several threads at once.
void CopyPngDataChunk(const uint8_t* data, const PngDataChunk& chunk, uint8_t* stream);

}  // namespace ImgCodec
