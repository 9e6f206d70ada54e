// Fuzz target: the JPEG marker walk (component count and EXIF orientation).
#include "codec/parsers/JpegMarkers.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImgCodec::IsFourComponentJpeg(data, size);
    const int orientation = ImgCodec::FindJpegOrientation(data, size);
    if (orientation < 1 || orientation > 8) std::abort();
    return 0;
}
