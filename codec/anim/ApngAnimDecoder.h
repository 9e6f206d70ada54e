// Animated PNG: a chunk reader of our own walks acTL, fcTL and fdAT and hands each frame to libspng as
// a small PNG datastream of its own (IHDR with the frame's size, the palette and transparency chunks,
// the frame's data re-wrapped as IDAT, IEND), streamed from the source chunk by chunk; the decoded
// frame is composed onto the canvas with the format's dispose and blend operations. Platform-free.
#pragma once
#include <memory>

#include "codec/anim/AnimDecoder.h"
#include "codec/anim/ByteSource.h"

namespace Anim
{
// Takes the source; null when it is not an animated PNG of at least two frames, or breaks the limits.
std::unique_ptr<IAnimDecoder> OpenApngDecoder(std::unique_ptr<ByteSource> source);
} // namespace Anim
