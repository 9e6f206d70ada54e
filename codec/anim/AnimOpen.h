// Picks the animation decoder for a source by its first bytes. Platform-free.
#pragma once
#include <memory>

#include "codec/anim/AnimDecoder.h"
#include "codec/anim/ByteSource.h"

namespace Anim
{
// GIF or animated PNG; null for anything else or when the decoder refuses the data.
std::unique_ptr<IAnimDecoder> OpenGifOrApng(std::unique_ptr<ByteSource> source);
} // namespace Anim
