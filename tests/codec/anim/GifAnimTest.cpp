// GIF through img_anim_: disposal methods, transparency, interlacing, delays, loop counts, limits,
// the caller's canvas size, rewinding, file mode against memory mode, damaged files.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "codec/CodecLibrary.h"
#include "codec/anim/AnimLibrary.h"
#include "support/GifWriter.h"
#include "support/TempFolder.h"

using namespace AnimTest;
using lorva::test::GifFrame;
using lorva::test::MakeGif;
using lorva::test::WriteFileBytes;

namespace {

// Palette: 0 black, 1 red, 2 green, 3 blue, and black up to 256 entries: the frames use indices past
// the four colours (5 and 7) as their transparent index, and a full table makes the codes 9 bits wide,
// which is what takes the large file past the file-mode refill buffer.
std::vector<uint8_t> FullPalette()
{
    std::vector<uint8_t> palette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    palette.resize(256 * 3, 0);
    return palette;
}
const std::vector<uint8_t> kPalette = FullPalette();

using Px = std::array<uint8_t, 4>;  // B, G, R, A
const Px R = {0, 0, 255, 255}, G = {0, 255, 0, 255}, B = {255, 0, 0, 255}, T = {0, 0, 0, 0};

std::vector<uint8_t> Row(std::initializer_list<Px> px)
{
    std::vector<uint8_t> out;
    for (const Px& p : px) out.insert(out.end(), p.begin(), p.end());
    return out;
}

GifFrame Fr(uint16_t x, uint16_t w, std::vector<uint8_t> indices, int disposal, int transparent = -1,
               uint16_t delay = 0)
{
    GifFrame f;
    f.x = x;
    f.width = w;
    f.height = 1;
    f.indices = std::move(indices);
    f.disposal = disposal;
    f.transparent = transparent;
    f.delayCs = delay;
    return f;
}

}  // namespace

struct DisposalCase {
    int method;
    std::vector<uint8_t> afterThird;
};

class GifDisposal : public ::testing::TestWithParam<DisposalCase> {};

// Frame 1 fills the row red, frame 2 draws green in the middle with the method under test, frame 3
// draws only a transparent pixel, so its canvas shows what the method left.
TEST_P(GifDisposal, GoldenSequence)
{
    const Bytes gif = MakeGif(3, 1, kPalette,
                              {Fr(0, 3, {1, 1, 1}, 1), Fr(1, 1, {2}, GetParam().method),
                               Fr(2, 1, {5}, 1, 5)});
    Info info;
    const std::vector<Frame> frames = DecodeMemory(gif, &info);
    EXPECT_EQ(info.width, 3u);
    EXPECT_EQ(info.height, 1u);
    EXPECT_EQ(info.frameCount, 0u);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].bgra, Row({R, R, R}));
    EXPECT_EQ(frames[1].bgra, Row({R, G, R}));
    EXPECT_EQ(frames[2].bgra, GetParam().afterThird);
}

INSTANTIATE_TEST_SUITE_P(Methods, GifDisposal,
                         ::testing::Values(DisposalCase{0, Row({R, G, R})}, DisposalCase{1, Row({R, G, R})},
                                           DisposalCase{2, Row({R, T, R})}, DisposalCase{3, Row({R, R, R})}));

TEST(GifAnim, TransparentIndexKeepsCanvasAndFramesAreClippedToIt)
{
    // The second frame reaches past the canvas' right edge; its transparent pixel keeps the red.
    const Bytes gif = MakeGif(3, 1, kPalette, {Fr(0, 3, {1, 1, 1}, 1), Fr(1, 4, {7, 3, 3, 3}, 1, 7)});
    Info info;
    const std::vector<Frame> frames = DecodeMemory(gif, &info);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].bgra, Row({R, R, B}));
}

TEST(GifAnim, InterlacedRowsLandInPlace)
{
    GifFrame f;
    f.width = 1;
    f.height = 10;
    f.interlaced = true;
    for (int y = 0; y < 10; ++y) f.indices.push_back(uint8_t(y % 4));
    const Bytes gif = MakeGif(1, 10, kPalette, {f});
    Info info;
    const std::vector<Frame> frames = DecodeMemory(gif, &info);
    ASSERT_EQ(frames.size(), 1u);
    const Px colors[4] = {{0, 0, 0, 255}, R, G, B};
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(0, memcmp(&frames[0].bgra[y * 4], colors[y % 4].data(), 4)) << "row " << y;
    }
}

TEST(GifAnim, DelaysInMilliseconds)
{
    const Bytes gif = MakeGif(1, 1, kPalette,
                              {Fr(0, 1, {1}, 1, -1, 0), Fr(0, 1, {2}, 1, -1, 1), Fr(0, 1, {3}, 1, -1, 25),
                               Fr(0, 1, {1}, -1)},
                              {.loops = 0});
    Info info;
    const std::vector<Frame> frames = DecodeMemory(gif, &info);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].delayMs, 0);
    EXPECT_EQ(frames[1].delayMs, 10);
    EXPECT_EQ(frames[2].delayMs, 250);
    EXPECT_EQ(frames[3].delayMs, 0);  // no graphic control extension
}

TEST(GifAnim, LoopCounts)
{
    struct Case {
        int netscape;
        uint32_t reported;
    } cases[] = {{-1, 0}, {0, 0}, {1, 2}, {3, 4}, {65535, 65536}};
    for (const Case& c : cases) {
        const Bytes gif = MakeGif(1, 1, kPalette, {Fr(0, 1, {1}, 1), Fr(0, 1, {2}, 1)}, {.loops = c.netscape});
        Info info{};
        AnimHandle h{Api().openMemory(gif.data(), uint32_t(gif.size()), &info)};
        ASSERT_NE(h.h, nullptr);
        EXPECT_EQ(info.loopCount, c.reported) << "NETSCAPE value " << c.netscape;
    }
}

TEST(GifAnim, StillGifYieldsOneFrame)
{
    const Bytes gif = MakeGif(2, 1, kPalette, {Fr(0, 2, {1, 3}, -1)});
    Info info;
    const std::vector<Frame> frames = DecodeMemory(gif, &info);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bgra, Row({R, B}));
}

TEST(GifAnim, CanvasSizeLimits)
{
    struct Case {
        uint16_t w, h;
        bool opens;
    } cases[] = {{16384, 1, true}, {16385, 1, false}, {1, 16385, false}, {8192, 8192, true},
                 {8193, 8193, false}, {0, 1, false}};
    for (const Case& c : cases) {
        const Bytes gif = MakeGif(c.w, c.h, kPalette, {Fr(0, 1, {1}, 1)});
        Info info{};
        AnimHandle h{Api().openMemory(gif.data(), uint32_t(gif.size()), &info)};
        EXPECT_EQ(h.h != nullptr, c.opens) << c.w << " x " << c.h;
    }
}

TEST(GifAnim, CanvasOneByteShortIsRefusedAndUntouched)
{
    const Bytes gif = MakeGif(2, 2, kPalette, {Fr(0, 1, {1}, 1), Fr(0, 1, {2}, 1)});
    Info info{};
    AnimHandle h{Api().openMemory(gif.data(), uint32_t(gif.size()), &info)};
    ASSERT_NE(h.h, nullptr);
    std::vector<uint8_t> canvas(2 * 2 * 4, 0xAB);
    int32_t delay = 77;
    EXPECT_EQ(Api().next(h.h, canvas.data(), uint32_t(canvas.size() - 1), &delay), 0);
    EXPECT_EQ(canvas, std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(delay, 77);
    // The refusal did not advance: the full-size call gets the first frame.
    ASSERT_EQ(Api().next(h.h, canvas.data(), uint32_t(canvas.size()), &delay), 1);
    EXPECT_EQ(0, memcmp(canvas.data(), R.data(), 4));
}

TEST(GifAnim, ResetGivesTheFirstFrameOnAClearedCanvas)
{
    const Bytes gif = MakeGif(2, 1, kPalette, {Fr(0, 1, {1}, 1, -1, 3), Fr(1, 1, {2}, 1, -1, 4)}, {.loops = 2});
    Info info{};
    AnimHandle h{Api().openMemory(gif.data(), uint32_t(gif.size()), &info)};
    ASSERT_NE(h.h, nullptr);
    const std::vector<Frame> first = ReadAll(h.h, info);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].bgra, Row({R, T}));
    ASSERT_EQ(Api().reset(h.h), 1);
    const std::vector<Frame> again = ReadAll(h.h, info);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].bgra, first[0].bgra);
    EXPECT_EQ(again[0].delayMs, 30);
    EXPECT_EQ(again[1].bgra, first[1].bgra);
}

TEST(GifAnim, FileModeEqualsMemoryModeBeyondTheRefillBuffer)
{
    std::vector<GifFrame> frames;
    for (int i = 0; i < 10; ++i) {
        GifFrame f;
        f.width = 256;
        f.height = 256;
        f.disposal = i % 4;
        f.delayCs = uint16_t(i);
        for (int p = 0; p < 256 * 256; ++p) f.indices.push_back(uint8_t((p * 7 + i * 13) % 4));
        if (i % 3 == 1) f.transparent = 0;
        frames.push_back(f);
    }
    const Bytes gif = MakeGif(256, 256, kPalette, frames, {.loops = 5});
    ASSERT_GT(gif.size(), 0x80000u);
    const std::wstring path = CodecTest::ScratchPath(L"large.gif");
    ASSERT_TRUE(WriteFileBytes(path, gif));

    Info memInfo{}, fileInfo{};
    {
    AnimHandle mem{Api().openMemory(gif.data(), uint32_t(gif.size()), &memInfo)};
    AnimHandle file{Api().open(path.c_str(), &fileInfo)};
    ASSERT_NE(mem.h, nullptr);
    ASSERT_NE(file.h, nullptr);
    EXPECT_EQ(0, memcmp(&memInfo, &fileInfo, sizeof memInfo));
    EXPECT_EQ(fileInfo.loopCount, 6u);
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Frame> a = ReadAll(mem.h, memInfo), b = ReadAll(file.h, fileInfo);
        ASSERT_EQ(a.size(), 10u);
        ASSERT_EQ(b.size(), 10u);
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].bgra, b[i].bgra) << "frame " << i;
            EXPECT_EQ(a[i].delayMs, b[i].delayMs);
        }
        ASSERT_EQ(Api().reset(mem.h), 1);
        ASSERT_EQ(Api().reset(file.h), 1);
    }
    }
    EXPECT_TRUE(DeleteFileW(path.c_str()));
}

TEST(GifAnim, DamagedFilesFailCleanly)
{
    const Bytes gif = MakeGif(4, 4, kPalette,
                              {Fr(0, 3, {1, 2, 3}, 1), Fr(0, 3, {3, 2, 1}, 1), Fr(0, 3, {1, 1, 1}, 1)}, {.loops = 0});
    // Every truncation opens and decodes what is there, or is refused; nothing more.
    for (size_t cut = 0; cut < gif.size(); ++cut) {
        Info info{};
        AnimHandle h{Api().openMemory(gif.data(), uint32_t(cut), &info)};
        if (!h.h) continue;
        const size_t got = ReadAll(h.h, info).size();
        EXPECT_LE(got, 3u);
        // Rewinding a damaged file gives the same frames again.
        if (Api().reset(h.h)) {
            EXPECT_EQ(ReadAll(h.h, info).size(), got);
        }
    }
    // Not a GIF at all, and null arguments.
    const uint8_t junk[] = "GIF88a not really";
    Info info{};
    EXPECT_EQ(Api().openMemory(junk, sizeof junk, &info), nullptr);
    EXPECT_EQ(Api().openMemory(nullptr, 10, &info), nullptr);
    EXPECT_EQ(Api().openMemory(gif.data(), 0, &info), nullptr);
    EXPECT_EQ(Api().openMemory(gif.data(), uint32_t(gif.size()), nullptr), nullptr);
    EXPECT_EQ(Api().open(nullptr, &info), nullptr);
    EXPECT_EQ(Api().open(L"Z:\\no\\such\\file.gif", &info), nullptr);
    EXPECT_EQ(Api().next(nullptr, nullptr, 0, nullptr), 0);
    EXPECT_EQ(Api().reset(nullptr), 0);
    Api().close(nullptr);
}
