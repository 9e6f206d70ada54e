// Animated PNG through img_anim_: blend and dispose operations, the default image, delays, loop
// counts, palette frames, rewinding, file mode, and the files that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "codec/CodecLibrary.h"
#include "codec/anim/AnimLibrary.h"
#include "support/PngWriter.h"
#include "support/TempFolder.h"

using namespace AnimTest;
using lorva::test::ApngFrame;
using lorva::test::Deflate;
using lorva::test::MakeApng;
using lorva::test::PngWriter;
using lorva::test::WriteFileBytes;

namespace {

using Rgba = std::array<uint8_t, 4>;
const Rgba kRed = {255, 0, 0, 255}, kHalfBlue = {0, 0, 255, 128}, kNone = {0, 0, 0, 0}, kGreen = {0, 255, 0, 255};

Bytes Pixels(std::initializer_list<Rgba> px)
{
    Bytes out;
    for (const Rgba& p : px) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// B, G, R, A canvas bytes from R, G, B, A pixels.
Bytes Canvas(std::initializer_list<Rgba> px)
{
    Bytes out;
    // Half-transparent blue {0, 0, 255, 128} becomes 255, 0, 0, 128. Alpha keeps its place and the
    // colour is not premultiplied.
    for (const Rgba& p : px) out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    return out;
}

// Makes a frame one row high. Dispose 0 leaves the canvas alone, 1 clears the frame's area and 2
// restores what was there before; blend 0 replaces pixels and 1 draws over them. The default delay
// is 0/100 s.
ApngFrame Fr(uint32_t x, uint32_t w, Bytes rgba, uint8_t dispose, uint8_t blend, uint16_t num = 0,
                uint16_t den = 100)
{
    ApngFrame f;
    f.x = x;
    f.width = w;
    f.height = 1;
    f.rgba = std::move(rgba);
    f.dispose = dispose;
    f.blend = blend;
    f.delayNum = num;
    f.delayDen = den;
    return f;
}

// Tells only whether the library accepts the file; no frame is decoded, and the handle is closed
// on return.
bool Opens(const Bytes& file)
{
    Info info{};
    AnimHandle h{Api().openMemory(file.data(), uint32_t(file.size()), &info)};
    return h.h != nullptr;
}

}  // namespace

// One pair of operations for frame 2, with the right pixel expected while that frame shows and
// after its disposal.
struct BlendDisposeCase {
    uint8_t blend, dispose;
    Rgba second;  // the right pixel after the second frame
    Rgba third;   // the right pixel once the second frame was disposed of
};

class ApngBlendDispose : public ::testing::TestWithParam<BlendDisposeCase> {};

// Frame 1 fills the row red; frame 2 puts half-transparent blue on the right pixel with the blend and
// dispose operations under test; frame 3 draws one fully transparent pixel over the left one.
TEST_P(ApngBlendDispose, GoldenSequence)
{
    const BlendDisposeCase& c = GetParam();
    const Bytes png = MakeApng(2, 1,
                               {Fr(0, 2, Pixels({kRed, kRed}), 0, 0), Fr(1, 1, Pixels({kHalfBlue}), c.dispose, c.blend),
                                Fr(0, 1, Pixels({kNone}), 0, 1)},
                               0);
    Info info;
    const std::vector<Frame> frames = DecodeMemory(png, &info);
    EXPECT_EQ(info.width, 2u);
    EXPECT_EQ(info.frameCount, 3u);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].bgra, Canvas({kRed, kRed}));
    EXPECT_EQ(frames[1].bgra, Canvas({kRed, c.second}));
    // Frame 3 draws a transparent pixel over the left one and so changes nothing itself. Its
    // canvas shows what the disposal of frame 2 left on the right.
    EXPECT_EQ(frames[2].bgra, Canvas({kRed, c.third}));
}

// Blue at alpha 128 over opaque red: (127, 0, 128, 255).
const Rgba kBlended = {127, 0, 128, 255};
// Dispose 0 keeps frame 2's pixel, 1 clears it to transparent black, and 2 brings back the red of
// frame 1. Blend 0 stores the half-transparent blue with its alpha; blend 1 mixes it, with red 255
// * 127 / 255 = 127 and blue 255 * 128 / 255 = 128.
INSTANTIATE_TEST_SUITE_P(
    Operations, ApngBlendDispose,
    ::testing::Values(BlendDisposeCase{0, 0, kHalfBlue, kHalfBlue}, BlendDisposeCase{0, 1, kHalfBlue, kNone},
                      BlendDisposeCase{0, 2, kHalfBlue, kRed}, BlendDisposeCase{1, 0, kBlended, kBlended},
                      BlendDisposeCase{1, 1, kBlended, kNone}, BlendDisposeCase{1, 2, kBlended, kRed}));

TEST(ApngAnim, FirstFrameDisposePreviousActsAsBackground)
{
    const Bytes png = MakeApng(2, 1, {Fr(0, 2, Pixels({kRed, kGreen}), 2, 0), Fr(1, 1, Pixels({kNone}), 0, 1)}, 0);
    Info info;
    const std::vector<Frame> frames = DecodeMemory(png, &info);
    ASSERT_EQ(frames.size(), 2u);
    // Nothing precedes the first frame, so "restore previous" has to clear its area instead. That
    // area is the whole row, and the transparent pixel of frame 2 adds nothing, so both pixels end
    // up empty.
    EXPECT_EQ(frames[1].bgra, Canvas({kNone, kNone}));
}

TEST(ApngAnim, DefaultImageWithoutFrameControlIsNotAFrame)
{
    PngWriter png;
    png.Ihdr(1, 1);
    png.Actl(2, 0);
    // No fcTL comes before this IDAT, so the red picture is only a fallback for plain PNG viewers
    // and must not appear among the frames. The count of 2 in acTL leaves it out.
    png.Idat(Deflate(Pixels({kRed}), 1, 1));
    // fcTL and fdAT share one run of sequence numbers, here 0 to 3; IDAT carries none.
    png.Fctl(0, 1, 1, 0, 0, 1, 10, 0, 0);
    png.Fdat(1, Deflate(Pixels({kGreen}), 1, 1));
    png.Fctl(2, 1, 1, 0, 0, 2, 0, 0, 0);
    png.Fdat(3, Deflate(Pixels({kHalfBlue}), 1, 1));
    png.Iend();
    Info info;
    const std::vector<Frame> frames = DecodeMemory(png.bytes(), &info);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bgra, Canvas({kGreen}));
    EXPECT_EQ(frames[0].delayMs, 100);  // 1/10 s
    EXPECT_EQ(frames[1].bgra, Canvas({kHalfBlue}));
    EXPECT_EQ(frames[1].delayMs, 20);   // 2/100 s: a zero denominator means hundredths
}

TEST(ApngAnim, DelaysAndLoopCount)
{
    const Bytes png = MakeApng(1, 1,
                               {Fr(0, 1, Pixels({kRed}), 0, 0, 0, 100), Fr(0, 1, Pixels({kRed}), 0, 0, 1, 3),
                                Fr(0, 1, Pixels({kRed}), 0, 0, 250, 1000)},
                               3);
    Info info;
    const std::vector<Frame> frames = DecodeMemory(png, &info);
    EXPECT_EQ(info.loopCount, 3u);
    ASSERT_EQ(frames.size(), 3u);
    // A zero delay is reported as 0 and not raised to some minimum. 1/3 s is 333.33 ms and comes
    // out as 333, and 250/1000 s is 250 ms.
    EXPECT_EQ(frames[0].delayMs, 0);
    EXPECT_EQ(frames[1].delayMs, 333);
    EXPECT_EQ(frames[2].delayMs, 250);
}

TEST(ApngAnim, PaletteFramesWithTransparency)
{
    PngWriter png;
    // Bit depth 8 and colour type 3: each pixel is one index into the palette.
    png.Ihdr(2, 1, 8, 3);
    png.Actl(2, 0);
    // Entry 0 is red and entry 1 green; the tRNS chunk then makes entry 0 opaque and entry 1 fully
    // transparent.
    png.Chunk("PLTE", {255, 0, 0, 0, 255, 0});
    png.Chunk("tRNS", {255, 0});
    png.Fctl(0, 2, 1, 0, 0, 0, 0, 0, 0);
    // The last argument is the bytes per pixel, 1 for palette indices.
    png.Idat(Deflate({0, 0}, 2, 1, 1));
    png.Fctl(1, 2, 1, 0, 0, 0, 0, 0, 1);
    png.Fdat(2, Deflate({1, 0}, 2, 1, 1));  // index 1 is fully transparent: over keeps the red
    png.Iend();
    Info info;
    const std::vector<Frame> frames = DecodeMemory(png.bytes(), &info);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bgra, Canvas({kRed, kRed}));
    // A decoder that ignored tRNS would show green on the left here.
    EXPECT_EQ(frames[1].bgra, Canvas({kRed, kRed}));
}

TEST(ApngAnim, RefusedFiles)
{
    const Bytes red = Deflate(Pixels({kRed}), 1, 1);
    {  // an acTL of one frame
        PngWriter png;
        png.Ihdr(1, 1);
        png.Actl(1, 0);
        png.Fctl(0, 1, 1, 0, 0, 0, 0, 0, 0);
        png.Idat(red);
        png.Iend();
        // The control and data chunks agree with the count of one, so the count itself is what
        // must cause the refusal.
        EXPECT_FALSE(Opens(png.bytes()));
    }
    {  // IDAT before acTL
        PngWriter png;
        png.Ihdr(1, 1);
        // The chunks after this one are numbered correctly and match the announced two frames;
        // only the late acTL breaks the order.
        png.Idat(red);
        png.Actl(2, 0);
        png.Fctl(0, 1, 1, 0, 0, 0, 0, 0, 0);
        png.Fdat(1, red);
        png.Iend();
        EXPECT_FALSE(Opens(png.bytes()));
    }
    {  // a plain PNG
        PngWriter png;
        png.Ihdr(1, 1);
        png.Idat(red);
        png.Iend();
        EXPECT_FALSE(Opens(png.bytes()));
    }
    {  // a canvas past the side limit
        PngWriter png;
        png.Ihdr(16385, 1);
        png.Actl(2, 0);
        png.Iend();
        EXPECT_FALSE(Opens(png.bytes()));
    }
}

TEST(ApngAnim, BrokenFramesEndTheAnimation)
{
    const Bytes red = Deflate(Pixels({kRed}), 1, 1);
    struct Case {
        const char* what;
        // The fdAT is written with this value plus 1. After the fcTL numbered 1 the right number
        // is 2, so 1 gives a correct chunk and 5 gives a stray 6.
        uint32_t fdatSeq;
        // The canvas is one pixel wide, so x = 1 already puts the frame outside it.
        uint32_t x;
        bool badCrc;
    } cases[] = {{"sequence number out of order", 5, 0, false},
                 {"frame outside the canvas", 1, 1, false},
                 {"damaged CRC", 1, 0, true}};
    for (const Case& c : cases) {
        PngWriter png;
        png.Ihdr(1, 1);
        png.Actl(2, 0);
        png.Fctl(0, 1, 1, 0, 0, 0, 0, 0, 0);
        png.Idat(red);
        png.Fctl(1, 1, 1, c.x, 0, 0, 0, 0, 0);
        png.Fdat(c.fdatSeq + 1, red);
        png.Iend();
        Bytes bytes = png.bytes();
        // The closing IEND chunk takes 12 bytes (length, type and CRC, four each), so size - 13 is
        // the last byte before it.
        if (c.badCrc) bytes[bytes.size() - 13] ^= 0xFF;  // last byte of the fdAT's CRC
        Info info;
        const std::vector<Frame> frames = DecodeMemory(bytes, &info);
        // The damage sits in the second frame alone: the file must still open and deliver the
        // first frame, and then end.
        EXPECT_EQ(frames.size(), 1u) << c.what;
    }
    // Truncations anywhere never give more frames than there are.
    const Bytes png = MakeApng(2, 1, {Fr(0, 2, Pixels({kRed, kRed}), 0, 0), Fr(1, 1, Pixels({kGreen}), 1, 1)}, 0);
    // Tries each shorter prefix, from no bytes at all to one byte less than the file. Whether a
    // prefix opens is left to the library; if it does, it may give two frames at most.
    for (size_t cut = 0; cut < png.size(); ++cut) {
        Info info{};
        AnimHandle h{Api().openMemory(png.data(), uint32_t(cut), &info)};
        if (h.h) {
            EXPECT_LE(ReadAll(h.h, info).size(), 2u);
        }
    }
}

TEST(ApngAnim, ResetCanvasShortAndFileMode)
{
    const Bytes png = MakeApng(2, 1, {Fr(0, 2, Pixels({kRed, kGreen}), 0, 0, 5, 100), Fr(0, 1, Pixels({kHalfBlue}), 0, 1)}, 0);
    const std::wstring path = CodecTest::ScratchPath(L"anim.apng");
    ASSERT_TRUE(WriteFileBytes(path, png));
    {
        // The enclosing block closes the handle before the file is deleted below, since a file
        // still held open could make DeleteFileW fail.
        Info info{};
        AnimHandle h{Api().open(path.c_str(), &info)};
        ASSERT_NE(h.h, nullptr);
        EXPECT_EQ(info.frameCount, 2u);
        Bytes canvas(8, 0xAB);
        // A 2 x 1 canvas needs 8 bytes, so 7 must be refused with the buffer untouched. The call
        // must not use up a frame either: ReadAll still gets both afterwards.
        EXPECT_EQ(Api().next(h.h, canvas.data(), 7, nullptr), 0);
        EXPECT_EQ(canvas, Bytes(8, 0xAB));
        const std::vector<Frame> first = ReadAll(h.h, info);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].bgra, Canvas({kRed, kGreen}));
        EXPECT_EQ(first[0].delayMs, 50);
        // The handle stands at its end here. After the reset it must give the same two frames
        // again, starting from an empty canvas.
        ASSERT_EQ(Api().reset(h.h), 1);
        const std::vector<Frame> again = ReadAll(h.h, info);
        ASSERT_EQ(again.size(), 2u);
        EXPECT_EQ(again[0].bgra, first[0].bgra);
        EXPECT_EQ(again[1].bgra, first[1].bgra);
        Info memInfo;
        const std::vector<Frame> mem = DecodeMemory(png, &memInfo);
        ASSERT_EQ(mem.size(), 2u);
        EXPECT_EQ(mem[1].bgra, first[1].bgra);
    }
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(ApngAnim, FileModeEqualsMemoryModeBeyondTheRefillBuffer)
{
    // Noise does not compress: five 256 x 256 frames make a file well past the 512 KiB buffer, and the
    // frames' data chunks are split so that chunk reads straddle refills.
    uint32_t seed = 12345;
    // The seed is captured by reference, so each call continues the sequence and the frames
    // differ, while the fixed start makes every run produce the same file.
    auto noise = [&seed](uint32_t w, uint32_t h) {
        Bytes px(size_t(w) * h * 4);
        for (uint8_t& b : px) {
            seed = seed * 1103515245u + 12345u;
            // The low bits of this kind of generator repeat after a few steps, which would let the
            // data compress, so the byte is taken from bits 16 to 23.
            b = uint8_t(seed >> 16);
        }
        return px;
    };
    PngWriter png;
    png.Ihdr(256, 256);
    png.Actl(5, 7);
    uint32_t seq = 0;
    for (int i = 0; i < 5; ++i) {
        // The first frame fills the canvas; later ones are 200 x 150 and move by (10, 5) each
        // time. The last, at (40, 20), ends at 240 x 170 and so stays inside 256 x 256.
        const uint32_t w = i ? 200 : 256, h = i ? 150 : 256, x = i ? 10 * i : 0;
        // The remainders vary the operations: dispose runs 0, 1, 2, 0, 1 and blend 0, 1, 0, 1, 0
        // over the five frames.
        png.Fctl(seq++, w, h, x, x / 2, uint16_t(i), 100, uint8_t(i % 3), uint8_t(i % 2));
        const Bytes z = Deflate(noise(w, h), w, h);
        for (size_t at = 0; at < z.size(); at += 70000) {
            const Bytes part(z.begin() + at, z.begin() + std::min(z.size(), at + 70000));
            if (i == 0) {
                png.Idat(part);
            } else {
                // Each fdAT piece takes its own sequence number, while the IDAT pieces of the
                // first frame take none, so the counter moves only here and at the fcTL.
                png.Fdat(seq++, part);
            }
        }
    }
    png.Iend();
    // 0x80000 is 512 KiB. The raw pixels come to 262144 + 4 * 120000 = 742144 bytes; a file that
    // fitted the buffer would never cause a refill, and the comparison would prove nothing about
    // it.
    ASSERT_GT(png.bytes().size(), 0x80000u);
    const std::wstring path = CodecTest::ScratchPath(L"large.apng");
    ASSERT_TRUE(WriteFileBytes(path, png.bytes()));
    {
        Info memInfo{}, fileInfo{};
        AnimHandle mem{Api().openMemory(png.bytes().data(), uint32_t(png.bytes().size()), &memInfo)};
        AnimHandle file{Api().open(path.c_str(), &fileInfo)};
        ASSERT_NE(mem.h, nullptr);
        ASSERT_NE(file.h, nullptr);
        EXPECT_EQ(fileInfo.loopCount, 7u);
        EXPECT_EQ(fileInfo.frameCount, 5u);
        // The second pass runs after the resets, so rewinding is compared in both modes too, with
        // the file already read past its first buffer.
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<Frame> a = ReadAll(mem.h, memInfo), b = ReadAll(file.h, fileInfo);
            ASSERT_EQ(a.size(), 5u);
            ASSERT_EQ(b.size(), 5u);
            for (size_t i = 0; i < a.size(); ++i) {
                EXPECT_EQ(a[i].bgra, b[i].bgra) << "frame " << i;
                // Frame i was given a delay of i/100 s, so frame 3 must report 30 ms.
                EXPECT_EQ(a[i].delayMs, int32_t(i * 10));
            }
            ASSERT_EQ(Api().reset(mem.h), 1);
            ASSERT_EQ(Api().reset(file.h), 1);
        }
    }
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}
