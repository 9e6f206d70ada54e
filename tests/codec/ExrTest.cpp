// OpenEXR to 8 bits: scaled by 255 and truncated, out-of-range values clamped, NaN as 0.
#include "codec/CodecLibrary.h"

#include <cmath>
#include <cstring>

using namespace CodecTest;

namespace {

// Appends values in the host's little-endian order, which is also the byte order of EXR.
class Writer {
public:
    std::vector<uint8_t> bytes;
    void Raw(const void* p, size_t n) { bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n); }
    // Includes the terminating zero, which EXR uses to end names.
    void Text(const char* s) { Raw(s, std::strlen(s) + 1); }
    void I32(int32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void F32(float v) { Raw(&v, 4); }
    void U8(uint8_t v) { bytes.push_back(v); }
    // Writes only the attribute's head; the caller must follow it with exactly size bytes of
    // value, or the rest of the header is misread.
    void Attribute(const char* name, const char* type, int32_t size)
    {
        Text(name);
        Text(type);
        I32(size);
    }
};

// An uncompressed scan-line EXR of one row with FLOAT channels A, B, G, R.
std::vector<uint8_t> MakeExr(const std::vector<float>& r, const std::vector<float>& g, const std::vector<float>& b,
                             const std::vector<float>& a)
{
    // The width comes from red alone, so all four vectors need the same length.
    const int32_t w = static_cast<int32_t>(r.size());
    Writer x;
    const uint8_t magic[] = {0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0};
    x.Raw(magic, sizeof magic);
    // Each entry takes 2 bytes of name and 16 of fields, and one zero byte ends the list: 73 in
    // all.
    x.Attribute("channels", "chlist", 4 * 18 + 1);
    for (const char* name : {"A", "B", "G", "R"}) {
        x.Text(name);
        x.I32(2);  // FLOAT
        x.U8(0);
        x.U8(0);
        x.U8(0);
        x.U8(0);
        x.I32(1);
        x.I32(1);
    }
    x.U8(0);
    x.Attribute("compression", "compression", 1);
    x.U8(0);
    for (const char* window : {"dataWindow", "displayWindow"}) {
        x.Attribute(window, "box2i", 16);
        x.I32(0);
        x.I32(0);
        // Window corners are inclusive, so four pixels run from 0 to 3.
        x.I32(w - 1);
        x.I32(0);
    }
    x.Attribute("lineOrder", "lineOrder", 1);
    x.U8(0);
    x.Attribute("pixelAspectRatio", "float", 4);
    x.F32(1.0f);
    x.Attribute("screenWindowCenter", "v2f", 8);
    x.F32(0);
    x.F32(0);
    x.Attribute("screenWindowWidth", "float", 4);
    x.F32(1.0f);
    // An empty name ends the header.
    x.U8(0);
    // The offset table has one entry. The size is taken before the entry is appended, so adding
    // its 8 bytes gives the position where the row's chunk starts.
    x.U64(x.bytes.size() + 8);
    x.I32(0);
    // Pixel data size: four channels of 4-byte floats, 64 bytes for four pixels.
    x.I32(w * 4 * 4);
    // Each channel's whole row is stored in turn, in the same order as the channel list.
    for (const std::vector<float>* channel : {&a, &b, &g, &r}) {
        for (float v : *channel) x.F32(v);
    }
    return x.bytes;
}

}  // namespace

TEST(CodecExr, ChannelsAreScaledClampedAndNanIsZero)
{
    const float nan = std::nanf("");
    const std::vector<uint8_t> exr =
        MakeExr({0.5f, 2.0f, nan, 1.0f}, {0.5f, nan, -1.0f, 0.999f}, {0.5f, -1.0f, 300.0f, 0.0f}, {1.0f, 0.5f, nan, 1.0f});
    const Pixels p = TakePixels(Codec().loadMemory(exr.data(), static_cast<uint32_t>(exr.size()), L"exr", Factory()));
    ASSERT_EQ(p.width, 4u);
    ASSERT_EQ(p.height, 1u);
    EXPECT_TRUE(IsEqualGUID(p.format, GUID_WICPixelFormat32bppBGRA));
    // 0.5 * 255 = 127.5 is cut to 127, and 0.999 * 255 = 254.7 below to 254.
    ExpectPixel(p, 0, 0, 127, 127, 127, 255);
    ExpectPixel(p, 1, 0, 0, 0, 255, 127);
    ExpectPixel(p, 2, 0, 255, 0, 0, 0);
    ExpectPixel(p, 3, 0, 0, 254, 255, 255);
    std::vector<uint8_t> truncated = exr;
    // Leaves 44 of the row's 64 bytes, with the header and offset table intact.
    truncated.resize(truncated.size() - 20);
    EXPECT_EQ(Codec().loadMemory(truncated.data(), static_cast<uint32_t>(truncated.size()), L"exr", Factory()), nullptr);
}

TEST(CodecExr, FileFromImageMagickDecodes)
{
    const Pixels p = TakePixels(Codec().load(FixturePath("quad.exr").c_str(), Factory()));
    ASSERT_EQ(p.width, 32u);
    // Bytes are B, G, R, A, so this expects a nearly pure red pixel, with some slack for the
    // conversion.
    EXPECT_GT(p.At(4, 2)[2], 250);
    EXPECT_LT(p.At(4, 2)[0], 5);
}
