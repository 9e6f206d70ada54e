// JPEG: EXIF orientation, CMYK refusal and truncation.
#include "codec/CodecLibrary.h"
#include "codec/parsers/ExifOrientation.h"
#include "codec/parsers/JpegMarkers.h"

using namespace CodecTest;

namespace {

// An APP1 EXIF segment with one IFD0 entry for the orientation tag.
std::vector<uint8_t> ExifSegment(uint16_t type, uint16_t value, bool bigEndian = false)
{
    // The TIFF part is built on its own because its offsets count from its first byte, not from
    // the start of the segment.
    std::vector<uint8_t> tiff;
    auto u16 = [&](uint32_t v) {
        if (bigEndian) {
            tiff.push_back(static_cast<uint8_t>(v >> 8));
            tiff.push_back(static_cast<uint8_t>(v));
        } else {
            tiff.push_back(static_cast<uint8_t>(v));
            tiff.push_back(static_cast<uint8_t>(v >> 8));
        }
    };
    // Built on u16, so the order of the two halves has to follow the byte order as well, not just
    // the bytes inside each half.
    auto u32 = [&](uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    tiff.push_back(bigEndian ? 'M' : 'I');
    tiff.push_back(bigEndian ? 'M' : 'I');
    u16(42);
    // IFD0 follows directly after the 8-byte TIFF header.
    u32(8);
    // Two entries, so a reader has to step over the first one (12 bytes) to reach the orientation.
    u16(2);
    u16(0x010F);  // a first, unrelated entry (Make)
    u16(2);
    u32(4);
    u32(0);
    u16(0x0112);
    u16(type);
    u32(1);
    // A SHORT sits at the front of the 4-byte value field and two zero bytes fill it up. In
    // little-endian order the field also reads as the same number when the type says LONG, so
    // there the type alone tells the two apart.
    u16(value);
    u16(0);
    u32(0);
    std::vector<uint8_t> body = {'E', 'x', 'i', 'f', 0, 0};
    body.insert(body.end(), tiff.begin(), tiff.end());
    // The segment length counts its own two bytes but not the marker. Here the TIFF part is 38
    // bytes and the body 44, so the length is 46.
    std::vector<uint8_t> segment = {0xFF, 0xE1, static_cast<uint8_t>((body.size() + 2) >> 8),
                                    static_cast<uint8_t>(body.size() + 2)};
    segment.insert(segment.end(), body.begin(), body.end());
    return segment;
}

std::vector<uint8_t> WithSegment(std::vector<uint8_t> jpeg, const std::vector<uint8_t>& segment)
{
    // The segment goes right behind the two-byte SOI marker, so the input must hold at least those
    // two bytes. The vector is taken by value, which leaves the caller's fixture unchanged for the
    // next case.
    jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
    return jpeg;
}

Pixels Decode(const std::vector<uint8_t>& bytes)
{
    // A refused picture comes back with width 0, which is what the refusal tests below compare
    // with.
    return TakePixels(Codec().loadMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), L"jpg", Factory()));
}

struct Rgb {
    int r, g, b;
};

void ExpectColour(const Pixels& p, UINT x, UINT y, Rgb c)
{
    // ExpectPixel takes the channels in B, G, R, A order, so red and blue change places here.
    ExpectPixel(p, x, y, c.b, c.g, c.r, 255, 4);
}

}  // namespace

TEST(CodecJpeg, OrientationTurnsThePictureUpright)
{
    const std::vector<uint8_t> jpeg = ReadFixture("quad.jpg");
    const UINT w = 32, h = 16;
    // Source points inside each quadrant and their colours.
    struct Point {
        UINT x, y;
        Rgb colour;
    };
    // No point lies on the centre line of its quadrant, and the offsets differ between quadrants.
    const Point points[] = {{4, 2, {255, 0, 0}}, {27, 3, {0, 255, 0}}, {5, 13, {0, 0, 255}}, {28, 12, {255, 255, 255}}};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        const Pixels p = Decode(WithSegment(jpeg, ExifSegment(3, static_cast<uint16_t>(orientation))));
        // Orientations 5 to 8 exchange the axes, so the 32 x 16 source comes out as 16 x 32.
        const bool swaps = orientation >= 5;
        ASSERT_EQ(p.width, swaps ? h : w);
        ASSERT_EQ(p.height, swaps ? w : h);
        for (const Point& s : points) {
            UINT x = s.x, y = s.y;
            // Maps a source point to its place in the upright picture; orientation 1 leaves it
            // alone. With orientation 6 the blue point (5, 13) lands at x = 16 - 1 - 13 = 2, y =
            // 5.
            switch (orientation) {
            case 2: x = w - 1 - s.x; break;
            case 3: x = w - 1 - s.x; y = h - 1 - s.y; break;
            case 4: y = h - 1 - s.y; break;
            case 5: x = s.y; y = s.x; break;
            case 6: x = h - 1 - s.y; y = s.x; break;
            case 7: x = h - 1 - s.y; y = w - 1 - s.x; break;
            case 8: x = s.y; y = w - 1 - s.x; break;
            }
            ExpectColour(p, x, y, s.colour);
        }
    }
    // Orientation 6: the top-left pixel is the source's bottom-left (blue).
    ExpectColour(Decode(WithSegment(jpeg, ExifSegment(3, 6, true))), 0, 0, {0, 0, 255});
}

TEST(CodecJpeg, OrientationTagsThatAreNotValidShortsAreIgnored)
{
    const std::vector<uint8_t> jpeg = ReadFixture("quad.jpg");
    // The first pair is a valid value with type LONG in place of SHORT; the other two are SHORTs
    // just outside the range 1 to 8. Applying the 6 would make the picture 16 wide.
    for (auto [type, value] : {std::pair<uint16_t, uint16_t>{4, 6}, {3, 0}, {3, 9}}) {
        const Pixels p = Decode(WithSegment(jpeg, ExifSegment(type, value)));
        EXPECT_EQ(p.width, 32u) << type << " " << value;
    }
    // The byte-level reader agrees.
    const std::vector<uint8_t> segment = ExifSegment(3, 8, true);
    int orientation = 0;
    // Skipping 4 bytes drops the marker and the length, so the reader gets the payload from "Exif"
    // on, with the marker byte passed separately.
    EXPECT_TRUE(ImgCodec::ReadExifOrientation(0xE1, segment.data() + 4, segment.size() - 4, &orientation));
    EXPECT_EQ(orientation, 8);
    EXPECT_FALSE(ImgCodec::ReadExifOrientation(0xE2, segment.data() + 4, segment.size() - 4, &orientation));
    // 13 bytes are the 6-byte "Exif" prefix and 7 of the 8 TIFF header bytes, one too few.
    EXPECT_FALSE(ImgCodec::ReadExifOrientation(0xE1, segment.data() + 4, 13, &orientation));
}

TEST(CodecJpeg, MarkerWalkStopsAtScanAndBadLengths)
{
    // SOI, APP0 with a length running past the end.
    const uint8_t bad[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x40, 1, 2, 3};
    // The declared length is 0x40 = 64 while 5 bytes are left after the marker. The walk gives up
    // and reports 1, the upright orientation.
    EXPECT_EQ(ImgCodec::FindJpegOrientation(bad, sizeof bad), 1);
    EXPECT_FALSE(ImgCodec::IsFourComponentJpeg(bad, sizeof bad));
    // A frame header with four components after fill bytes and a standalone marker.
    const uint8_t cmyk[] = {0xFF, 0xD8, 0x00, 0xFF, 0xFF, 0xD0, 0xFF, 0xC0, 0x00, 0x08, 8, 0, 1, 0, 1, 4};
    // The frame header's length of 8 ends exactly at the component count, the last byte of the
    // array, so the walk must accept a segment that touches the end of the data.
    EXPECT_TRUE(ImgCodec::IsFourComponentJpeg(cmyk, sizeof cmyk));
    // After SOS nothing more is read.
    const uint8_t afterScan[] = {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02, 0xFF, 0xC0, 0x00, 0x08, 8, 0, 1, 0, 1, 4};
    // The bytes after the scan marker would pass for a four-component frame header if the walk
    // went on.
    EXPECT_FALSE(ImgCodec::IsFourComponentJpeg(afterScan, sizeof afterScan));
}

TEST(CodecJpeg, CmykAndTruncatedFilesGiveNull)
{
    const std::vector<uint8_t> cmyk = ReadFixture("cmyk.jpg");
    EXPECT_EQ(Decode(cmyk).width, 0u);
    EXPECT_EQ(Codec().load(FixturePath("cmyk.jpg").c_str(), Factory()), nullptr);
    std::vector<uint8_t> jpeg = ReadFixture("quad.jpg");
    // Half of the file is gone, so a picture with its lost rows filled in would not satisfy this
    // check.
    jpeg.resize(jpeg.size() / 2);
    EXPECT_EQ(Decode(jpeg).width, 0u);
}
