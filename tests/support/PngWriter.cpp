/*
 * Builds PNG files in memory: the chunk methods lay out their fields and pass them to Chunk, which
 * frames them and appends the result to bytes_. Chunks land in call order and nothing checks that
 * order, so the caller keeps IHDR first and IEND last. MakeApng runs the whole sequence for an
 * animation, compressing each frame with Deflate on the way.
 */
#include "support/PngWriter.h"

#include <new>

#include <zlib.h>

namespace lorva::test {

namespace {

using Bytes = std::vector<uint8_t>;

// Most significant byte first, as PNG stores its integers: 258 gives 00 00 01 02.
void PutBe32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) {
        b.push_back(static_cast<uint8_t>(v >> s));
    }
}

}  // namespace

PngWriter::PngWriter() : bytes_{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} {}

void PngWriter::Chunk(const char* type, const Bytes& data)
{
    PutBe32(bytes_, static_cast<uint32_t>(data.size()));
    // An index rather than a pointer, since the inserts below can reallocate bytes_. It marks
    // where the type begins, behind the length and any earlier chunks.
    const size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), type, type + 4);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    PutBe32(bytes_, static_cast<uint32_t>(crc32(0, bytes_.data() + start, static_cast<uInt>(bytes_.size() - start))));
}

void PngWriter::Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType)
{
    Bytes d;
    PutBe32(d, width);
    PutBe32(d, height);
    // The three zeros are the compression, filter and interlace methods; interlace 0 means the
    // rows follow each other top-down.
    d.insert(d.end(), {depth, colorType, 0, 0, 0});
    Chunk("IHDR", d);
}

void PngWriter::Actl(uint32_t frames, uint32_t plays)
{
    Bytes d;
    PutBe32(d, frames);
    PutBe32(d, plays);
    Chunk("acTL", d);
}

void PngWriter::Fctl(uint32_t seq, uint32_t w, uint32_t h, uint32_t x, uint32_t y, uint16_t num, uint16_t den,
                     uint8_t dispose, uint8_t blend)
{
    Bytes d;
    PutBe32(d, seq);
    PutBe32(d, w);
    PutBe32(d, h);
    PutBe32(d, x);
    PutBe32(d, y);
    d.insert(d.end(), {static_cast<uint8_t>(num >> 8), static_cast<uint8_t>(num), static_cast<uint8_t>(den >> 8),
                       static_cast<uint8_t>(den), dispose, blend});
    Chunk("fcTL", d);
}

void PngWriter::Idat(const Bytes& zdata) { Chunk("IDAT", zdata); }

void PngWriter::Fdat(uint32_t seq, const Bytes& zdata)
{
    Bytes d;
    PutBe32(d, seq);
    d.insert(d.end(), zdata.begin(), zdata.end());
    Chunk("fdAT", d);
}

void PngWriter::Iend() { Chunk("IEND", {}); }

Bytes Deflate(const Bytes& pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    Bytes raw;
    // For 2 by 2 RGBA pixels row is 8 and raw gets 18 bytes, one filter byte ahead of each row.
    // The copies below do not check, so pixels must hold at least row * height bytes.
    const size_t row = static_cast<size_t>(width) * bytesPerPixel;
    raw.reserve((row + 1) * height);
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    // With a buffer of compressBound bytes zlib fails only for want of memory.
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        throw std::bad_alloc();
    }
    out.resize(size);
    return out;
}

Bytes MakeApng(uint32_t width, uint32_t height, const std::vector<ApngFrame>& frames, uint32_t plays)
{
    PngWriter png;
    png.Ihdr(width, height);
    png.Actl(static_cast<uint32_t>(frames.size()), plays);
    // fcTL and fdAT draw on one running sequence and IDAT carries no number: three frames give
    // fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
    uint32_t seq = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const ApngFrame& f = frames[i];
        png.Fctl(seq++, f.width, f.height, f.x, f.y, f.delayNum, f.delayDen, f.dispose, f.blend);
        const Bytes z = Deflate(f.rgba, f.width, f.height);
        if (i == 0) {
            png.Idat(z);
        } else {
            png.Fdat(seq++, z);
        }
    }
    png.Iend();
    return png.bytes();
}

}  // namespace lorva::test
