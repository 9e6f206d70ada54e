// The annotation service's argument rules, free of windows: which image and selection records it
// accepts. Sizes are computed in 64 bits (a stride may be up to 2^32 − 1).
#pragma once

#include <cstdint>

#include "viewer/seam/AnnotationServiceApi.h"

namespace annotation {

inline constexpr uint32_t kMaxAnnotationSide = 32767;
inline constexpr uint64_t kMaxAnnotationBytes = 536870912;  // width × height × 4, 512 MiB

// 0 for an image record the service accepts, else 1 (null, undersized, no pixels, a side of 0 or above
// 32767, a stride below 4 × width, fewer bytes than height × stride, or above 512 MiB of pixels).
uint32_t CheckImageDescriptor(const ImageDescriptor* image);

// 0 for a selection record the service accepts, else 1 (null, undersized, no RenderDesktop, a side not
// positive or above 32767, or above 512 MiB of pixels).
uint32_t CheckSelectionDescriptor(const SelectionDescriptor* descriptor);

}  // namespace annotation
