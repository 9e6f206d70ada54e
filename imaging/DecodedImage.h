// The result of every decoder of the program: B, G, R, A frames with straight alpha, rows top-down and
// packed, or a streaming animation. Made with make_shared by its producer and never changed once shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace lorva {

class AnimStreamSession;

struct ImageFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t delayMs = 0;            // 0 for stills
    std::vector<uint8_t> pixels;    // width × height × 4 bytes

    // Width and height at least 1 and exactly width × height × 4 bytes of pixels.
    bool IsValid() const;
};

struct DecodedImage {
    std::vector<ImageFrame> frames;
    std::shared_ptr<AnimStreamSession> stream;   // set only for a streamed animation; frames then empty
    bool animated = false;
    uint32_t loopCount = 0;                      // 0 = forever
    size_t primaryFrame = 0;                     // frame to show first (icons: the largest)

    void Clear();
    void SetSingleFrame(int32_t width, int32_t height, std::vector<uint8_t>&& pixels);
};

} // namespace lorva
