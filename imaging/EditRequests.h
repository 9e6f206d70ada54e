// What the enhance and resize dialogs hand to the current image's edits.
#pragma once

#include <cstdint>
#include <functional>

namespace lorva {

// The display enhancement; all four zero means none.
struct EnhanceResult {
    int32_t brightness = 0;  // -100..100
    int32_t colorful = 0;    // -100..100
    int32_t sharpen = 0;     // 0..10
    int32_t softGlow = 0;    // 0..10
};

inline bool IsNoEnhancement(const EnhanceResult& e)
{
    return e.brightness == 0 && e.colorful == 0 && e.sharpen == 0 && e.softGlow == 0;
}

// Called with the values while the user adjusts them; its result tells whether the view was updated.
using EnhancePreviewCallback = std::function<bool(const EnhanceResult&)>;

// The new pixel size of the current image.
struct ResizeRequest {
    int32_t width = 1;
    int32_t height = 1;
    bool keepAspect = true;
};

} // namespace lorva
