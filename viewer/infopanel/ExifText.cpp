// The EXIF rows of the information text (see ExifText.h).
#include "viewer/infopanel/ExifText.h"

#include <windows.h>

#include <cstring>
#include <numeric>

#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"
#include "viewer/infopanel/InfoText.h"

namespace lorva {
namespace {

// The tags the rows read.
constexpr uint32_t kDateTimeOriginal = 36867;
constexpr uint32_t kDateTime = 306;
constexpr uint32_t kMake = 271;
constexpr uint32_t kModel = 272;
constexpr uint32_t kLensModel = 42036;
constexpr uint32_t kExposureTime = 33434;
constexpr uint32_t kFNumber = 33437;
constexpr uint32_t kMaxAperture = 37381;
constexpr uint32_t kIsoSpeed = 34855;
constexpr uint32_t kFocalLength = 37386;
constexpr uint32_t kFocalLength35mm = 41989;
constexpr uint32_t kMeteringMode = 37383;
constexpr uint32_t kFlash = 37385;
constexpr uint32_t kExposureProgram = 34850;
constexpr uint32_t kXResolution = 282;
constexpr uint32_t kYResolution = 283;
constexpr uint32_t kExifWidth = 40962;
constexpr uint32_t kExifHeight = 40963;
constexpr uint32_t kSoftware = 305;

// Copies the bytes because a position in a byte vector need not be aligned for a 32-bit read.
// Nothing is checked here: the caller must have made sure that offset + 4 bytes exist.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t offset)
{
    uint32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// Reads the first two bytes in the machine's own order, so 90 01 gives 0x0190 = 400 on a
// little-endian one. The caller checks that two bytes are there.
uint16_t ReadU16(const std::vector<uint8_t>& bytes)
{
    uint16_t value = 0;
    std::memcpy(&value, bytes.data(), sizeof(value));
    return value;
}

std::wstring FormatRational(uint32_t numerator, uint32_t denominator)
{
    // This test has to come first: it keeps a zero denominator away from the remainder and the
    // division below.
    if (numerator == 0 || denominator == 0) {
        return L"-";
    }
    // Two ten-digit numbers and a slash take 21 characters, so the longest result fits with room
    // to spare.
    wchar_t text[64];
    if (numerator % denominator == 0) {
        Vesk::FormatW(text, L"%lu", static_cast<unsigned long>(numerator / denominator));
    } else if (numerator < denominator) {
        // One decimal would show an exposure of 1/125 s as "0.0".
        const uint32_t divisor = std::gcd(numerator, denominator);
        // 10/1250 has the divisor 10 and is shown as 1/125.
        Vesk::FormatW(text, L"%lu/%lu", static_cast<unsigned long>(numerator / divisor),
                      static_cast<unsigned long>(denominator / divisor));
    } else {
        // The cast makes this a floating-point division: 28/10 gives 2.8, where whole numbers
        // would give 2.
        Vesk::FormatW(text, L"%.1f", static_cast<double>(numerator) / denominator);
    }
    return text;
}

// Relies on the names having consecutive string ids in the order of the tag's values: the name for
// value v is the string firstId + v. Names(68, 7) covers ids 68 to 74.
std::vector<std::wstring> Names(size_t firstId, size_t count)
{
    std::vector<std::wstring> names;
    for (size_t i = 0; i < count; ++i) {
        names.push_back(GetLocalizedString(firstId + i));
    }
    return names;
}

void AppendFlashLine(std::wstring& lines, const ExifProperties& properties)
{
    const ExifProperty* item = properties.Find(kFlash);
    if (item == nullptr || item->value.size() < 2) {
        return;
    }
    // Bit 0 alone decides; the higher bits are ignored. A value of 25 (binary 11001) counts as
    // fired, 16 (binary 10000) does not.
    const bool fired = (ReadU16(item->value) & 1) != 0;
    AppendLabelValueLine(lines, GetLocalizedString(64), GetLocalizedString(fired ? 75 : 76));
}

}  // namespace

// The first item with the tag wins if there are duplicates. The pointer goes into items, so it is
// good only until that vector changes or goes away.
const ExifProperty* ExifProperties::Find(uint32_t id) const
{
    for (const ExifProperty& item : items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

const std::vector<uint32_t>& ExifTagsShown()
{
    // Built on the first call, and the language makes that safe when two threads arrive together.
    // A tag that CollectExifLines starts to read must be added here too, or a reader that fetches
    // by this list will not deliver it.
    static const std::vector<uint32_t> tags = {
        kDateTimeOriginal, kDateTime,      kMake,        kModel,       kLensModel,       kExposureTime, kFNumber,
        kMaxAperture,      kIsoSpeed,      kFocalLength, kFocalLength35mm, kMeteringMode, kFlash,    kExposureProgram,
        kXResolution,      kYResolution,   kExifWidth,   kExifHeight,  kSoftware,
    };
    return tags;
}

std::wstring Utf8PropertyToWide(const uint8_t* bytes, size_t length)
{
    // The conversion below gets an explicit length and would turn trailing NULs into characters of
    // the text. "ABC" with one NUL goes from length 4 to 3.
    while (length > 0 && bytes[length - 1] == 0) {
        --length;
    }
    // MultiByteToWideChar takes the length as an int and fails for a length of 0.
    if (length == 0 || length > static_cast<size_t>(INT_MAX)) {
        return std::wstring();
    }
    const char* source = reinterpret_cast<const char*>(bytes);
    // The call without a buffer returns the number of UTF-16 units needed. With an explicit length
    // no terminator is counted, so the string can have exactly this size.
    const int count = MultiByteToWideChar(CP_UTF8, 0, source, static_cast<int>(length), nullptr, 0);
    if (count <= 0) {
        return std::wstring();
    }
    std::wstring text(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, source, static_cast<int>(length), text.data(), count);
    return text;
}

// The checks of length and type come before the reads, which do no checking themselves. When the
// result is false, out may still have been set to an empty text by the ASCII case, so callers go
// by the return value.
bool FormatExifValue(const ExifProperty* item, ExifValueKind kind, std::wstring& out)
{
    if (item == nullptr || item->value.empty()) {
        return false;
    }
    const std::vector<uint8_t>& value = item->value;
    switch (kind) {
    case ExifValueKind::Ascii:
        out = ReplaceControlCharacters(Utf8PropertyToWide(value.data(), value.size()));
        return !out.empty();
    case ExifValueKind::Short:
        if (value.size() < 2) {
            return false;
        }
        out = std::to_wstring(ReadU16(value));
        return true;
    case ExifValueKind::Long:
        if (item->type != kExifLong || value.size() < 4) {
            return false;
        }
        out = std::to_wstring(ReadU32(value, 0));
        return true;
    case ExifValueKind::Rational:
        if (value.size() < 8) {
            return false;
        }
        // The numerator is in the first four bytes and the denominator in the next four. Further
        // values in the item are not looked at.
        out = FormatRational(ReadU32(value, 0), ReadU32(value, 4));
        return true;
    }
    return false;
}

void AppendExifValueLine(std::wstring& lines, const ExifProperties& properties, uint32_t tag,
                         const std::wstring& label, ExifValueKind kind)
{
    std::wstring value;
    // Find returns null for a missing tag and FormatExifValue answers false to that, so
    // CollectExifLines can ask for a tag without testing for it first.
    if (FormatExifValue(properties.Find(tag), kind, value) && !value.empty()) {
        AppendLabelValueLine(lines, label, value);
    }
}

void AppendExifEnumLine(std::wstring& lines, const ExifProperties& properties, uint32_t tag,
                        const std::wstring& label, const std::vector<std::wstring>& names)
{
    const ExifProperty* item = properties.Find(tag);
    if (item == nullptr || item->type != kExifShort || item->value.size() < 2) {
        return;
    }
    const uint16_t index = ReadU16(item->value);
    // With the seven metering names, value 5 shows string 68 + 5 = 73, while 255 is past the end
    // and is shown as "255".
    if (index < names.size() && !names[index].empty() && names[index] != L"_") {
        AppendLabelValueLine(lines, label, names[index]);
    } else {
        AppendLabelValueLine(lines, label, std::to_wstring(index));
    }
}

// The order of the calls is the order of the rows. They are gathered in a string of their own, so
// that the section heading is written only once it is known that a row exists.
void CollectExifLines(const ExifProperties& properties, const AnimationStatus& status, std::wstring& text)
{
    auto label = [](size_t id) -> const std::wstring& { return GetLocalizedString(id); };
    std::wstring lines;
    AppendExifValueLine(lines, properties, kDateTimeOriginal, label(53), ExifValueKind::Ascii);
    // An empty string here means that the original date gave no row, so the general date stands in
    // under the same label. This holds only while the date is the first row collected.
    if (lines.empty()) {
        AppendExifValueLine(lines, properties, kDateTime, label(53), ExifValueKind::Ascii);
    }
    AppendExifValueLine(lines, properties, kMake, label(54), ExifValueKind::Ascii);
    AppendExifValueLine(lines, properties, kModel, label(55), ExifValueKind::Ascii);
    AppendExifValueLine(lines, properties, kLensModel, label(56), ExifValueKind::Ascii);
    AppendExifValueLine(lines, properties, kExposureTime, label(59), ExifValueKind::Rational);
    AppendExifValueLine(lines, properties, kFNumber, label(57), ExifValueKind::Rational);
    AppendExifValueLine(lines, properties, kMaxAperture, label(58), ExifValueKind::Rational);
    AppendExifValueLine(lines, properties, kIsoSpeed, label(61), ExifValueKind::Short);
    AppendExifValueLine(lines, properties, kFocalLength, label(62), ExifValueKind::Rational);
    AppendExifValueLine(lines, properties, kFocalLength35mm, label(292), ExifValueKind::Short);
    AppendExifEnumLine(lines, properties, kMeteringMode, label(63), Names(68, 7));
    AppendFlashLine(lines, properties);
    AppendExifEnumLine(lines, properties, kExposureProgram, label(65), Names(77, 9));
    // Takes the first dimension that counts two frames or more and stops, so there is one row at
    // most: counts of 1, 3 and 0 show 3.
    if (!status.multiFrame && status.frameCount < 2) {
        for (uint32_t count : properties.frameCounts) {
            if (count >= 2) {
                AppendLabelValueLine(lines, label(66), std::to_wstring(count));
                break;
            }
        }
    }
    AppendExifValueLine(lines, properties, kXResolution, label(311), ExifValueKind::Rational);
    AppendExifValueLine(lines, properties, kYResolution, label(312), ExifValueKind::Rational);
    AppendExifValueLine(lines, properties, kExifWidth, label(286), ExifValueKind::Long);
    AppendExifValueLine(lines, properties, kExifHeight, label(285), ExifValueKind::Long);
    AppendExifValueLine(lines, properties, kSoftware, label(67), ExifValueKind::Ascii);
    if (lines.empty()) {
        return;
    }
    text += L"\r\n[";
    text += label(305);
    text += L"]\r\n";
    text += lines;
}

}  // namespace lorva
