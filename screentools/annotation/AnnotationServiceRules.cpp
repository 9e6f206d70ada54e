/*
 * Accepts or refuses a caller's image or selection record before its sizes are relied on,
 * returning a result code and changing nothing. Both checks run null first, then the record's
 * size, then its fields, so no field is read before the record is known to hold it.
 */
#include "screentools/annotation/AnnotationServiceRules.h"

namespace annotation {

uint32_t CheckImageDescriptor(const ImageDescriptor* image)
{
    if (image == nullptr || image->size < sizeof(ImageDescriptor) || image->pixels == nullptr || image->width == 0 ||
        image->height == 0 || image->width > kMaxAnnotationSide || image->height > kMaxAnnotationSide) {
        return kAnnotationInvalidArgument;
    }
    const uint64_t width = image->width;
    const uint64_t height = image->height;
    // The byte cap is a limit of its own: 32767 × 32767 passes the side test but needs about 4
    // GiB, while 16384 × 8192 × 4 is exactly 536870912 and is accepted.
    if (image->stride < width * 4 || image->byteCount < height * image->stride ||
        width * height * 4 > kMaxAnnotationBytes) {
        return kAnnotationInvalidArgument;
    }
    return kAnnotationOk;
}

uint32_t CheckSelectionDescriptor(const SelectionDescriptor* descriptor)
{
    if (descriptor == nullptr || descriptor->size < sizeof(SelectionDescriptor) || descriptor->RenderDesktop == nullptr) {
        return kAnnotationInvalidArgument;
    }
    // Widened before subtracting, so corners at opposite ends of the 32-bit range cannot overflow.
    const int64_t width = static_cast<int64_t>(descriptor->right) - descriptor->left;
    const int64_t height = static_cast<int64_t>(descriptor->bottom) - descriptor->top;
    if (width <= 0 || height <= 0 || width > kMaxAnnotationSide || height > kMaxAnnotationSide ||
        static_cast<uint64_t>(width * height * 4) > kMaxAnnotationBytes) {
        return kAnnotationInvalidArgument;
    }
    return kAnnotationOk;
}

}  // namespace annotation
