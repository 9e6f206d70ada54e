// HEIF/HEIC through img_load_heif_memory and img_load_heif_file.
#include "codec/CodecLibrary.h"

using namespace CodecTest;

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

TEST(CodecHeif, EveryDecodeGivesTheSamePixels)
{
    // Threads that raced over a picture's rows or a grid's tiles would show as pixels that differ from
    // one decode to the next (what the pixels are is recorded in the pixel table).
    for (const char* file : {"photo8.heic", "odd.heic", "photo10.heic", "grid.heic"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> heic = ReadFixture(file);
        ASSERT_FALSE(heic.empty());
        const uint32_t size = static_cast<uint32_t>(heic.size());
        const Pixels first = TakePixels(Codec().heifMemory(heic.data(), size, Factory()));
        ASSERT_GT(first.width, 0u);
        for (int run = 0; run < 4; ++run) {
            const Pixels again = TakePixels(Codec().heifMemory(heic.data(), size, Factory()));
            EXPECT_EQ(again.width, first.width);
            EXPECT_EQ(again.height, first.height);
            EXPECT_TRUE(again.bytes == first.bytes) << "decode " << run + 2;
        }
    }
}
