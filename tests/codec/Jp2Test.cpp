// JPEG 2000: precision mapping, refusals, codec detection and sYCC.
#include "codec/CodecLibrary.h"
#include "codec/parsers/Jp2Pixels.h"

using namespace CodecTest;

// The same checks run over a JP2 file and a bare codestream. Each is decoded from memory and by
// path, and the two decodes must agree in every byte.
TEST(CodecJp2, SixteenBitGreyIsScaledToEightBits)
{
    for (const char* file : {"grey16.jp2", "grey16.j2k"}) {
        SCOPED_TRACE(file);
        const std::string name(file);
        // Widening the name character by character works because these file names are plain ASCII.
        const std::wstring hint(name.begin(), name.end());
        const std::vector<uint8_t> bytes = ReadFixture(file);
        const Pixels p = TakePixels(
            Codec().loadMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), hint.c_str(), Factory()));
        ASSERT_EQ(p.width, 2u);
        ASSERT_EQ(p.height, 1u);
        ExpectPixel(p, 0, 0, 255, 255, 255, 255);
        ExpectPixel(p, 1, 0, 127, 127, 127, 255);
        const Pixels fromFile = TakePixels(Codec().load(FixturePath(file).c_str(), Factory()));
        EXPECT_TRUE(fromFile.bytes == p.bytes);
    }
}

TEST(CodecJp2, TwoComponentsAndSubsampledChromaGiveNull)
{
    const std::vector<uint8_t> greyAlpha = ReadFixture("greyalpha.jp2");
    EXPECT_EQ(Codec().loadMemory(greyAlpha.data(), static_cast<uint32_t>(greyAlpha.size()), L"jp2", Factory()), nullptr);
    const std::vector<uint8_t> sub = ReadFixture("subsampled.j2k");
    EXPECT_EQ(Codec().loadMemory(sub.data(), static_cast<uint32_t>(sub.size()), L"a.j2k", Factory()), nullptr);
    // A codestream read as a JP2 file fails.
    const std::vector<uint8_t> j2k = ReadFixture("grey16.j2k");
    EXPECT_EQ(Codec().loadMemory(j2k.data(), static_cast<uint32_t>(j2k.size()), L"jp2", Factory()), nullptr);
}

TEST(CodecJp2, CodecComesFromTheNameOrTheSignature)
{
    using ImgCodec::DetectJp2Codec;
    using ImgCodec::Jp2Codec;
    const uint8_t j2k[] = {0xFF, 0x4F, 0xFF, 0x51, 0};
    const uint8_t jp2[] = {0, 0, 0, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
    EXPECT_EQ(DetectJp2Codec(L"", j2k, sizeof j2k), Jp2Codec::J2k);
    EXPECT_EQ(DetectJp2Codec(nullptr, jp2, sizeof jp2), Jp2Codec::Jp2);
    // The signature takes all twelve bytes, so eleven of them are not recognised.
    EXPECT_EQ(DetectJp2Codec(L"", jp2, 11), Jp2Codec::None);
    // A known extension wins over the contents: with an empty name these same bytes give J2k
    // above.
    EXPECT_EQ(DetectJp2Codec(L"PIC.JP2", j2k, sizeof j2k), Jp2Codec::Jp2);
    // A bare extension is enough, even with no bytes to look at.
    EXPECT_EQ(DetectJp2Codec(L"J2K", nullptr, 0), Jp2Codec::J2k);
    // An unknown extension decides nothing, so the bytes do. With no bytes either, as in the next
    // check, the answer is None.
    EXPECT_EQ(DetectJp2Codec(L"x.png", j2k, sizeof j2k), Jp2Codec::J2k);
    EXPECT_EQ(DetectJp2Codec(L"x.png", nullptr, 0), Jp2Codec::None);
}

TEST(CodecJp2, SyccChromaIsCentredOnHalfTheRange)
{
    // Neutral grey at 16 and at 8 bits: chroma at the middle of its range leaves R = G = B = Y.
    const int32_t y16[1] = {32768}, c16[1] = {32768};
    // The planes hold plain pointers into the arrays of this test, so those arrays must outlive
    // the conversion call.
    ImgCodec::Jp2Planes planes;
    planes.planes[0] = y16;
    planes.planes[1] = c16;
    planes.planes[2] = c16;
    planes.count = 3;
    planes.width = planes.height = 1;
    planes.precision = 16;
    planes.sycc = true;
    uint8_t out[4] = {};
    ImgCodec::Jp2ComponentsToPixels(planes, out);
    // 32768 * 255 / 65535 is about 127.5 and is cut to 127; a shift right by eight bits would give
    // 128.
    EXPECT_EQ(out[0], 127);
    EXPECT_EQ(out[1], 127);
    EXPECT_EQ(out[2], 127);
    EXPECT_EQ(out[3], 255);
    // At 8 bits the chroma centre is 128, so Cb counts as 0 and Cr as 228 - 128 = 100.
    const int32_t y8[1] = {100}, cb8[1] = {128}, cr8[1] = {228};
    planes.planes[0] = y8;
    planes.planes[1] = cb8;
    planes.planes[2] = cr8;
    planes.precision = 8;
    ImgCodec::Jp2ComponentsToPixels(planes, out);
    EXPECT_EQ(out[2], 240);                          // R = 100 + 1.402 * 100
    // 100 - 71.4136 leaves 28.5864, which is cut to 28 and not rounded up to 29.
    EXPECT_EQ(out[1], static_cast<int>(100 - 71.4136));  // G
    EXPECT_EQ(out[0], 100);                          // B
}
