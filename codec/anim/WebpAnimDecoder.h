// Animated WebP through libwebp's animation decoder, over a read-only mapping of the file or a private
// copy of the bytes. Still WebP files are refused.
#pragma once
#include <cstdint>
#include <memory>

#include "codec/anim/AnimDecoder.h"

namespace Anim
{
std::unique_ptr<IAnimDecoder> OpenWebpAnimFile(const wchar_t* path);
std::unique_ptr<IAnimDecoder> OpenWebpAnimMemory(const uint8_t* data, uint32_t size);
} // namespace Anim
