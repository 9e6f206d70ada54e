// Draws nanosvg's straight-alpha R,G,B,A rows over a premultiplied B,G,R,A target. Platform-free.
#pragma once
#include <cstdint>

namespace Svg
{
void CompositeOver(uint8_t* target, const uint8_t* source, uint64_t pixelCount);
} // namespace Svg
