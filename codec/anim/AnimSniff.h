// Decides which decoder an animation file goes to by its first bytes. Platform-free.
#pragma once
#include <cstdint>

#include "codec/anim/ByteSource.h"

namespace Anim
{
enum class SniffKind
{
    None, // not a GIF and not an animated PNG
    Gif,
    Apng,
};

struct SniffResult
{
    SniffKind kind = SniffKind::None;
    uint32_t frameCount = 0; // the acTL frame count for APNG, 0 for GIF
};

// Reads from the start of the source; leaves its position anywhere.
SniffResult SniffAnimated(ByteSource& source);
} // namespace Anim
