// The straight-alpha copy of a premultiplied 32-bit picture (the display bitmap) with its image record,
// as the screen tools' boundaries take pictures: the annotation service, pins and text recognition.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/ImageDescriptor.h"

namespace lorva {

struct StraightPixels {
    std::vector<uint8_t> pixels;
    ImageDescriptor descriptor = {};  // stride 4 × width, byte count width × height × 4
};

// False when the picture is empty or the copy cannot be allocated.
bool MakeStraightPixels(const uint8_t* premultiplied, int32_t width, int32_t height, StraightPixels& out);

}  // namespace lorva
