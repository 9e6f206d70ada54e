/*
 * Turns a DDS texture held in memory into rows of 8-bit B, G, R, A pixels with straight alpha,
 * reading the first image and leaving later data alone. DecodeDds checks the header, then has
 * FromLegacy or FromDxgi reduce the file's pixel description to one Format value. That value picks
 * the path: block layouts go through DecodeBlock 4x4 pixels at a time, the others through
 * DecodeRow one row at a time. The Format must be settled first, since the length check that
 * protects both loops is computed from it. Premultiplied colour is undone last, on the finished
 * bytes.
 */
#include "codec/parsers/DdsFile.h"

#include <cmath>
#include <cstring>

#include "codec/parsers/BlockCompression.h"

namespace ImgCodec {

namespace {

constexpr uint32_t kMagic = 0x20534444;  // "DDS "
constexpr size_t kHeaderSize = 124;
constexpr size_t kDx10Size = 20;

constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlpha = 0x2;
constexpr uint32_t kPfFourCc = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfLuminance = 0x20000;

// Packs the characters with the first in the lowest byte, the order in which Le32 reads them from
// the file, so 'D', 'X', 'T', '1' gives 0x31545844. Going through uint8_t keeps a negative char
// from sign-extending over the other bytes. It has to stay constexpr because FromLegacy uses it in
// case labels.
constexpr uint32_t FourCc(char a, char b, char c, char d)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) | (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

uint32_t Le32(const uint8_t* p)
{
    // The top byte is cast before shifting because it would otherwise be promoted to int, and a
    // value of 0x80 or more would shift into the sign bit. The caller must make sure that four
    // bytes are readable.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// How the texels of the first image are laid out.
enum class Layout {
    None,
    Block,    // BC1..BC7
    Masks,    // up to 32-bit pixels with channel masks
    Rgba16,   // 4 x 16-bit unsigned normalised
    Rgba16s,  // 4 x 16-bit signed normalised
    Half,     // 1, 2 or 4 half floats
    Float,    // 1, 2, 3 or 4 floats
    R11G11B10,
    R9G9B9E5,
};

// Common description that both header styles are reduced to. For the uncompressed layouts, bits
// must equal what DecodeRow consumes per pixel, because DecodeDds derives the row stride and the
// length check from it. A default-built Format has Layout::None, which means unsupported.
struct Format {
    Layout layout = Layout::None;
    BlockFormat block = BlockFormat::Bc1;
    uint32_t bits = 0;  // bits per pixel (uncompressed)
    uint32_t masks[4] = {};  // R, G, B, A
    uint32_t channels = 0;   // for Half and Float
    // FromLegacy sets this for luminance files; without it a lone R mask shows as red, since the
    // empty G and B masks read as 0.
    bool luminance = false;  // grey from the R mask
    // Makes DecodeDds run Unpremultiply, as the output is meant to hold straight alpha.
    bool premultiplied = false;
};

// A mask of 0 marks a channel the pixel lacks; DecodeRow then fills in 0 for a colour and 255 for
// alpha.
Format MaskFormat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    Format f;
    f.layout = Layout::Masks;
    f.bits = bits;
    f.masks[0] = r;
    f.masks[1] = g;
    f.masks[2] = b;
    f.masks[3] = a;
    return f;
}

Format BlockFmt(BlockFormat block)
{
    Format f;
    f.layout = Layout::Block;
    f.block = block;
    return f;
}

// The bit count follows from the channel count: three floats give 96 bits, matching the 12 bytes
// DecodeRow steps over for each pixel.
Format Floats(Layout layout, uint32_t channels)
{
    Format f;
    f.layout = layout;
    f.channels = channels;
    f.bits = channels * (layout == Layout::Half ? 16 : 32);
    return f;
}

Format Simple(Layout layout, uint32_t bits)
{
    Format f;
    f.layout = layout;
    f.bits = bits;
    return f;
}

// Maps a DXGI format number to a Format; unlisted numbers give Layout::None, which DecodeDds
// rejects. The sRGB variants share a case with their linear ones because the stored bytes are
// passed on without conversion. FromLegacy also calls this for its numeric codes, so a change here
// affects both header styles.
Format FromDxgi(uint32_t dxgi)
{
    switch (dxgi) {
    case 2: return Floats(Layout::Float, 4);     // R32G32B32A32_FLOAT
    case 6: return Floats(Layout::Float, 3);     // R32G32B32_FLOAT
    case 10: return Floats(Layout::Half, 4);     // R16G16B16A16_FLOAT
    case 11: return Simple(Layout::Rgba16, 64);  // R16G16B16A16_UNORM
    case 13: return Simple(Layout::Rgba16s, 64); // R16G16B16A16_SNORM
    case 16: return Floats(Layout::Float, 2);    // R32G32_FLOAT
    case 24: return MaskFormat(32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000);  // R10G10B10A2_UNORM
    case 26: return Simple(Layout::R11G11B10, 32);
    case 27: case 28: case 29:  // R8G8B8A8 typeless, unorm, sRGB (shown as stored)
        return MaskFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
    case 34: return Floats(Layout::Half, 2);     // R16G16_FLOAT
    case 35: return MaskFormat(32, 0xFFFF, 0xFFFF0000, 0, 0);  // R16G16_UNORM
    case 41: return Floats(Layout::Float, 1);    // R32_FLOAT
    case 49: return MaskFormat(16, 0xFF, 0xFF00, 0, 0);        // R8G8_UNORM
    case 54: return Floats(Layout::Half, 1);     // R16_FLOAT
    case 56: return MaskFormat(16, 0xFFFF, 0, 0, 0);           // R16_UNORM
    case 61: return MaskFormat(8, 0xFF, 0, 0, 0);              // R8_UNORM
    case 65: return MaskFormat(8, 0, 0, 0, 0xFF);              // A8_UNORM
    case 67: return Simple(Layout::R9G9B9E5, 32);
    case 70: case 71: case 72: return BlockFmt(BlockFormat::Bc1);
    case 73: case 74: case 75: return BlockFmt(BlockFormat::Bc2);
    case 76: case 77: case 78: return BlockFmt(BlockFormat::Bc3);
    case 79: case 80: return BlockFmt(BlockFormat::Bc4Unorm);
    case 81: return BlockFmt(BlockFormat::Bc4Snorm);
    case 82: case 83: return BlockFmt(BlockFormat::Bc5Unorm);
    case 84: return BlockFmt(BlockFormat::Bc5Snorm);
    case 85: return MaskFormat(16, 0xF800, 0x07E0, 0x001F, 0);        // B5G6R5_UNORM
    case 86: return MaskFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000);   // B5G5R5A1_UNORM
    case 87: case 90: case 91:  // B8G8R8A8 unorm, typeless, sRGB
        return MaskFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
    case 88: case 92: case 93:  // B8G8R8X8 unorm, typeless, sRGB
        return MaskFormat(32, 0xFF0000, 0xFF00, 0xFF, 0);
    case 94: case 95: return BlockFmt(BlockFormat::Bc6hUnsigned);
    case 96: return BlockFmt(BlockFormat::Bc6hSigned);
    case 97: case 98: case 99: return BlockFmt(BlockFormat::Bc7);
    case 115: return MaskFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000);  // B4G4R4A4_UNORM
    default: return Format{};
    }
}

// Reads the 32-byte pixel format structure: flags at 4, FourCC at 8, bit count at 12, then the
// four masks from 16. A FourCC takes precedence, and the bit count and masks are then ignored. The
// 'DX10' code must be handled before calling, since here it would fall to the default and count as
// unsupported.
Format FromLegacy(const uint8_t* pf)
{
    const uint32_t flags = Le32(pf + 4);
    const uint32_t fourCc = Le32(pf + 8);
    const uint32_t bits = Le32(pf + 12);
    const uint32_t r = Le32(pf + 16), g = Le32(pf + 20), b = Le32(pf + 24), a = Le32(pf + 28);
    if (flags & kPfFourCc) {
        Format f;
        switch (fourCc) {
        case FourCc('D', 'X', 'T', '1'): return BlockFmt(BlockFormat::Bc1);
        // DXT2 and DXT4 share the block coding of DXT3 and DXT5 and differ in that their colour is
        // already multiplied by alpha.
        case FourCc('D', 'X', 'T', '2'): f = BlockFmt(BlockFormat::Bc2); f.premultiplied = true; return f;
        case FourCc('D', 'X', 'T', '3'): return BlockFmt(BlockFormat::Bc2);
        case FourCc('D', 'X', 'T', '4'): f = BlockFmt(BlockFormat::Bc3); f.premultiplied = true; return f;
        case FourCc('D', 'X', 'T', '5'): return BlockFmt(BlockFormat::Bc3);
        case FourCc('A', 'T', 'I', '1'): case FourCc('B', 'C', '4', 'U'): return BlockFmt(BlockFormat::Bc4Unorm);
        case FourCc('B', 'C', '4', 'S'): return BlockFmt(BlockFormat::Bc4Snorm);
        case FourCc('A', 'T', 'I', '2'): case FourCc('B', 'C', '5', 'U'): return BlockFmt(BlockFormat::Bc5Unorm);
        case FourCc('B', 'C', '5', 'S'): return BlockFmt(BlockFormat::Bc5Snorm);
        // These codes are plain numbers in the FourCC field rather than four characters; each is
        // translated to the DXGI number of the same layout.
        case 36: return FromDxgi(11);   // A16B16G16R16
        case 110: return FromDxgi(13);  // Q16W16V16U16
        case 111: return FromDxgi(54);  // R16F
        case 112: return FromDxgi(34);  // G16R16F
        case 113: return FromDxgi(10);  // A16B16G16R16F
        case 114: return FromDxgi(41);  // R32F
        case 115: return FromDxgi(16);  // G32R32F
        case 116: return FromDxgi(2);   // A32B32G32R32F
        default: return Format{};
        }
    }
    // DecodeRow gathers a pixel from whole bytes into 32 bits, so other sizes, including 0, cannot
    // be read that way.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return Format{};
    }
    // The alpha mask counts only if a flag announces alpha. Otherwise it is dropped and the image
    // comes out opaque, whatever the unused bits contain.
    const uint32_t alpha = (flags & (kPfAlphaPixels | kPfAlpha)) ? a : 0;
    if (flags & kPfLuminance) {
        Format f = MaskFormat(bits, r, 0, 0, alpha);
        f.luminance = true;
        return f;
    }
    if (flags & kPfRgb) {
        return MaskFormat(bits, r, g, b, alpha);
    }
    if (flags & kPfAlpha) {
        return MaskFormat(bits, 0, 0, 0, a);
    }
    return Format{};
}

// Clamps to 0..1 and rounds to the nearest byte, so 0.5 gives 128. Float values above 1 are cut to
// 255 without tone mapping. The negated comparison matters: v <= 0.0 would be false for NaN and
// let it reach the integer cast.
uint8_t ToByte(double v)
{
    if (!(v > 0.0)) return 0;  // also NaN
    if (v >= 1.0) return 255;
    return static_cast<uint8_t>(v * 255.0 + 0.5);
}

double HalfToDouble(uint32_t h)
{
    const uint32_t sign = h >> 15, exponent = (h >> 10) & 31, mantissa = h & 1023;
    double v;
    if (exponent == 0) {
        // Zero and subnormals have no implicit leading 1; the smallest step is 2^-24.
        v = std::ldexp(static_cast<double>(mantissa), -24);
    } else if (exponent == 31) {
        v = mantissa ? NAN : INFINITY;
    } else {
        // Normal numbers add the implicit 1 and remove the bias of 15: 0x3800 has exponent 14 and
        // mantissa 0, which gives 0.5.
        v = std::ldexp(1.0 + mantissa / 1024.0, static_cast<int>(exponent) - 15);
    }
    return sign ? -v : v;
}

// Small unsigned floats of R11G11B10 (5-bit exponent, 6- or 5-bit mantissa).
double SmallFloat(uint32_t bits, int mantissaBits)
{
    // There is no sign bit, so everything above the mantissa is exponent. With 6 mantissa bits,
    // 0x3C0 splits into exponent 15 and mantissa 0, which is 1.0.
    const uint32_t exponent = bits >> mantissaBits, mantissa = bits & ((1u << mantissaBits) - 1);
    const double scale = 1 << mantissaBits;
    if (exponent == 0) return std::ldexp(mantissa / scale, -14);
    if (exponent == 31) return mantissa ? NAN : INFINITY;
    return std::ldexp(1.0 + mantissa / scale, static_cast<int>(exponent) - 15);
}

struct MaskChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
};

MaskChannel MakeChannel(uint32_t mask)
{
    MaskChannel c;
    c.mask = mask;
    // An empty mask has to leave here, because the loop below searches for a set bit and would
    // never find one.
    if (!mask) return c;
    while (!((mask >> c.shift) & 1)) ++c.shift;
    // The largest value the channel can hold, used as the divisor in ReadChannel; it is nonzero
    // whenever the mask is.
    c.max = mask >> c.shift;
    return c;
}

uint8_t ReadChannel(const MaskChannel& c, uint32_t pixel, uint8_t absent)
{
    if (!c.mask) return absent;
    // Scales to 0..255 with rounding: for mask 0xF800 a stored 16 gives (16 * 255 + 15) / 31 =
    // 132. The 64-bit type is needed because a wide mask times 255 overflows 32 bits. As v never
    // exceeds max, the result fits a byte.
    const uint64_t v = (pixel & c.mask) >> c.shift;
    return static_cast<uint8_t>((v * 255 + c.max / 2) / c.max);
}

// Converts one row of width pixels. It does no bounds checks of its own, so DecodeDds must have
// verified that the source holds the complete rows and that dst has width * 4 bytes.
void DecodeRow(const Format& f, const uint8_t* src, uint32_t width, uint8_t* dst)
{
    switch (f.layout) {
    case Layout::Masks: {
        const MaskChannel r = MakeChannel(f.masks[0]), g = MakeChannel(f.masks[1]), b = MakeChannel(f.masks[2]),
                          a = MakeChannel(f.masks[3]);
        const uint32_t bytes = f.bits / 8;
        for (uint32_t x = 0; x < width; ++x, src += bytes, dst += 4) {
            uint32_t pixel = 0;
            // Assembles the pixel lowest byte first, the order the masks refer to, for pixels of 1
            // to 4 bytes.
            for (uint32_t i = 0; i < bytes; ++i) pixel |= static_cast<uint32_t>(src[i]) << (8 * i);
            const uint8_t red = ReadChannel(r, pixel, 0);
            dst[2] = red;
            dst[1] = f.luminance ? red : ReadChannel(g, pixel, 0);
            dst[0] = f.luminance ? red : ReadChannel(b, pixel, 0);
            dst[3] = ReadChannel(a, pixel, 255);
        }
        return;
    }
    case Layout::Rgba16:
    case Layout::Rgba16s:
        for (uint32_t x = 0; x < width; ++x, src += 8, dst += 4) {
            double c[4];
            for (int i = 0; i < 4; ++i) {
                const uint32_t v = src[2 * i] | (src[2 * i + 1] << 8);
                if (f.layout == Layout::Rgba16) {
                    c[i] = v / 65535.0;
                } else {
                    const int s = static_cast<int16_t>(v);
                    // Maps -1..1 onto 0..1 so that negative values stay visible; a stored 0
                    // becomes mid grey, 128. Both -32768 and -32767 stand for -1, hence the clamp.
                    c[i] = ((s < -32767 ? -32767 : s) / 32767.0 + 1.0) * 0.5;
                }
            }
            dst[0] = ToByte(c[2]);
            dst[1] = ToByte(c[1]);
            dst[2] = ToByte(c[0]);
            dst[3] = ToByte(c[3]);
        }
        return;
    case Layout::Half:
    case Layout::Float:
        for (uint32_t x = 0; x < width; ++x, dst += 4) {
            // Channels the format lacks keep these defaults: colour 0 and alpha opaque.
            double c[4] = {0, 0, 0, 1};
            for (uint32_t i = 0; i < f.channels; ++i) {
                if (f.layout == Layout::Half) {
                    c[i] = HalfToDouble(src[0] | (src[1] << 8));
                    src += 2;
                } else {
                    float v;
                    // Copied rather than read through a float pointer, as src is a byte pointer
                    // with no promised alignment.
                    std::memcpy(&v, src, 4);
                    c[i] = v;
                    src += 4;
                }
            }
            dst[0] = ToByte(c[2]);
            dst[1] = ToByte(c[1]);
            dst[2] = ToByte(c[0]);
            dst[3] = ToByte(c[3]);
        }
        return;
    case Layout::R11G11B10:
        for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
            const uint32_t v = Le32(src);
            dst[2] = ToByte(SmallFloat(v & 0x7FF, 6));
            dst[1] = ToByte(SmallFloat((v >> 11) & 0x7FF, 6));
            dst[0] = ToByte(SmallFloat(v >> 22, 5));
            dst[3] = 255;
        }
        return;
    case Layout::R9G9B9E5:
        for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
            const uint32_t v = Le32(src);
            // The three channels share the exponent in the top 5 bits; 15 is its bias and 9
            // accounts for the mantissas being whole numbers. With exponent 16 the scale is 2^-8,
            // so a mantissa of 256 gives 1.0.
            const double scale = std::ldexp(1.0, static_cast<int>(v >> 27) - 15 - 9);
            dst[2] = ToByte((v & 0x1FF) * scale);
            dst[1] = ToByte(((v >> 9) & 0x1FF) * scale);
            dst[0] = ToByte(((v >> 18) & 0x1FF) * scale);
            dst[3] = 255;
        }
        return;
    case Layout::None:
    case Layout::Block:
        return;
    }
}

// Divides colour by alpha with rounding: a colour of 64 at alpha 128 becomes (64 * 255 + 64) / 128
// = 128. Alpha 0 gives black instead of dividing by zero, and a colour larger than its alpha is
// capped at 255.
void Unpremultiply(std::vector<uint8_t>& bgra)
{
    for (size_t i = 0; i + 3 < bgra.size(); i += 4) {
        const uint32_t a = bgra[i + 3];
        if (a == 255) continue;
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = a ? (bgra[i + c] * 255u + a / 2) / a : 0;
            bgra[i + c] = static_cast<uint8_t>(v > 255 ? 255 : v);
        }
    }
}

}  // namespace

// Returns false for malformed, truncated or unsupported input. The contents of out should be used
// only after true, since width and height are written before the length check while bgra is not.
bool DecodeDds(const uint8_t* data, size_t size, DdsPicture* out)
{
    if (!data || !out || size < 4 + kHeaderSize || Le32(data) != kMagic) {
        return false;
    }
    const uint8_t* header = data + 4;
    // Both the header and the pixel format structure inside it store their own size, which serves
    // as a second check after the magic number.
    if (Le32(header) != kHeaderSize || Le32(header + 72) != 32) {
        return false;
    }
    const uint32_t height = Le32(header + 8);
    const uint32_t width = Le32(header + 12);
    if (width == 0 || height == 0 || width > kDdsMaxSide || height > kDdsMaxSide) {
        return false;
    }
    const uint8_t* pf = header + 72;
    size_t offset = 4 + kHeaderSize;
    Format format;
    if ((Le32(pf + 4) & kPfFourCc) && Le32(pf + 8) == FourCc('D', 'X', '1', '0')) {
        // The subtraction cannot wrap, because the first check guaranteed at least offset bytes.
        if (size - offset < kDx10Size) {
            return false;
        }
        const uint8_t* dx10 = data + offset;
        offset += kDx10Size;
        const uint32_t dimension = Le32(dx10 + 4);
        if (dimension != 2 && dimension != 3 && dimension != 4) {  // 1D, 2D or 3D textures
            return false;
        }
        format = FromDxgi(Le32(dx10));
        // Must follow the assignment from FromDxgi, which replaces the whole Format. The alpha
        // mode sits in the low three bits.
        format.premultiplied = (Le32(dx10 + 16) & 7) == 2;  // alpha mode: premultiplied
    } else {
        format = FromLegacy(pf);
    }
    if (format.layout == Layout::None) {
        return false;
    }

    const size_t available = size - offset;
    const uint8_t* texels = data + offset;
    out->width = width;
    out->height = height;
    if (format.layout == Layout::Block) {
        // Rounds up to whole blocks: a width of 5 needs 2 blocks, the second contributing one
        // column.
        const uint64_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
        const uint64_t blockBytes = BlockBytes(format.block);
        // Checked before the allocation and the loops, so a short file costs no pixel buffer and
        // DecodeBlock stays inside the data. Extra bytes, such as smaller mip levels, are allowed.
        if (blocksWide * blocksHigh * blockBytes > available) {
            return false;
        }
        out->bgra.assign(static_cast<size_t>(width) * height * 4, 0);
        uint8_t pixels[64];
        for (uint64_t by = 0; by < blocksHigh; ++by) {
            for (uint64_t bx = 0; bx < blocksWide; ++bx) {
                DecodeBlock(format.block, texels + (by * blocksWide + bx) * blockBytes, pixels);
                for (uint32_t py = 0; py < 4; ++py) {
                    const uint64_t y = by * 4 + py;
                    // Blocks on the bottom and right edges may reach past the image; their surplus
                    // pixels are dropped here and in the column test below.
                    if (y >= height) break;
                    for (uint32_t px = 0; px < 4; ++px) {
                        const uint64_t x = bx * 4 + px;
                        if (x >= width) break;
                        std::memcpy(&out->bgra[(y * width + x) * 4], pixels + (py * 4 + px) * 4, 4);
                    }
                }
            }
        }
    } else {
        // Rows are taken as tightly packed, without consulting the header for a pitch: 3 pixels of
        // 24 bits take 9 bytes.
        const uint64_t rowBytes = (static_cast<uint64_t>(width) * format.bits + 7) / 8;
        if (rowBytes * height > available) {
            return false;
        }
        out->bgra.assign(static_cast<size_t>(width) * height * 4, 0);
        for (uint32_t y = 0; y < height; ++y) {
            DecodeRow(format, texels + rowBytes * y, width, &out->bgra[static_cast<size_t>(y) * width * 4]);
        }
    }
    if (format.premultiplied) {
        Unpremultiply(out->bgra);
    }
    return true;
}

}  // namespace ImgCodec
