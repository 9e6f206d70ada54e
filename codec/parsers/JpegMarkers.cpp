/*
 * Answers two questions about a JPEG from its marker segments alone. Each query checks the
 * signature, since the walk starts at offset 2 without looking at the first two bytes, and stops
 * at the first segment that settles it.
 */
#include "codec/parsers/JpegMarkers.h"

#include "codec/parsers/ExifOrientation.h"

namespace ImgCodec {

bool IsJpegSignature(const uint8_t* data, size_t size)
{
    return data && size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

static bool IsStartOfFrame(uint8_t marker)
{
    // C4, C8 and CC lie within the range but do not start a frame.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool IsFourComponentJpeg(const uint8_t* data, size_t size)
{
    if (!IsJpegSignature(data, size)) {
        return false;
    }
    bool fourComponents = false;
    WalkJpegSegments(data, size, [&](uint8_t marker, const uint8_t* body, size_t length) {
        // A frame header: precision, height (2), width (2), component count.
        if (IsStartOfFrame(marker) && length >= 6) {
            fourComponents = body[5] == 4;
            return false;
        }
        return true;
    });
    return fourComponents;
}

int FindJpegOrientation(const uint8_t* data, size_t size)
{
    int orientation = 1;
    if (!IsJpegSignature(data, size)) {
        return orientation;
    }
    WalkJpegSegments(data, size, [&](uint8_t marker, const uint8_t* body, size_t length) {
        int value = 0;
        // Segments without a usable orientation are passed over, so a later one can still supply
        // it.
        if (ReadExifOrientation(marker, body, length, &value)) {
            orientation = value;
            return false;
        }
        return true;
    });
    return orientation;
}

}  // namespace ImgCodec
