// Truncated and corrupted files of every format through the exports: truncation that cuts into the
// coded data gives null, and damaged bytes give null or a well-formed picture.
#include "codec/CodecLibrary.h"

using namespace CodecTest;

namespace {

enum class Pixel { Bgra, Rgba, None };

struct Sample {
    const char* file;
    const wchar_t* hint;
    bool truncationDetected;  // the decoder notices missing coded data
    Pixel format;             // what the format's decoder hands back (None: it never decodes)
    uint32_t maxSide;         // the decoder's limit on width and height (0: none of its own)
    bool checksummed;         // every byte is covered by a checksum the decoder verifies
};

constexpr uint32_t kStillSide = 0x8000;

const Sample kSamples[] = {
    {"quad.jpg", L"jpg", true, Pixel::Bgra, kStillSide, false},
    {"quad.png", L"png", true, Pixel::Bgra, kStillSide, true},
    {"quad.gif", L"gif", false, Pixel::Bgra, kStillSide, false},
    {"quad.bmp", L"bmp", true, Pixel::Bgra, kStillSide, false},
    {"quad.tga", L"tga", true, Pixel::Rgba, 0, false},
    {"quad.psd", L"psd", false, Pixel::Rgba, 0, false},
    {"quad.ppm", L"ppm", true, Pixel::Rgba, 0, false},
    {"quad.hdr", L"hdr", false, Pixel::Rgba, 0, false},
    {"quad.exr", L"exr", true, Pixel::Bgra, 0, false},
    {"quad.webp", L"webp", true, Pixel::Bgra, 0, false},
    {"quad.jp2", L"jp2", true, Pixel::Bgra, 0, false},
    {"grey16.j2k", L"j2k", true, Pixel::Bgra, 0, false},
    {"alpha.heic", nullptr, true, Pixel::Bgra, 0, false},
    // Coded in rows that several threads decode at once, and in tiles decoded side by side.
    {"photo10.heic", nullptr, true, Pixel::Bgra, 0, false},
    {"grid.heic", nullptr, true, Pixel::Bgra, 0, false},
    {"quad.avif", nullptr, true, Pixel::None, 0, false},  // no AV1 decoder is built in
};

IWICBitmap* Load(const Sample& s, const std::vector<uint8_t>& bytes)
{
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    if (!s.hint) return Codec().heifMemory(bytes.data(), size, Factory());
    return Codec().loadMemory(bytes.data(), size, s.hint, Factory());
}

uint64_t Hash(const Pixels& p)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : p.bytes) h = (h ^ b) * 0x100000001B3ull;
    return h ^ (static_cast<uint64_t>(p.width) << 32 | p.height);
}

// A decode of damaged bytes: null, or a picture in the decoder's own pixel format within its size
// limit whose pixels can be read, the same ones each time the same bytes are decoded (nothing left
// uninitialised shows through); where a checksum covers every byte, exactly the undamaged picture.
void ExpectNullOrWellFormed(const Sample& s, const std::vector<uint8_t>& bytes, const Pixels& undamaged)
{
    const Pixels first = TakePixels(Load(s, bytes));
    if (first.width == 0) {
        return;
    }
    EXPECT_NE(s.format, Pixel::None);
    EXPECT_TRUE(IsEqualGUID(first.format, s.format == Pixel::Rgba ? GUID_WICPixelFormat32bppRGBA
                                                                   : GUID_WICPixelFormat32bppBGRA));
    EXPECT_GT(first.height, 0u);
    if (s.maxSide) {
        EXPECT_LE(first.width, s.maxSide);
        EXPECT_LE(first.height, s.maxSide);
    }
    const Pixels second = TakePixels(Load(s, bytes));
    EXPECT_EQ(Hash(second), Hash(first));
    if (s.checksummed) {
        EXPECT_EQ(Hash(first), Hash(undamaged));
    }
}

uint32_t g_seed = 12345;
uint32_t Next()
{
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

}  // namespace

TEST(CodecCorruptInput, TruncatedFilesGiveNull)
{
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const std::vector<uint8_t> whole = ReadFixture(s.file);
        ASSERT_FALSE(whole.empty());
        for (size_t keep : {size_t(1), size_t(2), size_t(8), size_t(16), size_t(40), whole.size() / 2,
                            whole.size() - 9, whole.size() - 1}) {
            if (keep >= whole.size()) continue;
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(keep));
            IWICBitmap* bitmap = Load(s, cut);
            // Dropping only the last bytes may leave every coded pixel in place for some formats.
            if (s.truncationDetected && keep <= whole.size() / 2) {
                EXPECT_EQ(bitmap, nullptr) << "kept " << keep << " of " << whole.size();
            }
            if (bitmap) bitmap->Release();
        }
    }
}

TEST(CodecCorruptInput, CorruptedFilesGiveNullOrAWellFormedPicture)
{
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const std::vector<uint8_t> whole = ReadFixture(s.file);
        ASSERT_FALSE(whole.empty());
        const Pixels undamaged = TakePixels(Load(s, whole));
        EXPECT_EQ(undamaged.width != 0, s.format != Pixel::None);
        for (int round = 0; round < 200; ++round) {
            SCOPED_TRACE(round);
            std::vector<uint8_t> bytes = whole;
            const int flips = 1 + static_cast<int>(Next() % 8);
            for (int i = 0; i < flips; ++i) {
                bytes[Next() % bytes.size()] = static_cast<uint8_t>(Next());
            }
            if (round % 4 == 0) bytes.resize(Next() % bytes.size() + 1);
            ExpectNullOrWellFormed(s, bytes, undamaged);
        }
    }
}
