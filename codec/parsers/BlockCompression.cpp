// Block decompression following the published BC1-BC7 format descriptions: colour endpoints with
// interpolated palettes, explicit and interpolated alpha, and the partitioned modes of BC6H and BC7.
#include "codec/parsers/BlockCompression.h"

#include <cmath>
#include <cstring>

namespace ImgCodec {

namespace {

// One palette entry. The channels are plain ints so that sums such as 2 * 255 + 255 + 1 do not
// wrap during interpolation.
struct Rgba {
    int r, g, b, a;
};

// Writes one pixel of the 4x4 block in B, G, R, A byte order, with pixels counted row by row:
// pixel 5 goes to bytes 20..23. The casts keep only the low eight bits, so callers pass values
// already within 0..255.
void Store(uint8_t* out, int pixel, int r, int g, int b, int a)
{
    uint8_t* p = out + pixel * 4;
    p[0] = static_cast<uint8_t>(b);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(r);
    p[3] = static_cast<uint8_t>(a);
}

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to unsigned first, because a value of 128 or more shifted by 24 does not
// fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }

// Widens 5 and 6 bit channels to 8 by repeating their top bits below, so that full scale stays
// full scale: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
Rgba Expand565(uint32_t c)
{
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
}

// The colour half of BC1-BC3. In BC1 a first endpoint not above the second selects the
// three-colour palette with transparent black; BC2 and BC3 always use four colours.
void DecodeColourBlock(const uint8_t* block, bool allowThreeColour, uint8_t* out)
{
    const uint32_t c0 = Le16(block), c1 = Le16(block + 2);
    const Rgba e0 = Expand565(c0), e1 = Expand565(c1);
    Rgba palette[4] = {e0, e1, {}, {}};
    // The packed 16-bit values are compared, not the expanded colours, as their order is what
    // selects the palette. With c0 = 0xF800 (red) and c1 = 0x001F (blue) there are four colours,
    // and entry 2 is red 511 / 3 = 170 and blue 256 / 3 = 85.
    if (c0 > c1 || !allowThreeColour) {
        palette[2] = {(2 * e0.r + e1.r + 1) / 3, (2 * e0.g + e1.g + 1) / 3, (2 * e0.b + e1.b + 1) / 3, 255};
        palette[3] = {(e0.r + 2 * e1.r + 1) / 3, (e0.g + 2 * e1.g + 1) / 3, (e0.b + 2 * e1.b + 1) / 3, 255};
    } else {
        palette[2] = {(e0.r + e1.r + 1) / 2, (e0.g + e1.g + 1) / 2, (e0.b + e1.b + 1) / 2, 255};
        palette[3] = {0, 0, 0, 0};
    }
    // Two bits per pixel, with pixel 0 in the lowest pair.
    const uint32_t indices = Le32(block + 4);
    for (int i = 0; i < 16; ++i) {
        const Rgba& c = palette[(indices >> (2 * i)) & 3];
        Store(out, i, c.r, c.g, c.b, c.a);
    }
}

// The interpolated 8-value channel block of BC3 alpha, BC4 and BC5: values 0..255 (unsigned) or
// -127..127 (signed) per pixel.
void DecodeChannelBlock(const uint8_t* block, bool isSigned, int values[16])
{
    int e0, e1;
    if (isSigned) {
        e0 = static_cast<int8_t>(block[0]);
        e1 = static_cast<int8_t>(block[1]);
        // -128 and -127 both stand for -1. Folding them together before the comparison below makes
        // the pair -127, -128 count as equal, which selects the palette with fixed end values.
        if (e0 == -128) e0 = -127;
        if (e1 == -128) e1 = -127;
    } else {
        e0 = block[0];
        e1 = block[1];
    }
    // Interpolated values rounded to the nearest integer, also below zero.
    auto divide = [](int n, int d) { return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d); };
    int palette[8] = {e0, e1};
    // The endpoint order chooses the palette. A larger first value gives six steps between the
    // two: 255 and 0 make entry 2 equal to (1530 + 3) / 7 = 219. Otherwise there are four steps,
    // and the last two entries are the ends of the range.
    if (e0 > e1) {
        for (int i = 1; i < 7; ++i) {
            palette[i + 1] = divide((7 - i) * e0 + i * e1, 7);
        }
    } else {
        for (int i = 1; i < 5; ++i) {
            palette[i + 1] = divide((5 - i) * e0 + i * e1, 5);
        }
        palette[6] = isSigned ? -127 : 0;
        palette[7] = isSigned ? 127 : 255;
    }
    // The 16 three-bit indices cross byte boundaries (pixel 2 uses bits 6..8), so all 48 bits are
    // gathered into one integer first.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i) {
        values[i] = palette[(bits >> (3 * i)) & 7];
    }
}

// A signed channel value (-127..127) shown as unsigned: -1 maps to 0, +1 to 255.
int SignedToByte(int v)
{
    // Zero lies at 127.5 on this scale, and lround takes it up to 128.
    return static_cast<int>(std::lround((v + 127) * 255.0 / 254.0));
}

// ---- Bit reader over a 128-bit block, least significant bit first. ----
class BlockBits {
public:
    explicit BlockBits(const uint8_t* block) { std::memcpy(bytes_, block, 16); }
    // Returns the next count bits, the first one read being the lowest. A count of 0 returns 0 and
    // moves nothing, which lets callers read fields that a mode does not have. Positions past bit
    // 127 read as zero instead of running off the array.
    uint32_t Read(int count)
    {
        uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++pos_) {
            if (pos_ < 128) {
                v |= static_cast<uint32_t>((bytes_[pos_ >> 3] >> (pos_ & 7)) & 1) << i;
            }
        }
        return v;
    }

private:
    uint8_t bytes_[16];
    int pos_ = 0;
};

// ---- Partition and anchor tables shared by BC6H and BC7. ----
// Two subsets: bit i is the subset of pixel i.
const uint16_t kPartition2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80, 0xE800, 0xFFE8,
    0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310, 0x3100, 0x8CCE, 0x088C, 0x3110,
    0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA, 0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696,
    0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC, 0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720,
    0xC936, 0x936C, 0x39C6, 0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};
// Three subsets: bits 2i and 2i+1 are the subset of pixel i.
const uint32_t kPartition3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
};
// Pixel whose index is stored one bit short in the second of two subsets; the first subset's is
// always pixel 0. For shape 17 it is pixel 2, which belongs to subset 1 in 0x008E.
const uint8_t kAnchor2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8,  2,  2,  8,
    8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,
    2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2,  15,
};
// The same for subset 1 of the three-subset shapes; the table after it covers subset 2.
const uint8_t kAnchor3Second[64] = {
    3, 3,  15, 15, 8, 3,  15, 15, 8, 8,  6,  6,  6,  5,  3,  3,  3,  3,  8,  15, 3,  3,
    6, 10, 5,  8,  8, 6,  8,  5,  15, 15, 8,  15, 3,  5,  6,  10, 8,  15, 15, 3,  15, 5,
    15, 15, 15, 15, 3, 15, 5,  5,  5,  8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3,
};
const uint8_t kAnchor3Third[64] = {
    15, 8,  8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8,  3,  15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6,  6,  8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

// Interpolation weights in 64ths for 2, 3 and 4 bit indices. Entries at equal distance from the
// two ends add up to 64, so swapping the endpoints and inverting the indices gives the same
// colours.
const int kWeights2[4] = {0, 21, 43, 64};
const int kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
const int kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

const int* WeightsFor(int bits)
{
    return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4;
}

// Returns which endpoint pair a pixel uses. In the first three-subset shape, 0xAA685050, the low
// byte 0x50 puts pixels 0 and 1 in subset 0 and pixels 2 and 3 in subset 1. With one subset the
// partition number is not looked at.
int Subset(int subsets, int partition, int pixel)
{
    if (subsets == 2) return (kPartition2[partition] >> pixel) & 1;
    if (subsets == 3) return (kPartition3[partition] >> (2 * pixel)) & 3;
    return 0;
}

// Tells whether the pixel's index is stored without its top bit, which is then taken as zero. A
// wrong answer would shift every index read after it by a bit.
bool IsAnchor(int subsets, int partition, int pixel)
{
    if (pixel == 0) return true;
    if (subsets == 2) return pixel == kAnchor2[partition];
    if (subsets == 3) return pixel == kAnchor3Second[partition] || pixel == kAnchor3Third[partition];
    return false;
}

// ---- BC7 ----
struct Bc7Mode {
    // Field widths in bits, apart from subsets, which is a count, and the two P-bit members, which
    // are flags. A width of zero means that the mode lacks the field.
    int subsets, partitionBits, rotationBits, indexSelectionBits, colourBits, alphaBits;
    int endpointPBits, sharedPBits, indexBits, secondaryIndexBits;
};
// Indexed by mode number. The widths of a row must fill the block exactly: mode 0 has 1 mode bit,
// 4 partition bits, 72 colour bits, 6 P-bits and 16 * 3 - 3 = 45 index bits, 128 in all.
const Bc7Mode kBc7Modes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Scales an endpoint to 8 bits by repeating its top bits below: the 5-bit value 21 becomes 168 | 5
// = 173. The single repeat fills the gap only when at least 4 bits are given, which holds for the
// modes in the table.
int Unquantize(int value, int bits)
{
    if (bits >= 8) return value;
    value <<= 8 - bits;
    return value | (value >> bits);
}

// Blends with weights in 64ths, rounded by the added 32: from 0 to 255 at weight 21 gives (5355 +
// 32) >> 6 = 84. BC6H uses it as well, with wider and possibly negative endpoints.
int Interpolate(int e0, int e1, int weight)
{
    return ((64 - weight) * e0 + weight * e1 + 32) >> 6;
}

// Decodes one block by reading its fields strictly in stream order: mode, partition, rotation,
// index selection, endpoints, P-bits, indices. The reader has no way back, so no read may be moved
// or skipped, even where its value goes unused.
void DecodeBc7(const uint8_t* block, uint8_t* out)
{
    int mode = 0;
    // The mode is the number of zero bits below the first set bit, so a first byte of 0x08 is mode
    // 3. A zero byte gives 8, which has no table row.
    while (mode < 8 && !(block[0] & (1 << mode))) {
        ++mode;
    }
    if (mode == 8) {
        std::memset(out, 0, 64);  // reserved mode
        return;
    }
    const Bc7Mode& m = kBc7Modes[mode];
    BlockBits bits(block);
    // Steps over those zero bits and the one that ends them.
    bits.Read(mode + 1);
    const int partition = static_cast<int>(bits.Read(m.partitionBits));
    const int rotation = static_cast<int>(bits.Read(m.rotationBits));
    const int indexSelection = static_cast<int>(bits.Read(m.indexSelectionBits));

    const int endpoints = m.subsets * 2;
    int colour[6][4] = {};
    // Endpoints are stored channel by channel: red of every endpoint, then green, then blue, then
    // alpha.
    for (int c = 0; c < 3; ++c) {
        for (int e = 0; e < endpoints; ++e) {
            colour[e][c] = static_cast<int>(bits.Read(m.colourBits));
        }
    }
    for (int e = 0; e < endpoints; ++e) {
        // In a mode without alpha 255 is the final value. The P-bit and scaling steps below pass
        // over it, and blending 255 with 255 gives 255 again.
        colour[e][3] = m.alphaBits ? static_cast<int>(bits.Read(m.alphaBits)) : 255;
    }
    int colourBits = m.colourBits, alphaBits = m.alphaBits;
    if (m.endpointPBits || m.sharedPBits) {
        int pbits[6] = {};
        if (m.endpointPBits) {
            for (int e = 0; e < endpoints; ++e) pbits[e] = static_cast<int>(bits.Read(1));
        } else {
            // A shared P-bit serves both endpoints of its subset: subset 1 sets entries 2 and 3.
            for (int s = 0; s < m.subsets; ++s) pbits[2 * s] = pbits[2 * s + 1] = static_cast<int>(bits.Read(1));
        }
        // The P-bit becomes a new lowest bit, so 4-bit 1010 with P-bit 1 is the 5-bit value 10101.
        // The widths grow along with it, because Unquantize has to know the final width.
        for (int e = 0; e < endpoints; ++e) {
            for (int c = 0; c < 3; ++c) colour[e][c] = (colour[e][c] << 1) | pbits[e];
            if (m.alphaBits) colour[e][3] = (colour[e][3] << 1) | pbits[e];
        }
        ++colourBits;
        if (m.alphaBits) ++alphaBits;
    }
    for (int e = 0; e < endpoints; ++e) {
        for (int c = 0; c < 3; ++c) colour[e][c] = Unquantize(colour[e][c], colourBits);
        if (m.alphaBits) colour[e][3] = Unquantize(colour[e][3], alphaBits);
    }

    // The complete primary set comes before the secondary set, so indices cannot be read and
    // applied pixel by pixel in one loop.
    int primary[16], secondary[16] = {};
    for (int i = 0; i < 16; ++i) {
        const bool anchor = IsAnchor(m.subsets, partition, i);
        primary[i] = static_cast<int>(bits.Read(m.indexBits - (anchor ? 1 : 0)));
    }
    if (m.secondaryIndexBits) {
        for (int i = 0; i < 16; ++i) {
            // Modes with a second index set have a single subset, so pixel 0 is the only anchor.
            secondary[i] = static_cast<int>(bits.Read(m.secondaryIndexBits - (i == 0 ? 1 : 0)));
        }
    }

    for (int i = 0; i < 16; ++i) {
        const int s = Subset(m.subsets, partition, i);
        const int* e0 = colour[2 * s];
        const int* e1 = colour[2 * s + 1];
        int colourIndex = primary[i], colourIndexBits = m.indexBits;
        int alphaIndex = primary[i], alphaIndexBits = m.indexBits;
        // With two index sets, colour takes the primary and alpha the secondary one, unless the
        // selection bit swaps them. The width moves with the index, since it picks the weight
        // table: in mode 4 a set selection bit gives colour 3-bit and alpha 2-bit indices.
        if (m.secondaryIndexBits) {
            if (indexSelection) {
                colourIndex = secondary[i];
                colourIndexBits = m.secondaryIndexBits;
            } else {
                alphaIndex = secondary[i];
                alphaIndexBits = m.secondaryIndexBits;
            }
        }
        const int* cw = WeightsFor(colourIndexBits);
        const int* aw = WeightsFor(alphaIndexBits);
        int px[4] = {
            Interpolate(e0[0], e1[0], cw[colourIndex]),
            Interpolate(e0[1], e1[1], cw[colourIndex]),
            Interpolate(e0[2], e1[2], cw[colourIndex]),
            Interpolate(e0[3], e1[3], aw[alphaIndex]),
        };
        // Rotation 1, 2 or 3 swaps alpha with red, green or blue. It must follow interpolation,
        // because the channel stored as alpha was blended with its own indices.
        if (rotation >= 1 && rotation <= 3) {
            const int t = px[3];
            px[3] = px[rotation - 1];
            px[rotation - 1] = t;
        }
        Store(out, i, px[0], px[1], px[2], px[3]);
    }
}

// ---- BC6H ----
// Each mode's header is a sequence of (field, bit) pairs in stream order. Fields: endpoint w, x, y, z
// of channel r, g, b (index = endpoint * 3 + channel), or the partition number.
enum : uint8_t { RW, GW, BW, RX, GX, BX, RY, GY, BY, RZ, GZ, BZ, PART, END };
// A run of bits lo..hi of a field, read least significant first.
struct Run {
    // Holds one of the field numbers above. END closes a list and must never be used as an index,
    // as the field arrays stop at PART.
    uint8_t field;
    int8_t hi, lo;
};

// Bits after the mode number, in stream order. High bits of y and z are scattered through the
// header: here bit 4 of green y comes first, while its bits 0..3 follow much later.
// Bc6hModeLayoutConsistent checks these lists for gaps and repeats.
const Run kLayout0[] = {{GY, 4, 4}, {BY, 4, 4}, {BZ, 4, 4}, {RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0},
                        {RX, 4, 0}, {GZ, 4, 4}, {GY, 3, 0}, {GX, 4, 0}, {BZ, 0, 0}, {GZ, 3, 0},
                        {BX, 4, 0}, {BZ, 1, 1}, {BY, 3, 0}, {RY, 4, 0}, {BZ, 2, 2}, {RZ, 4, 0},
                        {BZ, 3, 3}, {PART, 4, 0}, {END, 0, 0}};
const Run kLayout1[] = {{GY, 5, 5}, {GZ, 4, 4}, {GZ, 5, 5}, {RW, 6, 0}, {BZ, 0, 0}, {BZ, 1, 1},
                        {BY, 4, 4}, {GW, 6, 0}, {BY, 5, 5}, {BZ, 2, 2}, {GY, 4, 4}, {BW, 6, 0},
                        {BZ, 3, 3}, {BZ, 5, 5}, {BZ, 4, 4}, {RX, 5, 0}, {GY, 3, 0}, {GX, 5, 0},
                        {GZ, 3, 0}, {BX, 5, 0}, {BY, 3, 0}, {RY, 5, 0}, {RZ, 5, 0}, {PART, 4, 0},
                        {END, 0, 0}};
const Run kLayout2[] = {{RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0}, {RX, 4, 0}, {RW, 10, 10}, {GY, 3, 0},
                        {GX, 3, 0}, {GW, 10, 10}, {BZ, 0, 0}, {GZ, 3, 0}, {BX, 3, 0}, {BW, 10, 10},
                        {BZ, 1, 1}, {BY, 3, 0}, {RY, 4, 0}, {BZ, 2, 2}, {RZ, 4, 0}, {BZ, 3, 3},
                        {PART, 4, 0}, {END, 0, 0}};
const Run kLayout3[] = {{RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0}, {RX, 3, 0}, {RW, 10, 10}, {GZ, 4, 4},
                        {GY, 3, 0}, {GX, 4, 0}, {GW, 10, 10}, {GZ, 3, 0}, {BX, 3, 0}, {BW, 10, 10},
                        {BZ, 1, 1}, {BY, 3, 0}, {RY, 3, 0}, {BZ, 0, 0}, {BZ, 2, 2}, {RZ, 3, 0},
                        {GY, 4, 4}, {BZ, 3, 3}, {PART, 4, 0}, {END, 0, 0}};
const Run kLayout4[] = {{RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0}, {RX, 3, 0}, {RW, 10, 10}, {BY, 4, 4},
                        {GY, 3, 0}, {GX, 3, 0}, {GW, 10, 10}, {BZ, 0, 0}, {GZ, 3, 0}, {BX, 4, 0},
                        {BW, 10, 10}, {BY, 3, 0}, {RY, 3, 0}, {BZ, 1, 1}, {BZ, 2, 2}, {RZ, 3, 0},
                        {BZ, 4, 4}, {BZ, 3, 3}, {PART, 4, 0}, {END, 0, 0}};
const Run kLayout5[] = {{RW, 8, 0}, {BY, 4, 4}, {GW, 8, 0}, {GY, 4, 4}, {BW, 8, 0}, {BZ, 4, 4},
                        {RX, 4, 0}, {GZ, 4, 4}, {GY, 3, 0}, {GX, 4, 0}, {BZ, 0, 0}, {GZ, 3, 0},
                        {BX, 4, 0}, {BZ, 1, 1}, {BY, 3, 0}, {RY, 4, 0}, {BZ, 2, 2}, {RZ, 4, 0},
                        {BZ, 3, 3}, {PART, 4, 0}, {END, 0, 0}};
const Run kLayout6[] = {{RW, 7, 0}, {GZ, 4, 4}, {BY, 4, 4}, {GW, 7, 0}, {BZ, 2, 2}, {GY, 4, 4},
                        {BW, 7, 0}, {BZ, 3, 3}, {BZ, 4, 4}, {RX, 5, 0}, {GY, 3, 0}, {GX, 4, 0},
                        {BZ, 0, 0}, {GZ, 3, 0}, {BX, 4, 0}, {BZ, 1, 1}, {BY, 3, 0}, {RY, 5, 0},
                        {RZ, 5, 0}, {PART, 4, 0}, {END, 0, 0}};
const Run kLayout7[] = {{RW, 7, 0}, {BZ, 0, 0}, {BY, 4, 4}, {GW, 7, 0}, {GY, 5, 5}, {GY, 4, 4},
                        {BW, 7, 0}, {GZ, 5, 5}, {BZ, 4, 4}, {RX, 4, 0}, {GZ, 4, 4}, {GY, 3, 0},
                        {GX, 5, 0}, {GZ, 3, 0}, {BX, 4, 0}, {BZ, 1, 1}, {BY, 3, 0}, {RY, 4, 0},
                        {BZ, 2, 2}, {RZ, 4, 0}, {BZ, 3, 3}, {PART, 4, 0}, {END, 0, 0}};
const Run kLayout8[] = {{RW, 7, 0}, {BZ, 1, 1}, {BY, 4, 4}, {GW, 7, 0}, {BY, 5, 5}, {GY, 4, 4},
                        {BW, 7, 0}, {BZ, 5, 5}, {BZ, 4, 4}, {RX, 4, 0}, {GZ, 4, 4}, {GY, 3, 0},
                        {GX, 4, 0}, {BZ, 0, 0}, {GZ, 3, 0}, {BX, 5, 0}, {BY, 3, 0}, {RY, 4, 0},
                        {BZ, 2, 2}, {RZ, 4, 0}, {BZ, 3, 3}, {PART, 4, 0}, {END, 0, 0}};
const Run kLayout9[] = {{RW, 5, 0}, {GZ, 4, 4}, {BZ, 0, 0}, {BZ, 1, 1}, {BY, 4, 4}, {GW, 5, 0},
                        {GY, 5, 5}, {BY, 5, 5}, {BZ, 2, 2}, {GY, 4, 4}, {BW, 5, 0}, {GZ, 5, 5},
                        {BZ, 3, 3}, {BZ, 5, 5}, {BZ, 4, 4}, {RX, 5, 0}, {GY, 3, 0}, {GX, 5, 0},
                        {GZ, 3, 0}, {BX, 5, 0}, {BY, 3, 0}, {RY, 5, 0}, {RZ, 5, 0}, {PART, 4, 0},
                        {END, 0, 0}};
// Layouts for one region name neither y, z nor a partition, so those fields stay zero.
const Run kLayout10[] = {{RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0}, {RX, 9, 0}, {GX, 9, 0}, {BX, 9, 0}, {END, 0, 0}};
const Run kLayout11[] = {{RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0}, {RX, 8, 0}, {RW, 10, 10}, {GX, 8, 0},
                         {GW, 10, 10}, {BX, 8, 0}, {BW, 10, 10}, {END, 0, 0}};
const Run kLayout12[] = {{RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0}, {RX, 7, 0}, {RW, 11, 11}, {RW, 10, 10}, {GX, 7, 0},
                         {GW, 11, 11}, {GW, 10, 10}, {BX, 7, 0}, {BW, 11, 11}, {BW, 10, 10}, {END, 0, 0}};
// The upper bits of w arrive highest first. A run is read from low to high, so each of them needs
// an entry of its own.
const Run kLayout13[] = {{RW, 9, 0}, {GW, 9, 0}, {BW, 9, 0}, {RX, 3, 0}, {RW, 15, 15}, {RW, 14, 14}, {RW, 13, 13}, {RW, 12, 12}, {RW, 11, 11}, {RW, 10, 10}, {GX, 3, 0},
                         {GW, 15, 15}, {GW, 14, 14}, {GW, 13, 13}, {GW, 12, 12}, {GW, 11, 11}, {GW, 10, 10}, {BX, 3, 0}, {BW, 15, 15}, {BW, 14, 14}, {BW, 13, 13}, {BW, 12, 12}, {BW, 11, 11}, {BW, 10, 10}, {END, 0, 0}};

struct Bc6ModeInfo {
    // The mode number with its length in bits, then how to read the endpoints. If transformed is
    // set, x, y and z are signed offsets from w with deltaBits per channel; otherwise they are
    // full values of precision bits.
    int value, modeBits;
    bool transformed;
    int regions, precision;
    int deltaBits[3];
    const Run* layout;
};
const Bc6ModeInfo kBc6Modes[14] = {
    {0, 2, true, 2, 10, {5, 5, 5}, kLayout0},     {1, 2, true, 2, 7, {6, 6, 6}, kLayout1},
    {2, 5, true, 2, 11, {5, 4, 4}, kLayout2},     {6, 5, true, 2, 11, {4, 5, 4}, kLayout3},
    {10, 5, true, 2, 11, {4, 4, 5}, kLayout4},    {14, 5, true, 2, 9, {5, 5, 5}, kLayout5},
    {18, 5, true, 2, 8, {6, 5, 5}, kLayout6},     {22, 5, true, 2, 8, {5, 6, 5}, kLayout7},
    {26, 5, true, 2, 8, {5, 5, 6}, kLayout8},     {30, 5, false, 2, 6, {6, 6, 6}, kLayout9},
    {3, 5, false, 1, 10, {10, 10, 10}, kLayout10}, {7, 5, true, 1, 11, {9, 9, 9}, kLayout11},
    {11, 5, true, 1, 12, {8, 8, 8}, kLayout12},   {15, 5, true, 1, 16, {4, 4, 4}, kLayout13},
};

// Reads the low bits of value as two's complement: with 5 bits, 31 becomes -1 and 16 becomes -16.
// Higher bits are shifted out and have no effect.
int SignExtend(int value, int bits)
{
    const int shift = 32 - bits;
    return static_cast<int>(static_cast<uint32_t>(value) << shift) >> shift;
}

// Stretches an endpoint to the 16-bit range used for interpolation: 0..0xFFFF unsigned,
// -0x7FFF..0x7FFF signed. Zero and the largest code map exactly to the ends, and the rest to the
// middle of their step: unsigned 512 at 10 bits becomes 32800. Values that already have 16 bits
// pass through.
int Bc6Unquantize(int x, int bits, bool isSigned)
{
    if (!isSigned) {
        if (bits >= 15) return x;
        if (x == 0) return 0;
        if (x == (1 << bits) - 1) return 0xFFFF;
        return ((x << 16) + 0x8000) >> bits;
    }
    if (bits >= 16) return x;
    // Works on the magnitude and restores the sign at the end, so that v and -v come out
    // symmetric.
    const bool negative = x < 0;
    int v = negative ? -x : x;
    if (v == 0) {
        v = 0;
    } else if (v >= (1 << (bits - 1)) - 1) {
        v = 0x7FFF;
    } else {
        v = ((v << 15) + 0x4000) >> (bits - 1);
    }
    return negative ? -v : v;
}

// Half-float bits to a byte, clamped to 0..1.
int HalfToByte(uint32_t h)
{
    const uint32_t sign = h >> 15, exponent = (h >> 10) & 31, mantissa = h & 1023;
    // Negative values and NaN give 0, and positive infinity gives 255.
    if (sign || exponent == 31) {
        return sign ? 0 : (mantissa ? 0 : 255);
    }
    double value;
    if (exponent == 0) {
        // An exponent of 0 has no implied leading one; the value is mantissa / 1024 * 2^-14, which
        // rounds to 0 here.
        value = mantissa / 1024.0 / 16384.0;
    } else {
        value = std::ldexp(1.0 + mantissa / 1024.0, static_cast<int>(exponent) - 15);
    }
    // Anything from 1.0 upward saturates, so brighter detail is lost. 0x3C00 is 1.0 and gives 255;
    // 0x3800 is 0.5 and gives 128.
    if (value >= 1.0) return 255;
    return static_cast<int>(value * 255.0 + 0.5);
}

// Scales an interpolated value to half-float bits. The factor 31/64, or 31/32 for signed input,
// takes the largest value to 0x7BFF, the greatest finite half, so infinity and NaN do not arise.
// Negative input becomes a magnitude with the sign bit set.
int Bc6Finish(int x, bool isSigned)
{
    if (!isSigned) {
        return (x * 31) >> 6;
    }
    return x < 0 ? (((-x) * 31) >> 5) | 0x8000 : (x * 31) >> 5;
}

// Decodes one block in four steps: mode number, header fields by the mode's layout list, endpoints
// rebuilt and stretched, then an index per pixel. Alpha is always 255.
void DecodeBc6h(const uint8_t* block, bool isSigned, uint8_t* out)
{
    BlockBits bits(block);
    int modeValue = static_cast<int>(bits.Read(2));
    // Low bits 0 and 1 are complete mode numbers; 2 and 3 are followed by three more bits. Low
    // bits 2 with a following value of 1 make 2 | 1 << 2 = 6.
    if (modeValue >= 2) {
        modeValue |= static_cast<int>(bits.Read(3)) << 2;
    }
    const Bc6ModeInfo* mode = nullptr;
    for (const Bc6ModeInfo& m : kBc6Modes) {
        if (m.value == modeValue && (m.modeBits == 2) == (modeValue < 2)) {
            mode = &m;
        }
    }
    if (!mode) {
        for (int i = 0; i < 16; ++i) Store(out, i, 0, 0, 0, 255);  // reserved mode: black
        return;
    }
    int field[13] = {};
    // Fields arrive in pieces, so each bit is set at its own position; a field the layout does not
    // name stays zero.
    for (const Run* run = mode->layout; run->field != END; ++run) {
        for (int b = run->lo; b <= run->hi; ++b) {
            field[run->field] |= static_cast<int>(bits.Read(1)) << b;
        }
    }
    const int partition = field[PART];
    const int regions = mode->regions;
    int e[4][3];  // endpoints w, x, y, z by channel
    for (int c = 0; c < 3; ++c) {
        e[0][c] = field[RW + c];
        e[1][c] = field[RX + c];
        e[2][c] = field[RY + c];
        e[3][c] = field[RZ + c];
    }
    const int endpoints = regions * 2;
    const int precision = mode->precision;
    for (int c = 0; c < 3; ++c) {
        // w has to be sign-extended before the loop below, which adds the offsets to it.
        if (isSigned) e[0][c] = SignExtend(e[0][c], precision);
        for (int k = 1; k < endpoints; ++k) {
            if (mode->transformed) {
                int v = e[0][c] + SignExtend(e[k][c], mode->deltaBits[c]);
                // The sum wraps within the precision: at 10 bits, 1023 plus 1 gives 0. For signed
                // data the wrapped bits are extended again, so 511 plus 1 becomes -512.
                v &= (1 << precision) - 1;
                e[k][c] = isSigned ? SignExtend(v, precision) : v;
            } else if (isSigned) {
                e[k][c] = SignExtend(e[k][c], precision);
            }
        }
        // A separate loop, since the offsets refer to w as stored; stretching w earlier would
        // spoil x, y and z.
        for (int k = 0; k < endpoints; ++k) e[k][c] = Bc6Unquantize(e[k][c], precision, isSigned);
    }
    // Two regions leave 46 bits for indices, 16 * 3 less 2 anchor bits; one region leaves 63, 16 *
    // 4 less 1.
    const int indexBits = regions == 2 ? 3 : 4;
    const int* weights = WeightsFor(indexBits);
    for (int i = 0; i < 16; ++i) {
        const bool anchor = IsAnchor(regions, partition, i);
        const int index = static_cast<int>(bits.Read(indexBits - (anchor ? 1 : 0)));
        const int s = Subset(regions, partition, i);
        int rgb[3];
        for (int c = 0; c < 3; ++c) {
            const int v = Interpolate(e[2 * s][c], e[2 * s + 1][c], weights[index]);
            rgb[c] = HalfToByte(static_cast<uint32_t>(Bc6Finish(v, isSigned)));
        }
        Store(out, i, rgb[0], rgb[1], rgb[2], 255);
    }
}

}  // namespace

// Block size in bytes. BC1 has only the colour half and BC4 a single channel block; the other
// formats fill 16 bytes.
uint32_t BlockBytes(BlockFormat format)
{
    return (format == BlockFormat::Bc1 || format == BlockFormat::Bc4Unorm || format == BlockFormat::Bc4Snorm) ? 8 : 16;
}

// Checks a row of kBc6Modes against its layout list: each bit of each field present exactly once,
// and the header as long as its region count requires. False for an index outside 0..13.
bool Bc6hModeLayoutConsistent(int modeIndex)
{
    if (modeIndex < 0 || modeIndex >= 14) return false;
    const Bc6ModeInfo& m = kBc6Modes[modeIndex];
    uint32_t seen[13] = {};
    int total = m.modeBits;
    for (const Run* run = m.layout; run->field != END; ++run) {
        for (int b = run->lo; b <= run->hi; ++b) {
            // A bit named twice would have two stream bits merged into one position.
            if (seen[run->field] & (1u << b)) return false;
            seen[run->field] |= 1u << b;
            ++total;
        }
    }
    auto full = [](int bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; };
    for (int c = 0; c < 3; ++c) {
        const int other = m.transformed ? m.deltaBits[c] : m.precision;
        if (seen[RW + c] != full(m.precision) || seen[RX + c] != full(other)) return false;
        // With one region y and z must not appear at all, so the expected mask is empty.
        const uint32_t yz = m.regions == 2 ? full(other) : 0;
        if (seen[RY + c] != yz || seen[RZ + c] != yz) return false;
    }
    if (seen[PART] != (m.regions == 2 ? 31u : 0u)) return false;
    // Header length including the mode bits: 82 plus 46 index bits, or 65 plus 63, fills the
    // 128-bit block.
    return total == (m.regions == 2 ? 82 : 65);
}

// Gives access to the partition tables; the masks wrap partition and pixel into the tables' range.
int Bc7PartitionSubset(int subsets, int partition, int pixel)
{
    return Subset(subsets, partition & 63, pixel & 15);
}

// Gives the pixel whose index is one bit short in the given subset, which is pixel 0 for the
// first.
int Bc7AnchorIndex(int subsets, int partition, int subset)
{
    if (subset == 0) return 0;
    if (subsets == 2) return kAnchor2[partition & 63];
    return subset == 1 ? kAnchor3Second[partition & 63] : kAnchor3Third[partition & 63];
}

void DecodeBlock(BlockFormat format, const uint8_t* block, uint8_t out[64])
{
    switch (format) {
    case BlockFormat::Bc1:
        DecodeColourBlock(block, true, out);
        return;
    case BlockFormat::Bc2:
        // The colour half is in bytes 8..15. It is decoded first because it writes alpha 255 to
        // every pixel, which the loop then replaces.
        DecodeColourBlock(block + 8, false, out);
        for (int i = 0; i < 16; ++i) {
            // Four bits of alpha per pixel, the even pixel in the low half of the byte. Times 17
            // spreads 0..15 over 0..255: 8 becomes 136.
            const int a = (block[i / 2] >> (4 * (i & 1))) & 15;
            out[i * 4 + 3] = static_cast<uint8_t>(a * 17);
        }
        return;
    case BlockFormat::Bc3: {
        // As in BC2, colour goes first so that the alpha values written afterwards remain.
        DecodeColourBlock(block + 8, false, out);
        int alpha[16];
        DecodeChannelBlock(block, false, alpha);
        for (int i = 0; i < 16; ++i) out[i * 4 + 3] = static_cast<uint8_t>(alpha[i]);
        return;
    }
    case BlockFormat::Bc4Unorm:
    case BlockFormat::Bc4Snorm: {
        const bool isSigned = format == BlockFormat::Bc4Snorm;
        int red[16];
        DecodeChannelBlock(block, isSigned, red);
        // A single channel is shown as red, with green and blue at zero.
        for (int i = 0; i < 16; ++i) Store(out, i, isSigned ? SignedToByte(red[i]) : red[i], 0, 0, 255);
        return;
    }
    case BlockFormat::Bc5Unorm:
    case BlockFormat::Bc5Snorm: {
        const bool isSigned = format == BlockFormat::Bc5Snorm;
        int red[16], green[16];
        DecodeChannelBlock(block, isSigned, red);
        // The second half of the block is an independent channel block with its own endpoints,
        // shown as green.
        DecodeChannelBlock(block + 8, isSigned, green);
        for (int i = 0; i < 16; ++i) {
            Store(out, i, isSigned ? SignedToByte(red[i]) : red[i], isSigned ? SignedToByte(green[i]) : green[i], 0, 255);
        }
        return;
    }
    case BlockFormat::Bc6hUnsigned:
    case BlockFormat::Bc6hSigned:
        DecodeBc6h(block, format == BlockFormat::Bc6hSigned, out);
        return;
    case BlockFormat::Bc7:
        DecodeBc7(block, out);
        return;
    }
}

}  // namespace ImgCodec
