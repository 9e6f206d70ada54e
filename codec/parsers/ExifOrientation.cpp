/*
 * Takes an orientation number from the body of an EXIF segment: it checks the signature, reads the
 * byte order from the TIFF header, follows the header's offset to the first directory and scans
 * the entries there. Offsets count from the TIFF header, not from the segment body.
 */
#include "codec/parsers/ExifOrientation.h"

namespace ImgCodec {

namespace {

// The reads do no bounds checks, so each caller must first prove that the bytes lie within size.
struct TiffReader {
    const uint8_t* data;
    size_t size;
    bool littleEndian;

    uint32_t U16(size_t at) const
    {
        return littleEndian ? (data[at] | (data[at + 1] << 8)) : ((data[at] << 8) | data[at + 1]);
    }
    uint32_t U32(size_t at) const
    {
        const uint32_t b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
        return littleEndian ? (b0 | (b1 << 8) | (b2 << 16) | (b3 << 24))
                            : ((b0 << 24) | (b1 << 16) | (b2 << 8) | b3);
    }
};

constexpr uint32_t kOrientationTag = 0x0112;
constexpr uint32_t kTypeShort = 3;
constexpr size_t kTiffStart = 6;  // after "Exif\0\0"
constexpr size_t kEntrySize = 12;

}  // namespace

bool ReadExifOrientation(uint8_t marker, const uint8_t* body, size_t length, int* orientation)
{
    // At least 14 bytes: 6 of signature and the 8 of the TIFF header read below.
    if (marker != 0xE1 || !body || length <= 13) {
        return false;
    }
    if (body[0] != 'E' || body[1] != 'x' || body[2] != 'i' || body[3] != 'f' || body[4] != 0 ||
        body[5] != 0) {
        return false;
    }
    TiffReader tiff{body + kTiffStart, length - kTiffStart, false};
    if (tiff.data[0] == 'I' && tiff.data[1] == 'I') {
        tiff.littleEndian = true;
    } else if (!(tiff.data[0] == 'M' && tiff.data[1] == 'M')) {
        return false;
    }
    if (tiff.U16(2) != 42) {
        return false;
    }
    // Held in 64 bits so that adding 2 to an offset near 2^32 cannot wrap past the size check.
    const uint64_t ifd = tiff.U32(4);
    if (ifd < 8 || ifd + 2 > tiff.size) {
        return false;
    }
    const uint32_t count = tiff.U16(static_cast<size_t>(ifd));
    uint64_t entry = ifd + 2;
    for (uint32_t i = 0; i < count && entry + kEntrySize <= tiff.size; ++i, entry += kEntrySize) {
        const size_t at = static_cast<size_t>(entry);
        if (tiff.U16(at) != kOrientationTag || tiff.U16(at + 2) != kTypeShort || tiff.U32(at + 4) == 0) {
            continue;
        }
        // An out-of-range value does not end the scan; a later entry may still supply one.
        const uint32_t value = tiff.U16(at + 8);
        if (value >= 1 && value <= 8) {
            *orientation = static_cast<int>(value);
            return true;
        }
    }
    return false;
}

}  // namespace ImgCodec
