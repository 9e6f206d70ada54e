/*
 * Blends one 4-byte pixel at a time, treating both buffers as packed rows without padding.
 */
#include "codec/svg/SvgComposite.h"

namespace Svg
{
void CompositeOver(uint8_t* target, const uint8_t* source, uint64_t pixelCount)
{
    for (uint64_t i = 0; i < pixelCount; ++i, target += 4, source += 4)
    {
        const uint32_t a = source[3];
        if (a == 0)
            continue;
        const uint32_t keep = 255 - a;
        const uint8_t src[3] = {source[2], source[1], source[0]}; // B, G, R
        for (int c = 0; c < 3; ++c)
        {
            // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127)
            // / 255 = 100.
            const uint32_t premul = (uint32_t(src[c]) * a + 127) / 255;
            target[c] = uint8_t(premul + (uint32_t(target[c]) * keep + 127) / 255);
        }
        target[3] = uint8_t(a + (uint32_t(target[3]) * keep + 127) / 255);
    }
}
} // namespace Svg
