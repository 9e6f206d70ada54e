// The animation handle behind the img_anim_ exports: one object per open animation, composing each
// frame into a caller-owned B,G,R,A canvas (straight alpha, rows top-down, stride width * 4).
#pragma once
#include <cstdint>

// Written into the caller's 16-byte record.
struct AnimInfo
{
    uint32_t width;
    uint32_t height;
    uint32_t loopCount;  // 0 means forever
    uint32_t frameCount; // 0 when not known (always for GIF)
};
static_assert(sizeof(AnimInfo) == 16, "AnimInfo is a 16-byte record");

class IAnimDecoder
{
public:
    virtual ~IAnimDecoder() = default;
    virtual void GetInfo(AnimInfo* out) = 0;
    virtual bool NextFrame(uint8_t* canvas, uint32_t canvasBytes, int32_t* delayMs) = 0;
    virtual bool Reset() = 0;
};

namespace Anim
{
// Limits shared by the GIF and APNG decoders.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = 0x4000000;     // 64 Mi pixels on the canvas
constexpr uint64_t kMaxWorkBytes = 0x4000000;  // 64 MiB of decoder scratch per frame
constexpr uint32_t kReadBufferBytes = 0x80000; // 512 KiB refill buffer in file mode

inline bool CanvasSizeAllowed(uint64_t width, uint64_t height)
{
    return width >= 1 && width <= kMaxSide && height >= 1 && height <= kMaxSide &&
           width * height <= kMaxPixels;
}
} // namespace Anim
