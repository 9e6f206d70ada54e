// The "Shooting parameters" rows of the information text: the EXIF properties of the picture (as GDI+
// reports its property items) turned into label/value lines. Pure: the properties are a plain copy
// that ExifRead.h makes from a GDI+ image, or that a test makes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "viewer/playback/AnimationRules.h"

namespace lorva {

// One property item: its tag, its type and its value bytes (in the platform's byte order).
struct ExifProperty {
    uint32_t id = 0;
    uint16_t type = 0;  // kExifAscii, kExifShort, kExifLong, kExifRational, ...
    std::vector<uint8_t> value;
};

inline constexpr uint16_t kExifAscii = 2;
inline constexpr uint16_t kExifShort = 3;
inline constexpr uint16_t kExifLong = 4;
inline constexpr uint16_t kExifRational = 5;

// The properties of one picture that the rows read, and its frame counts.
struct ExifProperties {
    std::vector<ExifProperty> items;
    // What GDI+ counts in its time, page and resolution frame dimensions (0 where it has none).
    uint32_t frameCounts[3] = {};

    const ExifProperty* Find(uint32_t id) const;
};

// The tags the rows read, for a reader that fetches them one by one.
const std::vector<uint32_t>& ExifTagsShown();

enum class ExifValueKind { Ascii, Short, Long, Rational };

// The value as the row shows it; false when the item is missing, has no value or is too short for its
// kind (SHORT 2 bytes, RATIONAL 8), when ASCII gives an empty text, and for LONG unless the type is LONG
// with 4 bytes or more. ASCII: UTF-8 without trailing NULs, control characters as spaces. SHORT and
// LONG: the first value in decimal. RATIONAL n/d: "-" when either part is 0; n / d in decimal when d
// divides n; below 1 the reduced fraction ("1/125"); otherwise one decimal ("2.8").
bool FormatExifValue(const ExifProperty* item, ExifValueKind kind, std::wstring& out);

// The bytes without trailing NULs, converted from UTF-8 (invalid sequences as U+FFFD).
std::wstring Utf8PropertyToWide(const uint8_t* bytes, size_t length);

// A row for the tag when FormatExifValue gives a text.
void AppendExifValueLine(std::wstring& lines, const ExifProperties& properties, uint32_t tag,
                         const std::wstring& label, ExifValueKind kind);
// A row for an enumerated SHORT tag (2 bytes or more): names[value], or the value in decimal when the
// list has no name for it (past its end, empty or "_").
void AppendExifEnumLine(std::wstring& lines, const ExifProperties& properties, uint32_t tag,
                        const std::wstring& label, const std::vector<std::wstring>& names);

// Appends the "Shooting parameters" section to text when at least one row has a value: shooting date,
// make, model, lens, exposure, F-number, aperture, ISO, focal lengths, metering, flash, exposure
// program, the frame count of a picture whose frames are not shown as such (status), resolutions, EXIF
// size and software.
void CollectExifLines(const ExifProperties& properties, const AnimationStatus& status, std::wstring& text);

}  // namespace lorva
