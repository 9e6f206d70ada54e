// What every still decoder and writer of the library gives for the fixtures, recorded as a hash of
// size, pixel format and pixels (or of the written bytes): any change in a decode (channel order,
// rows, rounding, orientation, alpha) shows here. By path and from memory the same pixels come back.
// When a decoder is changed on purpose, the failure message prints the new table rows.
#include "codec/CodecLibrary.h"
#include "support/Fnv.h"

#define QOI_NO_STDIO
#include <qoi.h>  // the encoder itself is compiled in StillFormatTest.cpp

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace CodecTest;

namespace {

using lorva::test::Fnv;

// 0 for no picture.
uint64_t HashPixels(const Pixels& p)
{
    // The early return keeps "no picture" apart from a hash of empty data, so a failed decode
    // shows up as 0 in the printed table.
    if (p.width == 0) {
        return 0;
    }
    Fnv fnv;
    // Size and format go in ahead of the pixels, so two pictures with equal bytes but another
    // shape, such as 2 x 8 and 4 x 4, hash differently.
    fnv.Add(&p.width, sizeof p.width);
    fnv.Add(&p.height, sizeof p.height);
    fnv.Add(&p.format, sizeof p.format);
    fnv.Add(p.bytes.data(), p.bytes.size());
    return fnv.Value();
}

uint64_t HashBytes(const std::vector<uint8_t>& bytes)
{
    Fnv fnv;
    fnv.Add(bytes.data(), bytes.size());
    return fnv.Value();
}

struct Case {
    // The name serves twice: the fixture is read into memory under it, and the path entry points
    // open it.
    const char* file;
    const wchar_t* hint;  // null: the HEIF entry points
    uint64_t hash;
};

// A hint for each fixture: the file name itself.
const Case kStills[] = {
    {"quad.png", L"quad.png", 0x8214ad8ac994fe19ull},
    {"quad.gif", L"quad.gif", 0x8214ad8ac994fe19ull},
    {"quad.bmp", L"quad.bmp", 0x8214ad8ac994fe19ull},
    {"quad.jpg", L"quad.jpg", 0x2fc0bc452c458219ull},
    {"quad.webp", L"quad.webp", 0x8214ad8ac994fe19ull},
    {"quad.jp2", L"quad.jp2", 0x8214ad8ac994fe19ull},
    {"quad.tga", L"quad.tga", 0xdeb8ef79fbda6c30ull},
    {"quad.psd", L"quad.psd", 0xdeb8ef79fbda6c30ull},
    {"quad.ppm", L"quad.ppm", 0xdeb8ef79fbda6c30ull},
    {"quad.pgm", L"quad.pgm", 0x6bd1ee60e8925030ull},
    {"quad.hdr", L"quad.hdr", 0xdeb8ef79fbda6c30ull},
    {"quad.exr", L"quad.exr", 0x8214ad8ac994fe19ull},
    {"alpha.png", L"alpha.png", 0x488bc878098bb229ull},
    {"alpha.webp", L"alpha.webp", 0x488bc878098bb229ull},
    {"alpha.heic", nullptr, 0x39e822f5b6324629ull},
    {"grey16.jp2", L"grey16.jp2", 0x50d32a68d927c31aull},
    {"grey16.j2k", L"grey16.j2k", 0x50d32a68d927c31aull},
    {"noise.png", L"noise.png", 0xa22fee3c0a1d051bull},
    {"noise-alpha.png", L"noise-alpha.png", 0xbf0741b6c0d56a77ull},
    {"noise.jpg", L"noise.jpg", 0xc8dae60d653034bdull},
    {"noise-turned.jpg", L"noise-turned.jpg", 0xdb014aeb0a90fa45ull},
    {"noise.gif", L"noise.gif", 0x72729e78fd8519ceull},
    {"noise.bmp", L"noise.bmp", 0xa22fee3c0a1d051bull},
    {"noise-alpha.bmp", L"noise-alpha.bmp", 0xbf0741b6c0d56a77ull},
    {"noise.tga", L"noise.tga", 0xea5087323b7ca1aeull},
    {"noise-alpha.tga", L"noise-alpha.tga", 0x793e2898df8ad3c2ull},
    {"noise-alpha.psd", L"noise-alpha.psd", 0x97cdb18906555c2full},
    {"noise.ppm", L"noise.ppm", 0x9c9718a1b2b842eull},
    {"noise.pgm", L"noise.pgm", 0x2ddc0bbb62c1e2bdull},
    {"noise.hdr", L"noise.hdr", 0xfc4cffc9eba4881bull},
    {"noise-alpha.exr", L"noise-alpha.exr", 0x627d0c186676cfabull},
    {"noise.webp", L"noise.webp", 0xd4f88a638b0544c0ull},
    {"noise-alpha.webp", L"noise-alpha.webp", 0xbf0741b6c0d56a77ull},
    {"noise.jp2", L"noise.jp2", 0xffd6f125de7fb35cull},
    {"noise.j2k", L"noise.j2k", 0xbdfabab079f9b487ull},
    {"noise-alpha.heic", nullptr, 0x52bce5e9c3a148a3ull},
    {"photo8.heic", nullptr, 0xc6f7f44b01d435c4ull},
    {"odd.heic", nullptr, 0x7c66d00e207907bbull},
    {"photo10.heic", nullptr, 0x14b050af0cb37064ull},
    {"grid.heic", nullptr, 0x6150f19f09f9ad4bull},
    {"noise-bc1.dds", L"noise-bc1.dds", 0x2a1a3cb82e2f4464ull},
    {"noise-bc3.dds", L"noise-bc3.dds", 0xd1fa99d5aaa2f86aull},
    {"noise-alpha.dds", L"noise-alpha.dds", 0xbf0741b6c0d56a77ull},
};

Pixels FromMemory(const std::vector<uint8_t>& bytes, const wchar_t* hint)
{
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // The HEIF entry point takes no hint, which is why a null hint can stand for it in the table.
    if (!hint) {
        return TakePixels(Codec().heifMemory(bytes.data(), size, Factory()));
    }
    return TakePixels(Codec().loadMemory(bytes.data(), size, hint, Factory()));
}

// The flag must agree with the hint given to FromMemory: true exactly where that hint is null.
// Otherwise the path goes to an entry point of the other kind.
Pixels FromFile(const char* file, bool heif)
{
    const std::wstring path = FixturePath(file);
    return TakePixels(heif ? Codec().heifFile(path.c_str(), Factory()) : Codec().load(path.c_str(), Factory()));
}

// Prints one table row in the source form of kStills, ready to paste. The hint is printed as the
// file name, as the table has it, or as nullptr. The hash has no leading zeros, so a row may show
// 15 digits or fewer. A row too long for the buffer would be cut, not overrun it.
std::string Row(const char* file, const wchar_t* hint, uint64_t hash)
{
    char row[160];
    std::snprintf(row, sizeof row, "    {\"%s\", %s%s%s, 0x%" PRIx64 "ull},\n", file, hint ? "L\"" : "nullptr",
                  hint ? file : "", hint ? "\"" : "", hash);
    return row;
}

// A 29 x 17 QOI picture of pseudo-random R, G, B, A bytes.
std::vector<uint8_t> NoiseQoi()
{
    std::vector<uint8_t> rgba(29 * 17 * 4);
    // The fixed seed gives the same bytes on every run; the recorded hash of the decoded picture
    // depends on that.
    uint32_t seed = 2024;
    for (uint8_t& b : rgba) {
        // The unsigned product wraps at 32 bits, which is part of the generator. The byte comes
        // from bits 16 to 23 because the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    qoi_desc desc{29, 17, 4, QOI_SRGB};
    int size = 0;
    // qoi_encode returns a malloc'ed buffer or null and sets the size. The bytes are copied so
    // that the buffer can be freed here; on failure the vector stays empty and the caller's
    // assertion reports it.
    void* encoded = qoi_encode(rgba.data(), &desc, &size);
    std::vector<uint8_t> bytes;
    if (encoded) {
        bytes.assign(static_cast<uint8_t*>(encoded), static_cast<uint8_t*>(encoded) + size);
        std::free(encoded);
    }
    return bytes;
}

}  // namespace

TEST(CodecPixelTable, EveryStillDecodesAsRecorded)
{
    // Rows are collected for all the fixtures, the unchanged ones too, so the printed text can
    // replace the whole table.
    std::string table;
    bool differs = false;
    for (const Case& c : kStills) {
        SCOPED_TRACE(c.file);
        const Pixels memory = FromMemory(ReadFixture(c.file), c.hint);
        const uint64_t hash = HashPixels(memory);
        table += Row(c.file, c.hint, hash);
        EXPECT_EQ(hash, c.hash);
        differs |= hash != c.hash;
        // The path entry points read the same file to the same pixels.
        const Pixels file = FromFile(c.file, c.hint == nullptr);
        // Compared with the hash just computed and not with the recorded one, so a changed decoder
        // does not also look like a disagreement between path and memory.
        EXPECT_EQ(HashPixels(file), hash);
    }
    if (differs) {
        // Reported after the loop, once the table is complete.
        ADD_FAILURE() << "decoded now:\n" << table;
    }
}

TEST(CodecPixelTable, QoiAndStbNameFreeEntryPointAsRecorded)
{
    const std::vector<uint8_t> qoi = NoiseQoi();
    ASSERT_FALSE(qoi.empty());
    EXPECT_EQ(HashPixels(FromMemory(qoi, L"qoi")), 0xdb85259e95eb0e6eull);
    for (const char* file : {"noise.tga", "noise-alpha.psd", "noise.ppm", "noise.hdr"}) {
        SCOPED_TRACE(file);
        const std::vector<uint8_t> bytes = ReadFixture(file);
        const std::wstring hint(file, file + std::strlen(file));
        const Pixels named = FromMemory(bytes, hint.c_str());
        // Without this check two failed decodes would both hash to 0 and pass as equal below.
        ASSERT_NE(named.width, 0u);
        // This entry point gets no name, so it has to recognise the format from the bytes.
        const Pixels sniffed =
            TakePixels(Codec().stbLoadMemory(bytes.data(), static_cast<int32_t>(bytes.size()), Factory()));
        EXPECT_EQ(HashPixels(sniffed), HashPixels(named));
    }
}

TEST(CodecPixelTable, WritersWriteAsRecorded)
{
    const std::vector<uint8_t> png = ReadFixture("noise-alpha.png");
    IWICBitmap* bitmap = Codec().loadMemory(png.data(), static_cast<uint32_t>(png.size()), L"png", Factory());
    ASSERT_NE(bitmap, nullptr);
    const std::wstring tga = ScratchPath(L"table.tga");
    const std::wstring webp = ScratchPath(L"table.webp");
    // Files left over from an earlier run are removed first, so a writer that writes nothing
    // cannot pass on old contents.
    DeleteFileW(tga.c_str());
    DeleteFileW(webp.c_str());
    EXPECT_EQ(Codec().save(tga.c_str(), bitmap, Factory()), 1);
    EXPECT_EQ(Codec().save(webp.c_str(), bitmap, Factory()), 1);
    int32_t size = 0;
    uint8_t* encoded = Codec().webpToMemory(bitmap, 75.0f, &size);
    // Released before the assertion, which would leave the function and leak the bitmap. Nothing
    // below needs it.
    bitmap->Release();
    ASSERT_NE(encoded, nullptr);
    // The bytes are copied out so that the buffer can go straight back through the library's own
    // free function.
    const std::vector<uint8_t> memory(encoded, encoded + size);
    Codec().webpFree(encoded);
    const uint64_t tgaHash = HashBytes(ReadFileBytes(tga));
    const uint64_t webpHash = HashBytes(memory);
    EXPECT_EQ(tgaHash, 0x3f88c19ae016d9edull);
    EXPECT_EQ(webpHash, 0xd85847a5d64ebb89ull);
    // The file holds exactly what the in-memory writer gives at the same quality.
    EXPECT_EQ(HashBytes(ReadFileBytes(webp)), webpHash);
    DeleteFileW(tga.c_str());
    DeleteFileW(webp.c_str());
}
