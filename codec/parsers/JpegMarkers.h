// Walk over the marker segments of a JPEG stream, without decoding it: finds the frame's component
// count (four-component CMYK/YCCK files are refused by the library) and the EXIF orientation.
// Pure byte parsing, no platform headers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ImgCodec {

// True for bytes that begin with the JPEG start-of-image marker FF D8.
bool IsJpegSignature(const uint8_t* data, size_t size);

// Calls visit(marker, body, bodyLength) for every segment that has a length, from offset 2 until EOI,
// SOS or a malformed segment; visit returns false to stop the walk.
template <class Visit>
void WalkJpegSegments(const uint8_t* data, size_t size, Visit&& visit)
{
    size_t pos = 2;
    while (pos < size) {
        if (data[pos] != 0xFF) {
            ++pos;
            continue;
        }
        while (pos < size && data[pos] == 0xFF) {
            ++pos;
        }
        if (pos >= size) {
            return;
        }
        const uint8_t marker = data[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return;
        }
        if (size - pos < 2) {
            return;
        }
        const size_t length = (static_cast<size_t>(data[pos]) << 8) | data[pos + 1];
        if (length < 2 || length > size - pos) {
            return;
        }
        if (!visit(marker, data + pos + 2, length - 2)) {
            return;
        }
        pos += length;
    }
}

// True when the first start-of-frame segment declares four components (CMYK or YCCK).
bool IsFourComponentJpeg(const uint8_t* data, size_t size);

// The EXIF orientation (1 to 8) of a JPEG stream; 1 when it has none or is not a JPEG.
int FindJpegOrientation(const uint8_t* data, size_t size);

}  // namespace ImgCodec
