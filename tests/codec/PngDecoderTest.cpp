// The PNG still decoder against libspng, linked here as the reference: PNG files written by the test
// itself (every colour type and bit depth, Adam7, every filter type, colour keys, short palettes,
// odd sizes, the image data split into many chunks) and by ImageMagick must decode to exactly the
// pixels libspng gives for RGBA8 with tRNS, on one thread and on several, through the library's
// export and the decoder itself. Damaged image data is refused, including what libspng lets through.
#include "codec/CodecLibrary.h"
#include "codec/PngDecoder.h"

#include <spng.h>
#include <zlib.h>

#include <array>
#include <cstring>
#include <string>

using namespace CodecTest;

namespace {

// 32768 pixels a side, given both to libspng and to the decoder under test, so that neither
// accepts a size the other refuses.
constexpr uint32_t kMaxSide = 0x8000;

// ------------------------------------------------------------------ a PNG writer for the fixtures

struct Spec {
    // The field order matters: the test of large pictures fills this struct by position. The
    // defaults describe a 1 x 1 RGB picture of 8 bits.
    uint32_t width = 1, height = 1;
    uint8_t depth = 8, colourType = 2;
    bool interlaced = false;
    int filter = -1;         // 0..4 for every row, -1 cycling through all five, -2 random
    uint32_t seed = 1;
    std::vector<uint16_t> common;  // one pixel's samples that a quarter of the pixels take
    int paletteEntries = -1;       // PLTE entries of a palette picture (-1: 2^depth)
    std::vector<uint8_t> trns;     // a tRNS chunk's payload, written as given
    size_t chunkBytes = 0;         // the image data split into chunks of this size (0: one chunk)
    int extraRows = 0;             // rows of zeros added to (or, negative, taken from) the stream
};

unsigned Channels(uint8_t colourType)
{
    // Types 0 and 3 have one sample per pixel, a grey value or a palette index.
    return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    PutBe32(out, static_cast<uint32_t>(body.size()));
    // Taken after the length field, because the CRC covers the type and the payload but not the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

uint8_t Predict(int type, int a, int b, int c)
{
    // The byte that a filter type subtracts, from the left (a), upper (b) and upper-left (c)
    // neighbours. The sums are done in int, so the average of 200 and 100 is 150 without wrapping.
    switch (type) {
    case 1:
        return static_cast<uint8_t>(a);
    case 2:
        return static_cast<uint8_t>(b);
    case 3:
        return static_cast<uint8_t>((a + b) >> 1);
    case 4: {
        // Paeth takes the neighbour closest to a + b - c; ties go to a, then b, then c, and a
        // decoder must break them the same way. With a = 10, b = 20, c = 15 the estimate is 15 and
        // c is taken.
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
    }
    default:
        return 0;
    }
}

struct Random {
    uint32_t state;
    uint32_t Next()
    {
        // The same seed gives the same sequence, so a failing picture can be made again from the
        // seed in its trace. The result drops the low 8 bits, which have the shortest periods.
        state = state * 1103515245u + 12345u;
        return state >> 8;
    }
};

// The filtered rows (filter byte first) of the picture's samples, pass by pass.
std::vector<uint8_t> FilteredData(const Spec& spec, const std::vector<uint16_t>& samples, Random& random)
{
    // Start column and row of the seven Adam7 passes; the next line has their steps.
    static const uint32_t x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
    static const uint32_t dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    const unsigned channels = Channels(spec.colourType);
    const unsigned bits = channels * spec.depth;
    // Filters look back by one whole pixel in bytes, but by at least one byte when several pixels
    // share a byte.
    const size_t unit = std::max(1u, bits / 8);
    std::vector<uint8_t> out;
    // Counts on across the passes, so the cycling filter does not start again at 0 in each of
    // them.
    int rowNumber = 0;
    for (int p = 0; p < (spec.interlaced ? 7 : 1); ++p) {
        const uint32_t sx = spec.interlaced ? x0[p] : 0, sy = spec.interlaced ? y0[p] : 0;
        const uint32_t stepX = spec.interlaced ? dx[p] : 1, stepY = spec.interlaced ? dy[p] : 1;
        // A pass without pixels writes nothing, not even filter bytes. A 1 x 1 picture has just
        // the first pass.
        if (spec.width <= sx || spec.height <= sy) continue;
        // Rounded up. For a width of 37 the second pass starts at 4 with step 8: (37 - 4 + 7) / 8
        // = 5 columns, namely 4, 12, 20, 28 and 36.
        const uint32_t w = (spec.width - sx + stepX - 1) / stepX, h = (spec.height - sy + stepY - 1) / stepY;
        const size_t rowBytes = (static_cast<size_t>(w) * bits + 7) / 8;
        // Each pass starts with a zero row above it, because filtering does not reach back into
        // the pass before.
        std::vector<uint8_t> previous(rowBytes, 0), raw(rowBytes);
        for (uint32_t j = 0; j < h; ++j) {
            // Samples below 16 bits are OR-ed into the row, so bits of the last row must not
            // remain.
            std::fill(raw.begin(), raw.end(), 0);
            for (uint32_t i = 0; i < w; ++i) {
                const size_t pixel = static_cast<size_t>(sy + j * stepY) * spec.width + sx + i * stepX;
                for (unsigned c = 0; c < channels; ++c) {
                    const uint16_t v = samples[pixel * channels + c];
                    const size_t bit = (static_cast<size_t>(i) * channels + c) * spec.depth;
                    if (spec.depth == 16) {
                        raw[bit / 8] = static_cast<uint8_t>(v >> 8);
                        raw[bit / 8 + 1] = static_cast<uint8_t>(v);
                    } else {
                        // The first sample takes the highest bits of a byte. At 2 bits the second
                        // sample has bit = 2 and is shifted by 8 - 2 - 2 = 4, into bits 4 and 5.
                        raw[bit / 8] |= static_cast<uint8_t>(v << (8 - spec.depth - bit % 8));
                    }
                }
            }
            // A random number is drawn here only for a filter of -2 (or lower), so the other
            // settings leave the generator alone.
            const int type = spec.filter >= 0 ? spec.filter : spec.filter == -1 ? rowNumber % 5 : random.Next() % 5;
            ++rowNumber;
            out.push_back(static_cast<uint8_t>(type));
            for (size_t i = 0; i < rowBytes; ++i) {
                // The neighbours are unfiltered bytes, the ones a decoder has already restored at
                // this point. The difference in the next line wraps modulo 256: 3 - 5 is stored as
                // 254.
                const int a = i >= unit ? raw[i - unit] : 0, b = previous[i], c = i >= unit ? previous[i - unit] : 0;
                out.push_back(static_cast<uint8_t>(raw[i] - Predict(type, a, b, c)));
            }
            previous = raw;
        }
    }
    return out;
}

std::vector<uint8_t> MakePng(const Spec& spec)
{
    // One generator serves the samples first and the random filter types afterwards, so changing
    // the number of draws here changes the rows' filters too.
    Random random{spec.seed};
    const unsigned channels = Channels(spec.colourType);
    // The largest sample value, also used as a mask: 15 at 4 bits.
    const uint32_t top = spec.depth == 16 ? 0xFFFF : (1u << spec.depth) - 1;
    std::vector<uint16_t> samples(static_cast<size_t>(spec.width) * spec.height * channels);
    for (size_t pixel = 0; pixel < samples.size() / channels; ++pixel) {
        // With no common pixel given the test stops early and draws no number. Where one is given
        // it must have a value for each channel, as the loop below reads that many.
        const bool common = !spec.common.empty() && random.Next() % 4 == 0;
        for (unsigned c = 0; c < channels; ++c) {
            samples[pixel * channels + c] =
                static_cast<uint16_t>(common ? spec.common[c] : (random.Next() ^ (random.Next() << 12)) & top);
        }
    }
    std::vector<uint8_t> data = FilteredData(spec, samples, random);
    if (spec.extraRows > 0) {
        // The unit depends on the sign: a positive count adds 8 zero bytes for each, so 3 adds 24,
        // while a negative one takes off single bytes, so -5 removes 5. Both happen before
        // compression, which leaves the zlib stream itself valid.
        data.resize(data.size() + static_cast<size_t>(spec.extraRows) * 8, 0);
    } else if (spec.extraRows < 0) {
        data.resize(data.size() - std::min(data.size(), static_cast<size_t>(-spec.extraRows)));
    }
    // compress2 reads this as the room available and replaces it with the size used, hence the
    // second resize.
    uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
    std::vector<uint8_t> packed(packedSize);
    compress2(packed.data(), &packedSize, data.data(), static_cast<uLong>(data.size()), 6);
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    PutBe32(ihdr, spec.width);
    PutBe32(ihdr, spec.height);
    ihdr.insert(ihdr.end(), {spec.depth, spec.colourType, 0, 0, static_cast<uint8_t>(spec.interlaced ? 1 : 0)});
    PutChunk(png, "IHDR", ihdr);
    if (spec.colourType == 3) {
        // With fewer entries than 2^depth the samples still cover the full range, so some pixels
        // point past the end of the palette.
        const int entries = spec.paletteEntries >= 0 ? spec.paletteEntries : 1 << spec.depth;
        std::vector<uint8_t> plte;
        for (int i = 0; i < entries; ++i) {
            // The colours wrap modulo 256 and differ between the channels, so a wrong index or a
            // swapped channel shows.
            plte.insert(plte.end(), {static_cast<uint8_t>(i * 37 + 5), static_cast<uint8_t>(255 - i * 11),
                                     static_cast<uint8_t>(i * 91)});
        }
        PutChunk(png, "PLTE", plte);
    }
    // tRNS stands behind PLTE and before the image data, where the format wants it. It is written
    // for any colour type, so a spec can also ask for one that does not belong.
    if (!spec.trns.empty()) {
        PutChunk(png, "tRNS", spec.trns);
    }
    const size_t piece = spec.chunkBytes ? spec.chunkBytes : packed.size();
    for (size_t at = 0; at < packed.size(); at += piece) {
        // The last chunk gets what remains. Cuts fall anywhere in the zlib stream, even inside its
        // header when the pieces are one byte long.
        PutChunk(png, "IDAT", {packed.begin() + at, packed.begin() + std::min(packed.size(), at + piece)});
    }
    PutChunk(png, "IEND", {});
    return png;
}

// ------------------------------------------------------------------ the decoders

struct Decoded {
    // The remaining fields count only when this is true; the three decode functions below hand
    // back an empty value otherwise.
    bool ok = false;
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> bgra;
};

// libspng's RGBA8 with tRNS, in B,G,R,A order; the same limits as the library.
Decoded Reference(const std::vector<uint8_t>& png)
{
    Decoded d;
    // Each step below runs only if the ones before it succeeded, and ok stays false when the chain
    // breaks off.
    spng_ctx* ctx = spng_ctx_new(0);
    spng_ihdr ihdr{};
    size_t size = 0;
    if (ctx && spng_set_png_buffer(ctx, png.data(), png.size()) == 0 &&
        spng_set_image_limits(ctx, kMaxSide, kMaxSide) == 0 &&
        spng_set_chunk_limits(ctx, 64u << 20, 64u << 20) == 0 && spng_get_ihdr(ctx, &ihdr) == 0 &&
        spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0) {
        d.bgra.resize(size);
        d.ok = spng_decode_image(ctx, d.bgra.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
        d.width = ihdr.width;
        d.height = ihdr.height;
        // Swaps red and blue in place; green and alpha keep their positions.
        for (size_t i = 0; i + 3 < d.bgra.size(); i += 4) std::swap(d.bgra[i], d.bgra[i + 2]);
    }
    spng_ctx_free(ctx);
    // A decode that failed midway leaves a size and some pixels behind. Clearing them makes
    // refusals equal.
    if (!d.ok) d = Decoded{};
    return d;
}

Decoded Direct(const std::vector<uint8_t>& png, unsigned threads)
{
    Decoded d;
    // The decoder calls back with the size once it knows it, and writes into the buffer it gets.
    // The buffer belongs to the result, so it is still there after the call.
    d.ok = ImgCodec::DecodePngToBgra(png.data(), png.size(), kMaxSide, threads, [&](uint32_t w, uint32_t h) {
        d.width = w;
        d.height = h;
        // The filler is neither 0 nor 255, so a pixel the decoder leaves out is likely to differ
        // from the reference.
        d.bgra.assign(static_cast<size_t>(w) * h * 4, 0xCD);
        return d.bgra.data();
    });
    if (!d.ok) d = Decoded{};
    return d;
}

Decoded Exported(const std::vector<uint8_t>& png)
{
    const Pixels p =
        TakePixels(Codec().loadMemory(png.data(), static_cast<uint32_t>(png.size()), L"png", Factory()));
    Decoded d;
    // A null bitmap arrives here as a width of 0.
    d.ok = p.width != 0;
    if (d.ok) {
        EXPECT_TRUE(IsEqualGUID(p.format, GUID_WICPixelFormat32bppBGRA));
        d.width = p.width;
        d.height = p.height;
        d.bgra = p.bytes;
    }
    return d;
}

// Returns an empty string when the two agree, which includes both being refused. Otherwise it
// names the first differing byte, so a failure tells where to look.
std::string FirstDifference(const Decoded& a, const Decoded& b)
{
    if (a.ok != b.ok) return std::string("decoded: ") + (a.ok ? "yes" : "no") + " against " + (b.ok ? "yes" : "no");
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    // Equal sizes mean equally long buffers, so b can be indexed by the length of a.
    for (size_t i = 0; i < a.bgra.size(); ++i) {
        if (a.bgra[i] != b.bgra[i]) {
            const size_t pixel = i / 4;
            return "pixel (" + std::to_string(pixel % a.width) + ", " + std::to_string(pixel / a.width) + ") byte " +
                   std::to_string(i % 4) + ": " + std::to_string(a.bgra[i]) + " against " + std::to_string(b.bgra[i]);
        }
    }
    return "";
}

// Ours through the export and directly on one and on three threads, each against libspng.
void ExpectAsLibspng(const std::vector<uint8_t>& png, bool mustDecode = true)
{
    const Decoded reference = Reference(png);
    // The assertion leaves just this helper, not the test that called it. With mustDecode off, a
    // refusal by libspng is a valid outcome that ours must share.
    if (mustDecode) {
        ASSERT_TRUE(reference.ok) << "libspng refuses the fixture";
    }
    EXPECT_EQ(FirstDifference(Exported(png), reference), "") << "through the export";
    EXPECT_EQ(FirstDifference(Direct(png, 1), reference), "") << "one thread";
    EXPECT_EQ(FirstDifference(Direct(png, 3), reference), "") << "three threads";
}

std::string Describe(const Spec& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height) + " colour type " +
           std::to_string(s.colourType) + ", " + std::to_string(s.depth) + " bits" +
           (s.interlaced ? ", Adam7" : "") + ", filter " + std::to_string(s.filter) + ", seed " +
           std::to_string(s.seed);
}

struct Combination {
    uint8_t colourType, depth;
};
// The 15 pairs of colour type and depth that PNG allows.
const Combination kCombinations[] = {{0, 1}, {0, 2}, {0, 4}, {0, 8}, {0, 16}, {2, 8}, {2, 16}, {3, 1},
                                     {3, 2}, {3, 4}, {3, 8}, {4, 8}, {4, 16}, {6, 8}, {6, 16}};

uint32_t ChunkLength(const std::vector<uint8_t>& png, size_t chunk)
{
    // The first byte is widened to unsigned before the shift, since 0x80 or more moved up by 24
    // would not fit a signed int.
    return (uint32_t(png[chunk]) << 24) | (png[chunk + 1] << 16) | (png[chunk + 2] << 8) | png[chunk + 3];
}

// Where the n-th chunk of `type` starts (its length field); the file's size when there is none.
size_t FindChunk(const std::vector<uint8_t>& png, const char* type, int n = 0)
{
    // Starts behind the 8-byte signature. A chunk takes 12 bytes besides its payload: length, type
    // and CRC.
    for (size_t pos = 8; pos + 12 <= png.size(); pos += 12 + ChunkLength(png, pos)) {
        // n goes down only at a chunk of the right type, because the comparison before it
        // short-circuits.
        if (std::memcmp(&png[pos + 4], type, 4) == 0 && n-- == 0) return pos;
    }
    return png.size();
}

// Sets a chunk's CRC right again after its payload was changed.
void FixCrc(std::vector<uint8_t>& png, size_t chunk)
{
    const uint32_t length = ChunkLength(png, chunk);
    // Covers the 4 type bytes and the payload, as in PutChunk. The length field must already be
    // right, since it says where the CRC is.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, &png[chunk + 4], 4 + length));
    for (int i = 0; i < 4; ++i) png[chunk + 8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

}  // namespace

TEST(CodecPngDecoder, EveryColourTypeDepthAndFilterDecodesAsLibspng)
{
    // Several sizes are so small that some Adam7 passes have no pixels; widths such as 37 end a
    // row in the middle of a byte at low depths.
    const std::pair<uint32_t, uint32_t> sizes[] = {{1, 1}, {3, 5}, {37, 23}, {64, 3}, {2, 9}, {8, 4}, {9, 11}};
    uint32_t seed = 1;
    for (const Combination& c : kCombinations) {
        for (bool interlaced : {false, true}) {
            for (const auto& [w, h] : sizes) {
                for (int filter : {-1, -2, 3, 4}) {
                    Spec s;
                    s.width = w;
                    s.height = h;
                    s.colourType = c.colourType;
                    s.depth = c.depth;
                    s.interlaced = interlaced;
                    s.filter = filter;
                    // A new seed for each of the 15 * 2 * 7 * 4 = 840 pictures, so no two share
                    // their random sequence.
                    s.seed = seed++;
                    SCOPED_TRACE(Describe(s));
                    ExpectAsLibspng(MakePng(s));
                }
            }
        }
    }
}

TEST(CodecPngDecoder, ColourKeysAndPalettesAsLibspng)
{
    struct Case {
        const char* what;
        uint8_t colourType, depth;
        std::vector<uint16_t> common;
        std::vector<uint8_t> trns;
        int paletteEntries;
        // Checked on the reference alone, to prove that the fixture tests what its name says.
        int clear;  // libspng makes some pixels fully transparent (1) or none (0); -1: the data decides
    };
    // The keys follow two rules. A grey key counts in full: bytes 1, 200 mean 456 and do not match
    // a grey of 200, and 7 at 2 bits does not match 3. An 8-bit RGB key counts by its low bytes,
    // so 1, 10 still matches 10.
    const Case cases[] = {
        {"grey 1-bit key", 0, 1, {1}, {0, 1}, -1, 1},
        {"grey 2-bit key", 0, 2, {2}, {0, 2}, -1, 1},
        {"grey 2-bit key beyond the depth", 0, 2, {3}, {0, 7}, -1, 0},
        {"grey 4-bit key", 0, 4, {9}, {0, 9}, -1, 1},
        {"grey 8-bit key", 0, 8, {200}, {0, 200}, -1, 1},
        {"grey 8-bit key with a high byte", 0, 8, {200}, {1, 200}, -1, 0},
        {"grey 16-bit key", 0, 16, {0x1234}, {0x12, 0x34}, -1, 1},
        {"grey 16-bit key, low byte differs", 0, 16, {0x1234}, {0x12, 0x35}, -1, 0},
        {"RGB 8-bit key", 2, 8, {10, 20, 30}, {0, 10, 0, 20, 0, 30}, -1, 1},
        {"RGB 8-bit key with high bytes (only the low ones count)", 2, 8, {10, 20, 30}, {1, 10, 2, 20, 3, 30}, -1, 1},
        {"RGB 16-bit key", 2, 16, {0x0102, 0x0304, 0x0506}, {1, 2, 3, 4, 5, 6}, -1, 1},
        {"RGB 16-bit key, one low byte differs", 2, 16, {0x0102, 0x0304, 0x0506}, {1, 2, 3, 4, 5, 7}, -1, 0},
        {"palette with tRNS for three entries", 3, 8, {0}, {0, 128, 255}, -1, 1},
        {"4-bit palette of five entries, indices beyond", 3, 4, {}, {}, 5, 0},
        {"2-bit palette of two entries with tRNS", 3, 2, {0}, {7}, 2, 0},
        {"palette with tRNS longer than PLTE (left out)", 3, 4, {0}, std::vector<uint8_t>(12, 0), 8, 0},
        {"tRNS on grey with alpha (left out)", 4, 8, {5, 6}, {0, 5}, -1, -1},
        {"tRNS of the wrong length (left out)", 2, 8, {10, 20, 30}, {0, 10, 0, 20}, -1, 0},
    };
    uint32_t seed = 500;
    for (const Case& c : cases) {
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (interlaced ? ", Adam7" : ""));
            Spec s;
            s.width = 29;
            s.height = 13;
            s.colourType = c.colourType;
            s.depth = c.depth;
            s.interlaced = interlaced;
            // A quarter of the pixels take this value, so the key is met many times among the 29 *
            // 13 = 377 pixels.
            s.common = c.common;
            s.trns = c.trns;
            s.paletteEntries = c.paletteEntries;
            s.seed = seed++;
            const std::vector<uint8_t> png = MakePng(s);
            ExpectAsLibspng(png);
            // The case is what it says: the key or tRNS makes pixels clear, or it does not.
            const Decoded reference = Reference(png);
            bool clear = false;
            // Every fourth byte, from index 3 on, is an alpha value.
            for (size_t i = 3; i < reference.bgra.size(); i += 4) clear |= reference.bgra[i] == 0;
            // Grey with alpha is left out because its random alpha samples may be 0 without any
            // key.
            if (c.clear >= 0) {
                EXPECT_EQ(clear, c.clear == 1);
            }
        }
    }
}

TEST(CodecPngDecoder, LargePicturesOnSeveralThreadsAsLibspng)
{
    // One chain of rows (Paeth or Average throughout), many short ones (all filters in turn), Adam7.
    const Spec specs[] = {
        {700, 400, 8, 2, false, 4, 11, {}, -1, {}, 0, 0},
        {699, 401, 8, 6, false, 3, 16, {}, -1, {}, 0, 0},
        {700, 400, 8, 6, false, -1, 12, {}, -1, {}, 8192, 0},
        {601, 451, 16, 6, true, -2, 13, {}, -1, {}, 0, 0},
        {1030, 260, 4, 3, false, -2, 14, {}, -1, {3, 200}, 0, 0},
        {520, 520, 16, 0, true, 3, 15, {0x8000}, -1, {0x80, 0x00}, 0, 0},
    };
    // Left and upper neighbours tie each Paeth or Average row to the one above it, while a row of
    // filter type 0 or 1 needs nothing from above and can start a new run.
    for (const Spec& s : specs) {
        SCOPED_TRACE(Describe(s));
        ExpectAsLibspng(MakePng(s));
    }
}

TEST(CodecPngDecoder, ImageMagickFilesDecodeAsLibspng)
{
    for (const char* file : {"noise.png", "noise-alpha.png", "alpha.png", "quad.png", "png-interlaced.png",
                             "png-rgba16.png", "png-palette-alpha.png", "png-grey1.png", "png-greyalpha16.png",
                             "png-grey4-interlaced.png", "png-photo.png"}) {
        SCOPED_TRACE(file);
        ExpectAsLibspng(ReadFixture(file));
    }
}

TEST(CodecPngDecoder, SplitAndUnterminatedImageDataAsLibspng)
{
    Spec s;
    s.width = 37;
    s.height = 23;
    s.filter = -2;
    s.seed = 77;
    // With pieces of one byte each byte of the stream has its own chunk, so the decoder must carry
    // its state over chunk borders at any point.
    for (size_t piece : {size_t(1), size_t(7), size_t(100)}) {
        SCOPED_TRACE(piece);
        s.chunkBytes = piece;
        const std::vector<uint8_t> png = MakePng(s);
        ExpectAsLibspng(png);
        // Without the closing chunk, and with empty image-data chunks between the others.
        const size_t iend = FindChunk(png, "IEND");
        // Everything up to the IEND chunk. libspng must accept it too, as mustDecode keeps its
        // default.
        ExpectAsLibspng({png.begin(), png.begin() + static_cast<ptrdiff_t>(iend)});
        // Copies up to the second image-data chunk, adds an empty one, then appends the rest from
        // that same chunk on.
        std::vector<uint8_t> padded(png.begin(), png.begin() + static_cast<ptrdiff_t>(FindChunk(png, "IDAT", 1)));
        PutChunk(padded, "IDAT", {});
        padded.insert(padded.end(), png.begin() + static_cast<ptrdiff_t>(FindChunk(png, "IDAT", 1)), png.end());
        ExpectAsLibspng(padded);
    }
    // A stream that holds more data than the rows need: libspng reads what it needs.
    s.chunkBytes = 50;
    // This adds 24 zero bytes behind the rows, inside the compressed stream.
    s.extraRows = 3;
    ExpectAsLibspng(MakePng(s));
}

TEST(CodecPngDecoder, DamagedImageDataIsRefused)
{
    Spec s;
    s.width = 37;
    s.height = 23;
    s.filter = -1;
    s.seed = 99;
    s.chunkBytes = 300;
    const std::vector<uint8_t> good = MakePng(s);
    // The undamaged file has to decode, or the refusals below would prove nothing.
    ASSERT_TRUE(Reference(good).ok);
    int chunks = 0;
    while (FindChunk(good, "IDAT", chunks) < good.size()) ++chunks;
    // With three or more chunks the first, middle and last are different ones in the loop below.
    ASSERT_GE(chunks, 3);

    struct Damage {
        const char* what;
        std::vector<uint8_t> png;
    };
    std::vector<Damage> damages;
    // The payload starts 8 bytes into the chunk, behind its length and type.
    const auto payload = [&](int n) { return FindChunk(good, "IDAT", n) + 8; };
    for (int n : {0, chunks / 2, chunks - 1}) {
        std::vector<uint8_t> png = good;
        // The CRC is left as it was, so it no longer fits the payload.
        png[payload(n) + 1] ^= 0x10;
        damages.push_back({"a byte of an image-data chunk", png});
    }
    {
        // Only the last chunk's CRC: libspng never reads it, so it decodes the picture.
        std::vector<uint8_t> png = good;
        const size_t last = FindChunk(good, "IDAT", chunks - 1);
        // The CRC follows the payload directly; this flips one bit of its first byte.
        png[last + 8 + ChunkLength(png, last)] ^= 1;
        EXPECT_TRUE(Reference(png).ok);
        damages.push_back({"the last image-data chunk's CRC", png});
    }
    {
        const size_t last = FindChunk(good, "IDAT", chunks - 1);
        // Ten bytes keep the length, the type and two bytes of payload.
        damages.push_back({"cut inside the last image-data chunk", {good.begin(), good.begin() + static_cast<ptrdiff_t>(last + 10)}});
        damages.push_back({"cut inside the first image-data chunk", {good.begin(), good.begin() + static_cast<ptrdiff_t>(payload(0) + 40)}});
    }
    {
        // The Adler-32 checksum at the stream's end, with the chunk's CRC made right.
        std::vector<uint8_t> png = good;
        const size_t last = FindChunk(good, "IDAT", chunks - 1);
        // The checksum is the last four bytes of the zlib stream, so its final byte is the last
        // payload byte of the last chunk. With the CRC renewed, the checksum is the one thing left
        // that is wrong.
        png[last + 8 + ChunkLength(png, last) - 1] ^= 0x40;
        FixCrc(png, last);
        damages.push_back({"the stream's checksum", png});
    }
    {
        // A filter type beyond the five: the stream is written anew with one row's type changed.
        Spec bad = s;
        // A single chunk, because uncompress below needs the whole stream in one piece.
        bad.chunkBytes = 0;
        std::vector<uint8_t> png = MakePng(bad);
        const size_t idat = FindChunk(png, "IDAT");
        // A row is one filter byte and 37 * 3 bytes of pixels, 112 in all, so 23 rows take 2576
        // bytes.
        std::vector<uint8_t> rows(static_cast<size_t>(3 * 37 + 1) * 23);
        uLongf rowsSize = static_cast<uLongf>(rows.size());
        ASSERT_EQ(uncompress(rows.data(), &rowsSize, &png[idat + 8], ChunkLength(png, idat)), Z_OK);
        // The filter byte of the sixth row, at offset 560. Valid types run from 0 to 4, so 5 is
        // the first one beyond them.
        rows[5 * (3 * 37 + 1)] = 5;
        uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
        std::vector<uint8_t> packed(packedSize);
        compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 6);
        packed.resize(packedSize);
        // Keeps the signature and the header chunk; the image data and the end chunk are written
        // anew with correct CRCs.
        std::vector<uint8_t> rewritten(png.begin(), png.begin() + static_cast<ptrdiff_t>(idat));
        PutChunk(rewritten, "IDAT", packed);
        PutChunk(rewritten, "IEND", {});
        damages.push_back({"an unknown filter type", rewritten});
    }
    {
        Spec shortStream = s;
        // The stream is cut before it is compressed, so its checksum and CRCs are right and just
        // the last row lacks bytes.
        shortStream.extraRows = -5;
        damages.push_back({"a stream five bytes short", MakePng(shortStream)});
    }
    {
        std::vector<uint8_t> png = good;
        const size_t second = FindChunk(good, "IDAT", 1);
        // The top byte of the length field makes it at least 2^31, while PNG allows 2^31 - 1.
        png[second] = 0x80;
        damages.push_back({"an image-data chunk longer than the format allows", png});
    }
    {
        // A chunk of another kind between two parts of the stream.
        std::vector<uint8_t> png(good.begin(), good.begin() + static_cast<ptrdiff_t>(FindChunk(good, "IDAT", 1)));
        PutChunk(png, "tEXt", {'a', 0, 'b'});
        png.insert(png.end(), good.begin() + static_cast<ptrdiff_t>(FindChunk(good, "IDAT", 1)), good.end());
        damages.push_back({"a text chunk inside the image data", png});
    }
    {
        // A huge picture of a few bytes of image data.
        std::vector<uint8_t> png = MakePng({});
        std::vector<uint8_t> header;
        PutBe32(header, 30000);
        PutBe32(header, 30000);
        // One bit per pixel, grey, no interlacing: the rows would need 30000 * 3751 bytes, over
        // 112 million, from a stream made for one pixel. Both sides are below kMaxSide, so the
        // size limit alone does not refuse the picture.
        header.insert(header.end(), {1, 0, 0, 0, 0});
        // The header's payload begins at offset 16: 8 bytes of signature, then the chunk's length
        // and type.
        std::memcpy(&png[16], header.data(), header.size());
        FixCrc(png, 8);
        damages.push_back({"30000 x 30000 pixels in a few bytes", png});
    }
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        // Refusal is required outright and not compared with libspng, which accepts at least one
        // of these files.
        EXPECT_FALSE(Exported(d.png).ok);
        EXPECT_FALSE(Direct(d.png, 1).ok);
        EXPECT_FALSE(Direct(d.png, 3).ok);
    }
}
