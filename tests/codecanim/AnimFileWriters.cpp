/*
 * Builds small animated GIF and PNG files in memory from raw frames, and writes bytes to disk.
 * MakeGif puts out the blocks in file order and passes each frame's indices, reordered first if
 * interlaced, through an LZW coder that uses only literals. MakeApng drives PngWriter, whose chunk
 * methods append to one buffer, so their call order is the order in the file. PngWriter checks
 * nothing about that order or the sequence numbers, which lets a caller also compose unusual
 * files.
 */
#include "codecanim/AnimFileWriters.h"

#include <windows.h>

#include <cstring>

#include <zlib.h>

namespace AnimTest {

namespace {

// GIF stores its 16-bit numbers low byte first, unlike PNG, which needs PutBe32.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void PutBe32(Bytes& b, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// Packs codes starting at the lowest bit, as GIF's LZW expects. Put leaves fewer than 8 bits
// waiting, so a 9-bit code never needs more than 16 bits of acc_. Putting 256 in 9 bits emits the
// byte 0 and keeps a single 1 bit.
class BitPacker {
public:
    void Put(uint32_t code, int bits)
    {
        acc_ |= code << fill_;
        fill_ += bits;
        while (fill_ >= 8) {
            out.push_back(uint8_t(acc_));
            acc_ >>= 8;
            fill_ -= 8;
        }
    }
    void Flush()
    {
        // The last partial byte is filled up with zero bits.
        if (fill_) out.push_back(uint8_t(acc_));
        acc_ = 0;
        fill_ = 0;
    }
    Bytes out;

private:
    uint32_t acc_ = 0;
    int fill_ = 0;
};

// Literal 9-bit codes with a clear code often enough that the table never widens the codes.
Bytes LzwLiterals(const std::vector<uint8_t>& indices)
{
    BitPacker bits;
    bits.Put(256, 9);
    int run = 0;
    for (uint8_t index : indices) {
        // A decoder adds an entry for each code after the first since a clear. 250 literals
        // therefore fill entries 258 to 506, below 512, where codes would grow to 10 bits.
        if (run == 250) {
            bits.Put(256, 9);
            run = 0;
        }
        bits.Put(index, 9);
        ++run;
    }
    // With a minimum code size of 8, 256 is the clear code and 257 ends the data.
    bits.Put(257, 9);
    bits.Flush();
    Bytes blocks;
    blocks.push_back(8);  // minimum code size
    // A sub-block's length is a single byte, so 600 bytes of codes become blocks of 255, 255 and
    // 90. The zero length after the loop ends the data.
    for (size_t i = 0; i < bits.out.size(); i += 255) {
        const size_t n = std::min<size_t>(255, bits.out.size() - i);
        blocks.push_back(uint8_t(n));
        blocks.insert(blocks.end(), bits.out.begin() + i, bits.out.begin() + i + n);
    }
    blocks.push_back(0);
    return blocks;
}

std::vector<uint8_t> InterlaceOrder(const GifFrame& f)
{
    std::vector<uint8_t> out;
    // The four passes of GIF interlacing: a frame 5 rows high is stored as rows 0, 4, 2, 1, 3.
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < f.height; y += step[pass]) {
            out.insert(out.end(), f.indices.begin() + y * f.width, f.indices.begin() + (y + 1) * f.width);
        }
    }
    return out;
}

}  // namespace

Bytes MakeGif(uint16_t width, uint16_t height, const std::vector<uint8_t>& palette,
              const std::vector<GifFrame>& frames, int loops)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(b, width);
    Put16(b, height);
    b.push_back(0xF7);  // global table of 256 entries
    b.push_back(0);
    b.push_back(0);
    // A short palette is padded with black, and anything past 256 colours is dropped, because the
    // header has promised exactly 768 bytes.
    for (size_t i = 0; i < 768; ++i) b.push_back(i < palette.size() ? palette[i] : 0);
    // A negative count leaves the loop extension out altogether, while 0 is written and means
    // endless looping.
    if (loops >= 0) {
        const char app[] = "NETSCAPE2.0";
        b.push_back(0x21);
        b.push_back(0xFF);
        b.push_back(11);
        b.insert(b.end(), app, app + 11);
        b.push_back(3);
        b.push_back(1);
        Put16(b, uint16_t(loops));
        b.push_back(0);
    }
    for (const GifFrame& f : frames) {
        // A negative disposal omits the whole control block, so the frame's delay and transparent
        // index are not written either.
        if (f.disposal >= 0) {
            b.push_back(0x21);
            b.push_back(0xF9);
            b.push_back(4);
            // Disposal sits above bit 1 and transparency is bit 0, so disposal 2 with a
            // transparent index gives 9.
            b.push_back(uint8_t((f.disposal << 2) | (f.transparent >= 0 ? 1 : 0)));
            Put16(b, f.delayCs);
            b.push_back(uint8_t(f.transparent >= 0 ? f.transparent : 0));
            b.push_back(0);
        }
        b.push_back(0x2C);
        Put16(b, f.x);
        Put16(b, f.y);
        Put16(b, f.width);
        Put16(b, f.height);
        b.push_back(f.interlaced ? 0x40 : 0);
        const Bytes data = LzwLiterals(f.interlaced ? InterlaceOrder(f) : f.indices);
        b.insert(b.end(), data.begin(), data.end());
    }
    b.push_back(0x3B);
    return b;
}

PngWriter::PngWriter() : bytes_{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} {}

void PngWriter::Chunk(const char* type, const Bytes& data)
{
    PutBe32(bytes_, uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so its start is taken after
    // the length is written.
    const size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), type, type + 4);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    PutBe32(bytes_, uint32_t(crc32(0, bytes_.data() + start, uInt(bytes_.size() - start))));
}

void PngWriter::Ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colorType)
{
    Bytes d;
    PutBe32(d, width);
    PutBe32(d, height);
    // The three zeros are the compression method, the filter method and no interlacing.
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
    d.insert(d.end(), {uint8_t(num >> 8), uint8_t(num), uint8_t(den >> 8), uint8_t(den), dispose, blend});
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

// Every row is preceded by filter type 0, meaning unfiltered, so 2 x 2 pixels of 4 bytes become 18
// bytes before compression.
Bytes Deflate(const Bytes& pixels, uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    Bytes raw;
    const size_t row = size_t(width) * bytesPerPixel;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels.begin() + y * row, pixels.begin() + (y + 1) * row);
    }
    // size goes in as the capacity of out and comes back as the compressed length, to which out is
    // then cut.
    uLongf size = compressBound(uLong(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

Bytes MakeApng(uint32_t width, uint32_t height, const std::vector<ApngFrame>& frames, uint32_t plays)
{
    PngWriter png;
    png.Ihdr(width, height);
    png.Actl(uint32_t(frames.size()), plays);
    // fcTL and fdAT chunks share one count, while IDAT carries none. Three frames give fcTL 0,
    // IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
    uint32_t seq = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const ApngFrame& f = frames[i];
        png.Fctl(seq++, f.width, f.height, f.x, f.y, f.delayNum, f.delayDen, f.dispose, f.blend);
        const Bytes z = Deflate(f.rgba, f.width, f.height);
        // The first frame is also the still picture, which decoders read at the size in IHDR, so
        // it should cover the whole canvas.
        if (i == 0) {
            png.Idat(z);
        } else {
            png.Fdat(seq++, z);
        }
    }
    png.Iend();
    return png.bytes();
}

// Replaces an existing file, and counts a partial write as failure.
bool WriteFileBytes(const std::wstring& path, const Bytes& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

}  // namespace AnimTest
