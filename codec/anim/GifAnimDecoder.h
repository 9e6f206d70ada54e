// Animated (and still) GIF through giflib, read record by record from a ByteSource so that a file is
// never held whole; frames are composed onto the canvas with the format's disposal methods.
// Platform-free.
#pragma once
#include <memory>

#include "codec/anim/AnimDecoder.h"
#include "codec/anim/ByteSource.h"

namespace Anim
{
// Takes the source (positioned anywhere); null when the data is no decodable GIF or breaks the limits.
std::unique_ptr<IAnimDecoder> OpenGifDecoder(std::unique_ptr<ByteSource> source);
} // namespace Anim
