/*
 * Builds a GIF in memory in file order: header, global colour table, optional comment and loop
 * blocks, then each frame and the trailer. A frame's indices are put into interlace order if
 * asked, turned into fixed-width LZW codes, packed into bits and cut into length-prefixed blocks.
 * The colour count sets the table size, and through it the code width shared by all frames.
 */
#include "support/GifWriter.h"

#include <algorithm>

namespace lorva::test {

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low 16 bits, low byte first, as GIF stores its numbers.
void Put16(Bytes& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Packs codes least significant bit first, as GIF stores them.
class BitPacker {
public:
    // Fewer than 8 bits remain between calls, so a code of up to 9 bits always fits the 32-bit
    // accumulator. `code` must have no bits above `bits`, or they would spill into the next code.
    void Put(uint32_t code, int bits)
    {
        acc_ |= code << fill_;
        fill_ += bits;
        while (fill_ >= 8) {
            out.push_back(static_cast<uint8_t>(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    // Writes the last partial byte with zero bits above the data; without it the end code could be
    // cut off.
    void Flush()
    {
        if (fill_) {
            out.push_back(static_cast<uint8_t>(acc_));
        }
        acc_ = 0;
        fill_ = 0;
    }
    Bytes out;

private:
    uint32_t acc_ = 0;
    int fill_ = 0;
};

// Literal codes of minCodeSize + 1 bits. After a clear code every literal but the first adds a table
// entry; the width would grow after 2^minCodeSize - 2 of them, so a clear code comes before that (with
// a margin for wide codes).
Bytes LzwLiterals(const std::vector<uint8_t>& indices, int minCodeSize)
{
    const uint32_t clear = 1u << minCodeSize;
    const int bits = minCodeSize + 1;
    // With minCodeSize 2 the codes are 3 bits wide, clear is 4, end is 5 and a run is 2 literals.
    // Indices 0, 1, 2 become 4, 0, 1, 4, 2, 5. With minCodeSize 8 the limit of 250 applies instead
    // of 254.
    const int run = std::min(250, (1 << minCodeSize) - 2);
    BitPacker packer;
    packer.Put(clear, bits);
    int written = 0;
    for (uint8_t index : indices) {
        if (written == run) {
            packer.Put(clear, bits);
            written = 0;
        }
        packer.Put(index, bits);
        ++written;
    }
    packer.Put(clear + 1, bits);
    packer.Flush();
    Bytes blocks;
    blocks.push_back(static_cast<uint8_t>(minCodeSize));
    // Each block's length must fit one byte, so 300 packed bytes become blocks of 255 and 45. The
    // zero length after the loop ends the data.
    for (size_t i = 0; i < packer.out.size(); i += 255) {
        const size_t n = std::min<size_t>(255, packer.out.size() - i);
        blocks.push_back(static_cast<uint8_t>(n));
        blocks.insert(blocks.end(), packer.out.begin() + i, packer.out.begin() + i + n);
    }
    blocks.push_back(0);
    return blocks;
}

std::vector<uint8_t> InterlaceOrder(const GifFrame& f)
{
    std::vector<uint8_t> out;
    // For 10 rows the passes yield 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. The frame must
    // hold width * height indices, since rows are copied by position.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < f.height; y += step[pass]) {
            out.insert(out.end(), f.indices.begin() + y * f.width, f.indices.begin() + (y + 1) * f.width);
        }
    }
    return out;
}

void PutComment(Bytes& b, uint64_t bytes)
{
    b.push_back(0x21);
    b.push_back(0xFE);
    for (uint64_t left = bytes; left > 0;) {
        const uint8_t block = static_cast<uint8_t>(left < 255 ? left : 255);
        b.push_back(block);
        b.insert(b.end(), block, static_cast<uint8_t>('c'));
        left -= block;
    }
    b.push_back(0);
}

}  // namespace

std::vector<uint8_t> MakeGif(uint16_t width, uint16_t height, const std::vector<uint8_t>& palette,
                             const std::vector<GifFrame>& frames, const GifOptions& options)
{
    const size_t colours = std::min<size_t>(256, palette.size() / 3);
    int tableBits = 1;
    // Five colours need 3 bits, a table of 8 entries: 15 bytes come from the palette and 9 are
    // zero padding. The header stores the bit count less one.
    while ((size_t{1} << tableBits) < colours) {
        ++tableBits;
    }
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    b.reserve(static_cast<size_t>(options.commentBytes + options.commentBytes / 255) + 1024);
    Put16(b, width);
    Put16(b, height);
    b.push_back(static_cast<uint8_t>(0x80 | (tableBits - 1)));  // a global table of 2^tableBits entries
    b.push_back(0);
    b.push_back(0);
    for (size_t i = 0; i < (size_t{3} << tableBits); ++i) {
        b.push_back(i < colours * 3 ? palette[i] : 0);
    }
    if (options.commentBytes > 0) {
        PutComment(b, options.commentBytes);
    }
    if (options.loops >= 0) {
        const char app[] = "NETSCAPE2.0";
        b.push_back(0x21);
        b.push_back(0xFF);
        b.push_back(11);
        // The explicit 11 leaves out the string's terminating null.
        b.insert(b.end(), app, app + 11);
        b.push_back(3);
        b.push_back(1);
        Put16(b, static_cast<uint16_t>(options.loops));
        b.push_back(0);
    }
    // GIF requires a minimum code size of 2 even for a two-colour table.
    const int minCodeSize = std::max(2, tableBits);
    for (const GifFrame& f : frames) {
        // Delay and transparency live in this extension too, so both are dropped when disposal is
        // -1.
        if (f.disposal >= 0) {
            b.push_back(0x21);
            b.push_back(0xF9);
            b.push_back(4);
            // Disposal sits in bits 2 to 4 and the transparency flag in bit 0: disposal 2 with a
            // transparent index gives 9.
            b.push_back(static_cast<uint8_t>(((f.disposal & 7) << 2) | (f.transparent >= 0 ? 1 : 0)));
            Put16(b, f.delayCs);
            b.push_back(static_cast<uint8_t>(f.transparent >= 0 ? f.transparent : 0));
            b.push_back(0);
        }
        b.push_back(0x2C);
        Put16(b, f.x);
        Put16(b, f.y);
        Put16(b, f.width);
        Put16(b, f.height);
        b.push_back(f.interlaced ? 0x40 : 0);
        const Bytes data = LzwLiterals(f.interlaced ? InterlaceOrder(f) : f.indices, minCodeSize);
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(0x3B);
    return b;
}

}  // namespace lorva::test
