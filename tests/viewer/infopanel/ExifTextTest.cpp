// The "Shooting parameters" rows from property items as GDI+ reports them: the value formats by kind,
// the enumerated names, the flash bit, the order of the rows, the shooting date's fallback, the frame
// count of pictures whose frames are not shown as such, and strings from the file that would add lines.
// The items are made here as GDI+ gives them for a JPEG's EXIF block (which Wine's GDI+ does not read).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "viewer/infopanel/ExifText.h"

namespace {

using lorva::ExifProperty;
using lorva::ExifValueKind;

// Appends each value least significant byte first, so {1, 125} becomes 01 00 00 00 7D 00 00 00: a
// numerator followed by its denominator, as a rational is laid out. Shifting instead of copying
// memory makes the bytes the same whatever the byte order of the machine.
std::vector<uint8_t> Le32(std::initializer_list<uint32_t> values)
{
    std::vector<uint8_t> bytes;
    for (uint32_t v : values) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    return bytes;
}

// Low byte first, so 0x19 gives 19 00. The result has exactly two bytes, the least a SHORT needs;
// the tests that want a shorter item list its bytes themselves.
std::vector<uint8_t> Le16(uint16_t v)
{
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// With `terminated` false the closing NUL is left out, for items whose text runs right up to the
// end of their bytes.
std::vector<uint8_t> Ascii(const std::string& text, bool terminated = true)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (terminated) {
        bytes.push_back(0);
    }
    return bytes;
}

ExifProperty Rational(uint32_t id, uint32_t n, uint32_t d)
{
    return ExifProperty{id, lorva::kExifRational, Le32({n, d})};
}

ExifProperty Short(uint32_t id, uint16_t v)
{
    return ExifProperty{id, lorva::kExifShort, Le16(v)};
}

ExifProperty Text(uint32_t id, const std::string& text)
{
    return ExifProperty{id, lorva::kExifAscii, Ascii(text)};
}

// Turns both outcomes into text that can be compared: "(false)" means the value was refused, while
// "(none)" would show a success that never wrote its output.
std::wstring Format(const ExifProperty& item, ExifValueKind kind)
{
    std::wstring out = L"(none)";
    if (!lorva::FormatExifValue(&item, kind, out)) {
        return L"(false)";
    }
    return out;
}

// The text starts with a line of its own, so each expected string also shows that the rows are
// appended to what was there, and that without rows nothing is added, not even a blank line. The
// default status stands for a still picture.
std::wstring Collect(const lorva::ExifProperties& properties, const lorva::AnimationStatus& status = {})
{
    std::wstring text = L"before\r\n";
    lorva::CollectExifLines(properties, status, text);
    return text;
}

}  // namespace

TEST(ExifTextTest, RationalValues)
{
    // A zero in either part gives a dash, which still counts as a value, unlike the refusal of
    // short data. The last two cases need unsigned 32-bit arithmetic: read as signed,
    // 4294967294/4294967295 would be -2/-1 and come out as 2. The two numbers have no common
    // factor, so that fraction stays unreduced.
    const struct {
        uint32_t n, d;
        const wchar_t* text;
    } cases[] = {
        {50, 1, L"50"},        // divides
        {28, 10, L"2.8"},      // one decimal
        {1, 125, L"1/125"},    // below 1: the fraction, not "0.0"
        {10, 1250, L"1/125"},  // reduced
        {3, 10, L"3/10"},
        {2, 4, L"1/2"},
        {300, 1, L"300"},
        {72, 1, L"72"},
        {7, 2, L"3.5"},
        {0, 10, L"-"},
        {10, 0, L"-"},
        {0, 0, L"-"},
        {4294967295u, 4294967295u, L"1"},
        {4294967294u, 4294967295u, L"4294967294/4294967295"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Format(Rational(33434, c.n, c.d), ExifValueKind::Rational), c.text) << c.n << "/" << c.d;
    }
    // Shorter than one rational: no value.
    EXPECT_EQ(Format(ExifProperty{33434, lorva::kExifRational, {1, 0, 0, 0, 125, 0, 0}}, ExifValueKind::Rational),
              L"(false)");
    // Several rationals: the first is shown.
    EXPECT_EQ(Format(ExifProperty{33434, lorva::kExifRational, Le32({1, 60, 1, 30})}, ExifValueKind::Rational),
              L"1/60");
}

TEST(ExifTextTest, ShortLongAndAsciiValues)
{
    EXPECT_EQ(Format(Short(34855, 200), ExifValueKind::Short), L"200");
    EXPECT_EQ(Format(Short(34855, 65535), ExifValueKind::Short), L"65535");
    // The number 200 would fit in one byte, but a SHORT needs two; reading it anyway would run
    // past the end of the data.
    EXPECT_EQ(Format(ExifProperty{34855, lorva::kExifShort, {200}}, ExifValueKind::Short), L"(false)");
    EXPECT_EQ(Format(ExifProperty{34855, lorva::kExifShort, {}}, ExifValueKind::Short), L"(false)");

    EXPECT_EQ(Format(ExifProperty{40962, lorva::kExifLong, Le32({6000})}, ExifValueKind::Long), L"6000");
    // The highest LONG must print as unsigned, not as -1.
    EXPECT_EQ(Format(ExifProperty{40962, lorva::kExifLong, Le32({4294967295u})}, ExifValueKind::Long), L"4294967295");
    // Only a LONG of four bytes or more.
    EXPECT_EQ(Format(ExifProperty{40962, lorva::kExifShort, Le32({6000})}, ExifValueKind::Long), L"(false)");
    EXPECT_EQ(Format(ExifProperty{40962, lorva::kExifLong, {1, 2, 3}}, ExifValueKind::Long), L"(false)");

    EXPECT_EQ(Format(Text(271, "Acme"), ExifValueKind::Ascii), L"Acme");
    EXPECT_EQ(Format(ExifProperty{271, lorva::kExifAscii, Ascii("Acme\0\0\0", false)}, ExifValueKind::Ascii), L"Acme");
    EXPECT_EQ(Format(ExifProperty{271, lorva::kExifAscii, Ascii("Acme", false)}, ExifValueKind::Ascii), L"Acme");
    // Nothing is left once the NULs are dropped, and an empty text is refused rather than shown as
    // a row without a value.
    EXPECT_EQ(Format(ExifProperty{271, lorva::kExifAscii, {0, 0}}, ExifValueKind::Ascii), L"(false)");
    EXPECT_EQ(Format(Text(271, "Caf\xC3\xA9 \xE2\x84\xA2"), ExifValueKind::Ascii), L"Caf\x00e9 \x2122");
    // Invalid UTF-8 becomes the replacement character, not a lost row.
    EXPECT_EQ(Format(Text(271, "A\xFF" "B"), ExifValueKind::Ascii), L"A\xFFFD" L"B");
    // A string with line breaks and other control characters stays one value.
    EXPECT_EQ(Format(Text(271, "Acme\r\n[Evil]\tX\x01Y"), ExifValueKind::Ascii), L"Acme  [Evil] X Y");
    // The explicit length of 3 keeps the NUL inside the string. Only NULs at the end are dropped;
    // one in the middle becomes a space like the other control characters, so the text after it is
    // not lost.
    EXPECT_EQ(Format(ExifProperty{271, lorva::kExifAscii, Ascii(std::string("A\0B", 3))}, ExifValueKind::Ascii),
              L"A B");

    // A null item is refused, not dereferenced, so the result of a lookup can be passed on
    // unchecked.
    std::wstring unset;
    EXPECT_FALSE(lorva::FormatExifValue(nullptr, ExifValueKind::Ascii, unset));
}

TEST(ExifTextTest, Utf8WithoutTrailingNuls)
{
    const uint8_t bytes[] = {'a', 'b', 0, 0};
    // The length bounds the read, not a terminator: 4 covers the letters and both NULs, 0 reads
    // nothing, and the call from `bytes + 2` sees NULs alone.
    EXPECT_EQ(lorva::Utf8PropertyToWide(bytes, 4), L"ab");
    EXPECT_EQ(lorva::Utf8PropertyToWide(bytes, 0), L"");
    EXPECT_EQ(lorva::Utf8PropertyToWide(bytes + 2, 2), L"");
}

TEST(ExifTextTest, RowsInOrderUnderTheirHeading)
{
    lorva::ExifProperties properties;
    // Given out of order: the rows keep their own order.
    properties.items = {
        Text(305, "Firmware 1.2"),
        ExifProperty{40963, lorva::kExifLong, Le32({4000})},
        ExifProperty{40962, lorva::kExifLong, Le32({6000})},
        Rational(283, 300, 1),
        Rational(282, 300, 1),
        Short(34850, 3),
        Short(37385, 0x19),
        Short(37383, 5),
        Short(41989, 50),
        Rational(37386, 35, 1),
        Short(34855, 400),
        Rational(37381, 297, 100),
        Rational(33437, 28, 10),
        Rational(33434, 10, 1250),
        Text(42036, "Zoom 18-55"),
        Text(272, "X1"),
        Text(271, "Acme"),
        Text(306, "2020:01:01 00:00:00"),
        Text(36867, "2021:03:04 05:06:07"),
    };
    // Both dates are present but give a single row, taken from 36867 and not from 306. Values are
    // converted on the way: 10/1250 is reduced to 1/125, 297/100 is 2.97 and rounds to 3.0 with
    // its zero kept, and flash 0x19 has its lowest bit set, so it fired.
    EXPECT_EQ(Collect(properties), L"before\r\n"
                                   L"\r\n[Shooting parameters]\r\n"
                                   L"Shooting date: 2021:03:04 05:06:07\r\n"
                                   L"Make: Acme\r\n"
                                   L"Model: X1\r\n"
                                   L"Lens Model: Zoom 18-55\r\n"
                                   L"Exposure time: 1/125\r\n"
                                   L"FNumber: 2.8\r\n"
                                   L"Max aperture: 3.0\r\n"
                                   L"ISO speed: 400\r\n"
                                   L"Focal length: 35\r\n"
                                   L"Focal length (35mm): 50\r\n"
                                   L"Metering mode: Pattern\r\n"
                                   L"Flash: Flash fired\r\n"
                                   L"Exposure program: Aperture priority\r\n"
                                   L"X resolution: 300\r\n"
                                   L"Y resolution: 300\r\n"
                                   L"EXIF width: 6000\r\n"
                                   L"EXIF height: 4000\r\n"
                                   L"Software: Firmware 1.2\r\n");
}

TEST(ExifTextTest, ShootingDateFallsBackToTheFileDate)
{
    lorva::ExifProperties properties;
    properties.items = {Text(306, "2020:01:01 00:00:00")};
    EXPECT_EQ(Collect(properties), L"before\r\n\r\n[Shooting parameters]\r\nShooting date: 2020:01:01 00:00:00\r\n");
    // An original date without text does not count.
    properties.items.push_back(ExifProperty{36867, lorva::kExifAscii, {0}});
    // The lone NUL leaves no text, so the mere presence of tag 36867 must not suppress the date
    // from 306.
    EXPECT_EQ(Collect(properties), L"before\r\n\r\n[Shooting parameters]\r\nShooting date: 2020:01:01 00:00:00\r\n");
}

TEST(ExifTextTest, EnumeratedValuesAndFlash)
{
    // A number without a name is shown as it is, so an unknown value does not lose its row; 7 and
    // 9 lie just past the last names. For the flash only the lowest bit decides: 0x18 has other
    // bits set but not that one, hence "No Flash".
    const struct {
        uint32_t tag;
        ExifProperty item;
        const wchar_t* row;
    } cases[] = {
        {37383, Short(37383, 0), L"Metering mode: 0"},  // "_": the number
        {37383, Short(37383, 1), L"Metering mode: Average"},
        {37383, Short(37383, 6), L"Metering mode: Partial"},
        {37383, Short(37383, 7), L"Metering mode: 7"},
        {37383, Short(37383, 255), L"Metering mode: 255"},
        {34850, Short(34850, 0), L"Exposure program: 0"},
        {34850, Short(34850, 1), L"Exposure program: Manual"},
        {34850, Short(34850, 8), L"Exposure program: Landscape mode (for landscape photos with the background in focus)"},
        {34850, Short(34850, 9), L"Exposure program: 9"},
        {37385, Short(37385, 0x0001), L"Flash: Flash fired"},
        {37385, Short(37385, 0x0018), L"Flash: No Flash"},
        {37385, Short(37385, 0x0000), L"Flash: No Flash"},
        // Enumerations only as SHORT of two bytes; a LONG or a single byte gives no row.
        {37383, ExifProperty{37383, lorva::kExifLong, Le32({2})}, nullptr},
        {37383, ExifProperty{37383, lorva::kExifShort, {2}}, nullptr},
        {37385, ExifProperty{37385, lorva::kExifShort, {1}}, nullptr},
    };
    for (const auto& c : cases) {
        lorva::ExifProperties properties;
        properties.items = {c.item};
        // A null row means the item is refused. As it is the only item, the heading must be
        // missing too.
        const std::wstring expected =
            c.row ? L"before\r\n\r\n[Shooting parameters]\r\n" + std::wstring(c.row) + L"\r\n" : L"before\r\n";
        EXPECT_EQ(Collect(properties), expected) << c.tag;
    }
}

TEST(ExifTextTest, PagesAreAFrameCountRowOnlyWhenTheFramesAreNotShown)
{
    lorva::ExifProperties properties;
    // A count of 1 is no sequence, so the time count is passed over and the 3 pages are shown.
    properties.frameCounts[0] = 1;  // time
    properties.frameCounts[1] = 3;  // page
    // A still: its pages are listed here.
    EXPECT_EQ(Collect(properties), L"before\r\n\r\n[Shooting parameters]\r\nFrame Count: 3\r\n");
    // The frames have their own section: no row here.
    lorva::AnimationStatus frames;
    frames.multiFrame = true;
    frames.frameCount = 3;
    EXPECT_EQ(Collect(properties, frames), L"before\r\n");
    lorva::AnimationStatus counted;
    // Only the count is set here, and `multiFrame` keeps its default: two frames are enough to
    // drop the row.
    counted.frameCount = 2;
    EXPECT_EQ(Collect(properties, counted), L"before\r\n");
    // The first count of two or more, in the order time, page, resolution.
    properties.frameCounts[0] = 5;
    // The page count is still 3, but the time count comes first and now qualifies.
    EXPECT_EQ(Collect(properties), L"before\r\n\r\n[Shooting parameters]\r\nFrame Count: 5\r\n");
    // Clears the earlier counts; the 5 left at index 0 would otherwise win over the 2 set at index
    // 2.
    properties = {};
    properties.frameCounts[2] = 2;
    properties.items = {Rational(282, 96, 1)};
    EXPECT_EQ(Collect(properties), L"before\r\n\r\n[Shooting parameters]\r\nFrame Count: 2\r\nX resolution: 96\r\n");
}

TEST(ExifTextTest, NoRowsNoSection)
{
    lorva::ExifProperties properties;
    EXPECT_EQ(Collect(properties), L"before\r\n");
    // An unusable rational of full length formats as a dash, which is a value, so it brings both
    // the heading and its row.
    properties.items = {Rational(33434, 0, 0)};
    EXPECT_EQ(Collect(properties), L"before\r\n\r\n[Shooting parameters]\r\nExposure time: -\r\n");
    // Here both items are refused, one for having no bytes and one for holding only its NUL.
    // Having items is therefore not enough for a heading; at least one must give a row.
    properties.items = {ExifProperty{33434, lorva::kExifRational, {}}, Text(271, "")};
    EXPECT_EQ(Collect(properties), L"before\r\n");
}
