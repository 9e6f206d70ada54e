// DDS through the exports: one block of each BC format against values worked out by hand from the
// format descriptions, legacy pixel formats, limits and truncation; plus table consistency checks.
#include "codec/CodecLibrary.h"
#include "codec/parsers/BlockCompression.h"

#include <cstring>

using namespace CodecTest;

namespace {

// Overwrites four bytes in the host's little-endian order, which is the order DDS uses. The vector
// must already reach at + 4.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    std::memcpy(&v[at], &x, 4);
}

// The first character lands in the lowest byte, so "DXT1" becomes 0x31545844 and is stored in
// reading order.
constexpr uint32_t FourCc(const char* s)
{
    return static_cast<uint32_t>(s[0]) | (static_cast<uint32_t>(s[1]) << 8) | (static_cast<uint32_t>(s[2]) << 16) |
           (static_cast<uint32_t>(s[3]) << 24);
}

// The fields follow the order of the pixel format block in the header, from offset 80 to 104.
struct LegacyFormat {
    uint32_t flags, fourCc, bits, r, g, b, a;
};

// Builds a header of 128 bytes, or 148 with the DX10 extension when dxgi is not negative, and
// appends the data. In the extended case the flags and code of pf are replaced, so callers can
// pass {}. The data length is not checked against the dimensions, which lets a test build a file
// that is too short.
std::vector<uint8_t> MakeDds(uint32_t width, uint32_t height, const LegacyFormat& pf, const std::vector<uint8_t>& data,
                             int dxgi = -1, uint32_t alphaMode = 0)
{
    std::vector<uint8_t> v(128 + (dxgi >= 0 ? 20 : 0), 0);
    Put32(v, 0, FourCc("DDS "));
    // The header size leaves out the 4-byte magic: 4 + 124 = 128.
    Put32(v, 4, 124);
    Put32(v, 8, 0x1007);
    Put32(v, 12, height);
    Put32(v, 16, width);
    Put32(v, 76, 32);
    Put32(v, 80, dxgi >= 0 ? 4 : pf.flags);
    Put32(v, 84, dxgi >= 0 ? FourCc("DX10") : pf.fourCc);
    Put32(v, 88, pf.bits);
    Put32(v, 92, pf.r);
    Put32(v, 96, pf.g);
    Put32(v, 100, pf.b);
    Put32(v, 104, pf.a);
    Put32(v, 108, 0x1000);
    if (dxgi >= 0) {
        Put32(v, 128, static_cast<uint32_t>(dxgi));
        Put32(v, 132, 3);  // 2D texture
        // Array size: a single texture.
        Put32(v, 140, 1);
        Put32(v, 144, alphaMode);
    }
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

std::vector<uint8_t> FourCcDds(const char* fourCc, const std::vector<uint8_t>& block)
{
    return MakeDds(4, 4, {4, FourCc(fourCc), 0, 0, 0, 0, 0}, block);
}

// A null bitmap comes back as Pixels with width 0, which is how the tests below recognise a
// refused file.
Pixels Decode(const std::vector<uint8_t>& dds)
{
    return TakePixels(Codec().loadMemory(dds.data(), static_cast<uint32_t>(dds.size()), L"tex.dds", Factory()));
}

// A 128-bit block written least significant bit first.
class BlockWriter {
public:
    std::vector<uint8_t> bytes = std::vector<uint8_t>(16, 0);
    void Put(uint32_t value, int count)
    {
        // Successive fields are packed without gaps. Put(3, 5) sets bits 0 and 1 and the next
        // field starts at bit 5. Bits that are not written stay 0, and the fields together must
        // not exceed 128 bits.
        for (int i = 0; i < count; ++i, ++pos_) {
            if ((value >> i) & 1) bytes[pos_ / 8] |= static_cast<uint8_t>(1 << (pos_ % 8));
        }
    }

private:
    int pos_ = 0;
};

// Colour endpoints red (F800) and blue (001F) with indices 0, 1, 2, 3 in every row.
const std::vector<uint8_t> kColourBlock = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};

}  // namespace

// The order of the two endpoints selects the palette: F800 above 001F gives four colours, and the
// swapped pair gives three plus transparency. Each index byte E4 is 11 10 01 00 in binary, read
// from the low end as 0, 1, 2, 3. Expected values are in B, G, R, A order.
TEST(CodecDds, Bc1FourAndThreeColourBlocks)
{
    Pixels p = Decode(FourCcDds("DXT1", kColourBlock));
    ASSERT_EQ(p.width, 4u);
    EXPECT_TRUE(IsEqualGUID(p.format, GUID_WICPixelFormat32bppBGRA));
    ExpectPixel(p, 0, 0, 0, 0, 255, 255);
    ExpectPixel(p, 1, 0, 255, 0, 0, 255);
    ExpectPixel(p, 2, 0, 85, 0, 170, 255);   // (2 red + blue) / 3
    ExpectPixel(p, 3, 0, 170, 0, 85, 255);   // (red + 2 blue) / 3
    // First endpoint not above the second: midpoint and transparent black.
    p = Decode(FourCcDds("DXT1", {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4}));
    ExpectPixel(p, 2, 1, 128, 0, 128, 255);
    ExpectPixel(p, 3, 1, 0, 0, 0, 0);
}

TEST(CodecDds, Bc2AndBc3Alpha)
{
    std::vector<uint8_t> bc2 = {0xF0, 0x08, 0, 0, 0, 0, 0, 0};  // alpha 0, 15, 8, 0, ...
    bc2.insert(bc2.end(), kColourBlock.begin(), kColourBlock.end());
    Pixels p = Decode(FourCcDds("DXT3", bc2));
    // Alpha nibbles are read low first and scaled by 17, so F0 gives 0 and 255, and the 8 in the
    // next byte gives 136.
    ExpectPixel(p, 0, 0, 0, 0, 255, 0);
    ExpectPixel(p, 1, 0, 255, 0, 0, 255);
    ExpectPixel(p, 2, 0, 85, 0, 170, 136);

    // Alpha endpoints 255 and 0 (eight-value palette), indices 0, 1, 2, 7 in the first row.
    std::vector<uint8_t> bc3 = {255, 0, 0x88, 0x0E, 0, 0, 0, 0};
    bc3.insert(bc3.end(), kColourBlock.begin(), kColourBlock.end());
    p = Decode(FourCcDds("DXT5", bc3));
    // Bytes 88 0E form 0x0E88, which splits from the low end into the three-bit indices 0, 1, 2
    // and 7. The second row has only zero bits, so it shows the first endpoint.
    EXPECT_EQ(p.At(0, 0)[3], 255);
    EXPECT_EQ(p.At(1, 0)[3], 0);
    EXPECT_EQ(p.At(2, 0)[3], 219);  // (6 * 255 + 0) / 7
    EXPECT_EQ(p.At(3, 0)[3], 36);   // (255 + 6 * 0) / 7
    EXPECT_EQ(p.At(0, 1)[3], 255);

    // Six-value palette: endpoints 0 and 255, then 0 and 255 as the last two values.
    const std::vector<uint8_t> bc4 = {0, 255, 0x88, 0x0E, 0, 0, 0, 0};
    p = Decode(FourCcDds("ATI1", bc4));
    // The single channel is expected in red, with green and blue 0 and alpha opaque.
    ExpectPixel(p, 0, 0, 0, 0, 0, 255);
    ExpectPixel(p, 1, 0, 0, 0, 255, 255);
    ExpectPixel(p, 2, 0, 0, 0, 51, 255);  // (4 * 0 + 255) / 5
    ExpectPixel(p, 3, 0, 0, 0, 255, 255); // index 7: 255
}

TEST(CodecDds, Bc5AndSignedChannels)
{
    // The first eight bytes hold red and the last eight green. All green indices are 0, so green
    // shows its first endpoint, 0.
    std::vector<uint8_t> bc5 = {255, 0, 0x88, 0x0E, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0};
    Pixels p = Decode(FourCcDds("ATI2", bc5));
    ExpectPixel(p, 0, 0, 0, 0, 255, 255);
    ExpectPixel(p, 2, 0, 0, 0, 219, 255);
    // BC5 signed: -127 and 127 endpoints show as 0 and 255; index 2 of the six-value palette.
    std::vector<uint8_t> bc5s = {0x81, 0x7F, 0x10, 0, 0, 0, 0, 0, 0x7F, 0x81, 0, 0, 0, 0, 0, 0};
    p = Decode(MakeDds(4, 4, {}, bc5s, 84));
    ExpectPixel(p, 0, 0, 0, 255, 0, 255);
    ExpectPixel(p, 1, 0, 0, 255, 51, 255);  // red (-127*4 + 127) / 5 = -76 -> (51 * 255 + 127) / 254
}

TEST(CodecDds, Bc6hRawEndpointMode)
{
    // Mode 11 (00011): ten-bit endpoints 0 and 462 in every channel, indices 0, 15, 8.
    BlockWriter w;
    // Five mode bits, six ten-bit endpoint values and 63 index bits fill the block exactly: 5 + 60
    // + 63 = 128.
    w.Put(0x03, 5);
    w.Put(0, 10);
    w.Put(0, 10);
    w.Put(0, 10);
    w.Put(462, 10);
    w.Put(462, 10);
    w.Put(462, 10);
    // The first pixel's index has three bits instead of four because its top bit is implied to be
    // 0.
    w.Put(0, 3);
    w.Put(15, 4);
    w.Put(8, 4);
    // Runs the unsigned format (95) and the signed one (96) on the same bits. The zero endpoint
    // must be black in both; the brighter pixels are worked out for the unsigned one only.
    for (int dxgi : {95, 96}) {
        const Pixels p = Decode(MakeDds(4, 4, {}, w.bytes, dxgi));
        ASSERT_EQ(p.width, 4u) << dxgi;
        ExpectPixel(p, 0, 0, 0, 0, 0, 255);
        if (dxgi == 95) {
            // 462 -> 29600 -> half 0x3801 (0.50049) -> 128; weight 34 -> half 0x1DC0 (0.0056) -> 1.
            ExpectPixel(p, 1, 0, 128, 128, 128, 255);
            ExpectPixel(p, 2, 0, 1, 1, 1, 255);
        }
    }
}

TEST(CodecDds, Bc7SingleSubsetMode)
{
    // Mode 6: endpoints (127, 0, 0, 127) and (0, 127, 0, 127) with p-bits 1 -> (255,1,1,255), (1,255,1,255).
    BlockWriter w;
    // The mode is the position of the lowest set bit: six zeros and then a one.
    w.Put(0x40, 7);
    // Endpoints are stored channel by channel, both red values first, then green, blue and alpha.
    w.Put(127, 7);
    w.Put(0, 7);
    w.Put(0, 7);
    w.Put(127, 7);
    w.Put(0, 7);
    w.Put(0, 7);
    w.Put(127, 7);
    w.Put(127, 7);
    // One p-bit per endpoint becomes the lowest bit of its channels: 127 * 2 + 1 = 255 and 0 * 2 +
    // 1 = 1.
    w.Put(1, 1);
    w.Put(1, 1);
    w.Put(0, 3);
    w.Put(15, 4);
    w.Put(8, 4);
    const Pixels p = Decode(MakeDds(4, 4, {}, w.bytes, 98));
    ASSERT_EQ(p.width, 4u);
    ExpectPixel(p, 0, 0, 1, 1, 255, 255);
    ExpectPixel(p, 1, 0, 1, 255, 1, 255);
    // Red is (30 * 255 + 34 * 1 + 32) >> 6 = 120 and green is (30 * 1 + 34 * 255 + 32) >> 6 = 136.
    ExpectPixel(p, 2, 0, 1, 136, 120, 255);  // ((64 - 34) * e0 + 34 * e1 + 32) >> 6
    ExpectPixel(p, 3, 0, 1, 1, 255, 255);
    // The reserved mode (no mode bit) decodes to transparent black.
    const Pixels reserved = Decode(MakeDds(4, 4, {}, std::vector<uint8_t>(16, 0), 98));
    ExpectPixel(reserved, 0, 0, 0, 0, 0, 0);
}

// An anchor pixel is stored with one index bit less, so each anchor has to lie in the subset it
// stands for; pixel 0 serves subset 0. A wrong table entry would shift the index bits of a whole
// block.
TEST(CodecDds, PartitionTablesAreConsistent)
{
    for (int subsets = 2; subsets <= 3; ++subsets) {
        for (int partition = 0; partition < 64; ++partition) {
            EXPECT_EQ(ImgCodec::Bc7PartitionSubset(subsets, partition, 0), 0);
            for (int s = 1; s < subsets; ++s) {
                const int anchor = ImgCodec::Bc7AnchorIndex(subsets, partition, s);
                EXPECT_EQ(ImgCodec::Bc7PartitionSubset(subsets, partition, anchor), s)
                    << subsets << " subsets, partition " << partition;
            }
        }
    }
    for (int mode = 0; mode < 14; ++mode) {
        EXPECT_TRUE(ImgCodec::Bc6hModeLayoutConsistent(mode)) << "BC6H mode " << mode;
    }
}

TEST(CodecDds, LegacyAndDxgiPixelFormats)
{
    // L8: grey, not red.
    Pixels p = Decode(MakeDds(2, 1, {0x20000, 0, 8, 0xFF, 0, 0, 0}, {0x40, 0xC0}));
    ASSERT_EQ(p.width, 2u);
    ExpectPixel(p, 0, 0, 0x40, 0x40, 0x40, 255);
    ExpectPixel(p, 1, 0, 0xC0, 0xC0, 0xC0, 255);
    // A8R8G8B8 and R5G6B5.
    p = Decode(MakeDds(1, 1, {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 4}));
    // The masks apply to a little-endian value, so the stored bytes 1, 2, 3, 4 are already blue,
    // green, red, alpha.
    ExpectPixel(p, 0, 0, 1, 2, 3, 4);
    p = Decode(MakeDds(1, 1, {0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0}, {0x1F, 0xF8}));
    // The pixel is 0xF81F: red and blue at 31 widen to 255, and with no alpha mask the result is
    // opaque.
    ExpectPixel(p, 0, 0, 255, 0, 255, 255);
    // sRGB R8G8B8A8 shows the stored bytes.
    p = Decode(MakeDds(1, 1, {}, {10, 128, 200, 255}, 29));
    ExpectPixel(p, 0, 0, 200, 128, 10, 255);
    // DXT2 is premultiplied: alpha 8 (136) with red 85 premultiplied... colour un-premultiplied.
    std::vector<uint8_t> dxt2 = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
    dxt2.insert(dxt2.end(), {0x00, 0x88, 0x00, 0x88, 0, 0, 0, 0});  // colour 0x8800: red 17 << 3 | 17 >> 2
    p = Decode(FourCcDds("DXT2", dxt2));
    const int red = (17 << 3) | (17 >> 2);  // 140
    // (140 * 255 + 68) / 136 is 263, so the expected red is clamped to 255. Adding 68, half the
    // divisor, rounds to nearest.
    ExpectPixel(p, 0, 0, 0, 0, (red * 255 + 68) / 136 > 255 ? 255 : (red * 255 + 68) / 136, 136);
    // Half floats: 1.0, 0.5, 0, 1.0.
    p = Decode(MakeDds(1, 1, {}, {0x00, 0x3C, 0x00, 0x38, 0x00, 0x00, 0x00, 0x3C}, 10));
    // Half of full scale is 127.5 and rounds up to 128 here, whereas the EXR path truncates it to
    // 127.
    ExpectPixel(p, 0, 0, 0, 128, 255, 255);
}

TEST(CodecDds, LimitsAndTruncationGiveNull)
{
    EXPECT_EQ(Decode(MakeDds(40000, 10, {4, FourCc("DXT1"), 0, 0, 0, 0, 0}, std::vector<uint8_t>(80000, 0))).width, 0u);
    // 8 by 8 pixels are four blocks of 8 bytes, so 32 bytes are exactly enough and removing one
    // must make the decode fail.
    std::vector<uint8_t> dds = MakeDds(8, 8, {4, FourCc("DXT1"), 0, 0, 0, 0, 0}, std::vector<uint8_t>(32, 0));
    EXPECT_EQ(Decode(dds).width, 8u);
    dds.pop_back();
    EXPECT_EQ(Decode(dds).width, 0u);
    EXPECT_EQ(Decode(MakeDds(4, 4, {4, FourCc("ZZZZ"), 0, 0, 0, 0, 0}, std::vector<uint8_t>(64, 0))).width, 0u);
    // Shorter than the fixed 128-byte header.
    const std::vector<uint8_t> header(100, 0);
    EXPECT_EQ(Decode(header).width, 0u);
}
