// Reads the orientation tag (0x0112) from IFD0 of an APP1 "Exif" segment. Pure byte parsing.
#pragma once
#include <cstddef>
#include <cstdint>

namespace ImgCodec {

// True with *orientation set to 1..8 when the segment (marker and body after the length field)
// is an EXIF segment whose IFD0 holds a SHORT orientation of 1 to 8.
bool ReadExifOrientation(uint8_t marker, const uint8_t* body, size_t length, int* orientation);

}  // namespace ImgCodec
