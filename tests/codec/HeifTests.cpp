// HEIF/HEIC through img_load_heif_memory and img_load_heif_file.
#include "codec/CodecLibrary.h"

#include <ios>

using namespace CodecTest;

namespace {

// FNV-1a over the width, the height and the pixel bytes.
uint64_t PixelHash(const Pixels& p)
{
    uint64_t h = 14695981039346656037ull;
    auto add = [&h](uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
    for (int shift = 0; shift < 32; shift += 8) add(static_cast<uint8_t>(p.width >> shift));
    for (int shift = 0; shift < 32; shift += 8) add(static_cast<uint8_t>(p.height >> shift));
    for (uint8_t byte : p.bytes) add(byte);
    return h;
}

struct DecodedPicture {
    const char* file;
    UINT width;
    UINT height;
    uint64_t hash;  // PixelHash of the decoded BGRA pixels
};

// The pixels image.dll gave for the fixtures when libde265 decoded on one worker thread (the same as a
// native build of the same libheif and libde265 versions gives); decoding on more threads, or any
// change of the build, must give the same.
const DecodedPicture kDecodedPictures[] = {
    {"alpha.heic", 16, 16, 0xe8bc7d012ae7e2e5},
    {"photo8.heic", 640, 480, 0x1d696f6c0c0cd2a4},
    {"odd.heic", 641, 479, 0xbe383dfc000dfa37},
    {"photo10.heic", 320, 240, 0x7d3c316f75e29960},
    {"grid.heic", 700, 500, 0x9d58c6fa373e7bcb},
};

}  // namespace

TEST(CodecHeif, AlphaIsKeptStraight)
{
    const std::vector<uint8_t> heic = ReadFixture("alpha.heic");
    ASSERT_TRUE(Codec().heifMemory);
    const Pixels p = TakePixels(Codec().heifMemory(heic.data(), static_cast<uint32_t>(heic.size()), Factory()));
    ASSERT_EQ(p.width, 16u);
    ASSERT_EQ(p.height, 16u);
    EXPECT_TRUE(IsEqualGUID(p.format, GUID_WICPixelFormat32bppBGRA));
    // Half-transparent red: colour channels are not premultiplied.
    ExpectPixel(p, 8, 8, 0, 0, 255, 128, 8);
    const Pixels fromFile = TakePixels(Codec().heifFile(FixturePath("alpha.heic").c_str(), Factory()));
    EXPECT_TRUE(fromFile.bytes == p.bytes);
}

TEST(CodecHeif, UndecodableInputGivesNull)
{
    const std::vector<uint8_t> truncated = ReadFixture("truncated.heic");
    EXPECT_EQ(Codec().heifMemory(truncated.data(), static_cast<uint32_t>(truncated.size()), Factory()), nullptr);
    const std::vector<uint8_t> avif = ReadFixture("quad.avif");
    EXPECT_EQ(Codec().heifMemory(avif.data(), static_cast<uint32_t>(avif.size()), Factory()), nullptr);
    const std::vector<uint8_t> heic = ReadFixture("alpha.heic");
    EXPECT_EQ(Codec().heifMemory(heic.data(), static_cast<uint32_t>(heic.size()), nullptr), nullptr);
    EXPECT_EQ(Codec().heifMemory(heic.data(), 0, Factory()), nullptr);
    EXPECT_EQ(Codec().heifMemory(nullptr, 100, Factory()), nullptr);
    EXPECT_EQ(Codec().heifFile(FixturePath("missing.heic").c_str(), Factory()), nullptr);
    EXPECT_EQ(Codec().heifFile(nullptr, Factory()), nullptr);
    // HEIF is not a still format of img_3rd_load.
    EXPECT_EQ(Codec().load(FixturePath("alpha.heic").c_str(), Factory()), nullptr);
}

TEST(CodecHeif, DecodesTheKnownPixelsEveryTime)
{
    for (const DecodedPicture& e : kDecodedPictures) {
        SCOPED_TRACE(e.file);
        const std::vector<uint8_t> heic = ReadFixture(e.file);
        ASSERT_FALSE(heic.empty());
        const uint32_t size = static_cast<uint32_t>(heic.size());
        const Pixels p = TakePixels(Codec().heifMemory(heic.data(), size, Factory()));
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        EXPECT_TRUE(IsEqualGUID(p.format, GUID_WICPixelFormat32bppBGRA));
        EXPECT_EQ(PixelHash(p), e.hash) << std::hex << "0x" << PixelHash(p);
        // Threads that raced over rows or tiles would show as pixels that differ from run to run.
        for (int run = 0; run < 3; ++run) {
            EXPECT_EQ(PixelHash(TakePixels(Codec().heifMemory(heic.data(), size, Factory()))), e.hash);
        }
        EXPECT_EQ(PixelHash(TakePixels(Codec().heifFile(FixturePath(e.file).c_str(), Factory()))), e.hash);
    }
}
