// Decompression of one 4x4 block of the BC1 to BC7 texture formats into 16 pixels of B, G, R, A bytes
// (straight alpha, row by row). Pure computation, no platform headers.
#pragma once
#include <cstdint>

namespace ImgCodec {

enum class BlockFormat {
    Bc1,
    Bc2,
    Bc3,
    Bc4Unorm,
    Bc4Snorm,
    Bc5Unorm,
    Bc5Snorm,
    Bc6hUnsigned,
    Bc6hSigned,
    Bc7,
};

// Bytes per block: 8 for BC1 and BC4, 16 for the others.
uint32_t BlockBytes(BlockFormat format);

// out receives 16 pixels x 4 bytes (B, G, R, A).
void DecodeBlock(BlockFormat format, const uint8_t* block, uint8_t out[64]);

// Tables of the partitioned BC6H/BC7 modes, exposed for their consistency tests.
// True when the bit layout of BC6H mode 0..13 assigns every endpoint and partition bit exactly once.
bool Bc6hModeLayoutConsistent(int modeIndex);
int Bc7PartitionSubset(int subsets, int partition, int pixel);
int Bc7AnchorIndex(int subsets, int partition, int subset);

}  // namespace ImgCodec
