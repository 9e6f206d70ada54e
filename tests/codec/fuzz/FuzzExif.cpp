// Fuzz target: the EXIF orientation reader on a segment body.
#include "codec/parsers/ExifOrientation.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A private copy, so that reads past the body are caught exactly.
    std::vector<uint8_t> body(data, data + size);
    int orientation = 0;
    if (ImgCodec::ReadExifOrientation(0xE1, body.data(), body.size(), &orientation) &&
        (orientation < 1 || orientation > 8)) {
        std::abort();
    }
    return 0;
}
