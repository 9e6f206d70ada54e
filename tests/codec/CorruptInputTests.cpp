// Truncated and corrupted files of every format through the exports: no crash, and truncation that
// cuts into the coded data gives null.
#include "codec/CodecLibrary.h"

using namespace CodecTest;

namespace {

struct Sample {
    const char* file;
    const wchar_t* hint;
    bool truncationDetected;  // the decoder notices missing coded data
};

const Sample kSamples[] = {
    {"quad.jpg", L"jpg", true},   {"quad.png", L"png", true},   {"quad.gif", L"gif", false},
    {"quad.bmp", L"bmp", true},   {"quad.tga", L"tga", false},  {"quad.psd", L"psd", false},
    {"quad.ppm", L"ppm", true},   {"quad.hdr", L"hdr", false},  {"quad.exr", L"exr", true},
    {"quad.webp", L"webp", true}, {"quad.jp2", L"jp2", true},   {"grey16.j2k", L"j2k", true},
    {"alpha.heic", nullptr, true}, {"quad.avif", nullptr, true},
    // Coded in rows that several threads decode at once, and in tiles decoded side by side.
    {"photo8.heic", nullptr, true}, {"grid.heic", nullptr, true},
};

IWICBitmap* Load(const Sample& s, const std::vector<uint8_t>& bytes)
{
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    if (!s.hint) return Codec().heifMemory(bytes.data(), size, Factory());
    return Codec().loadMemory(bytes.data(), size, s.hint, Factory());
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

TEST(CodecCorruptInput, CorruptedFilesDoNotCrash)
{
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const std::vector<uint8_t> whole = ReadFixture(s.file);
        for (int round = 0; round < 200; ++round) {
            std::vector<uint8_t> bytes = whole;
            const int flips = 1 + static_cast<int>(Next() % 8);
            for (int i = 0; i < flips; ++i) {
                bytes[Next() % bytes.size()] = static_cast<uint8_t>(Next());
            }
            if (round % 4 == 0) bytes.resize(Next() % bytes.size() + 1);
            IWICBitmap* bitmap = Load(s, bytes);
            if (bitmap) bitmap->Release();
        }
    }
}
