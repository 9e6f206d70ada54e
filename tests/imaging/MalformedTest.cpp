/*
 * Feeds damaged and lying picture files to the frame decoders and to CurrentImage, and expects
 * either valid frames or a failure that leaves nothing behind. The first test builds one good file
 * per format, derives broken variants from it and decodes each from disk and from memory, then
 * compares process handle counts between rounds. The second builds headers by hand whose sizes or
 * offsets go far beyond the data. Both unbind the codec library first, so its decoders take no
 * part.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "imaging/CurrentImage.h"
#include "imaging/FrameChains.h"
#include "imaging/ImageLibrary.h"
#include "framework/platform/ComPtr.h"
#include "imaging/MultiFrameDecoders.h"
#include "imaging/WicDecode.h"

using namespace lorva;
using fixtures::GifFrame;

namespace {

struct Sample {
    // Serves as the file name on disk and as the name hint for the memory decode, so both routes
    // see the same extension.
    const wchar_t* name;
    std::vector<uint8_t> bytes;
};

std::vector<Sample> Samples()
{
    // The GIF, TIFF and icon samples hold several frames or entries, so damage can also strike
    // after a first good one.
    const fixtures::Picture p = fixtures::Solid(24, 16, 10, 20, 30, 200);
    return {
        {L"a.png", fixtures::EncodeWic(GUID_ContainerFormatPng, {p})},
        {L"a.jpg", fixtures::EncodeWic(GUID_ContainerFormatJpeg, {p})},
        {L"a.bmp", fixtures::EncodeWic(GUID_ContainerFormatBmp, {p})},
        {L"a.gif", fixtures::MakeGif(4, 4, std::vector<GifFrame>(3, GifFrame{0, 0, 4, 4, std::vector<uint8_t>(16, 1), 2, 2, -1}))},
        {L"a.tif", fixtures::EncodeWic(GUID_ContainerFormatTiff, {p, p, p})},
        {L"a.ico", fixtures::MakeIco({{fixtures::Solid(16, 16, 1, 2, 3), false}, {fixtures::Solid(32, 32, 1, 2, 3), true}})},
    };
}

// Variants of a good file: cut at several lengths, its header damaged, or replaced by noise.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Damaged(const std::vector<uint8_t>& good)
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> v;
    for (size_t cut : {size_t(1), size_t(6), size_t(20), good.size() / 2, good.size() - 1})
        if (cut < good.size())
            v.emplace_back("cut at " + std::to_string(cut), std::vector<uint8_t>(good.begin(), good.begin() + cut));
    std::vector<uint8_t> header = good;
    for (size_t i = 0; i < header.size() && i < 32; ++i)
        header[i] ^= 0x5A;
    v.emplace_back("header damaged", header);
    std::vector<uint8_t> body = good;
    // The first 32 bytes stay intact, so the file can still be recognised and the damage met
    // deeper in the decoder. Byte 39 becomes 39 × 31 = 1209, cut to 185.
    for (size_t i = 32; i < body.size(); i += 7)
        body[i] = static_cast<uint8_t>(i * 31);
    v.emplace_back("body damaged", body);
    std::vector<uint8_t> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    v.emplace_back("noise", noise);
    return v;
}

// Success is allowed, as a file that lost only its last byte may still decode; it must then have
// at least one frame and no invalid ones.
void ExpectValidOrNothing(bool ok, const DecodedImage& out, const std::string& what)
{
    if (!ok) {
        EXPECT_TRUE(out.frames.empty()) << what << ": nothing half-built is kept";
        return;
    }
    ASSERT_FALSE(out.frames.empty()) << what;
    for (const ImageFrame& f : out.frames)
        EXPECT_TRUE(f.IsValid()) << what;
}

DWORD HandleCount()
{
    // Stays 0 if the query fails, and the leak check is then skipped.
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

} // namespace

TEST(Malformed, DamagedFilesOfEachFormatFailCleanly)
{
    fixtures::BindNone();
    IWICImagingFactory* factory = SharedWicFactory();
    ASSERT_NE(factory, nullptr);
    fixtures::TempDir temp;
    auto runAll = [&] {
        for (const Sample& s : Samples()) {
            ASSERT_FALSE(s.bytes.empty());
            for (const auto& [what, bytes] : Damaged(s.bytes)) {
                const std::string label = std::string(s.name, s.name + wcslen(s.name)) + " " + what;
                const std::wstring path = temp.Write(s.name, bytes);
                SCOPED_TRACE(label);
                DecodedImage file, memory;
                // The image is passed by reference, so the helper sees its content after the
                // decode, whatever order the arguments are evaluated in.
                ExpectValidOrNothing(DecodeFileFrames(path, factory, file), file, label + " (file)");
                ExpectValidOrNothing(DecodeMemoryFrames(bytes.data(), bytes.size(), s.name, factory, memory), memory,
                                     label + " (memory)");
                CurrentImage image;
                if (image.LoadFile(path)) {
                    EXPECT_GT(image.Width(), 0) << label;
                } else {
                    EXPECT_EQ(image.Dib(), nullptr) << label;
                }
                // The same object may still hold the picture from the file load. A failed memory
                // load must drop it, not keep showing the old one.
                if (!image.LoadMemory(bytes.data(), bytes.size(), s.name)) {
                    EXPECT_EQ(image.Dib(), nullptr) << label;
                }
                // Applies to the cuts at 1, 6 and 20 bytes.
                if (bytes.size() <= 20) {
                    EXPECT_FALSE(file.frames.size()) << label << ": a header alone decodes nothing";
                }
            }
        }
    };
    runAll();   // warms up the platform's caches
    // Taken after a full round, so handles the platform opens once and keeps are already counted.
    const DWORD before = HandleCount();
    runAll();
    runAll();
    // Where the platform counts handles (Wine reports 0), none may leak across damaged decodes.
    if (before > 0) {
        // The two rounds decode 48 variants each, so a leak of one handle per variant would far
        // exceed the margin of 4.
        EXPECT_LE(HandleCount(), before + 4) << "no handles leak across damaged decodes";
    }
}

TEST(Malformed, HostileSizesFailWithoutAllocating)
{
    fixtures::BindNone();
    IWICImagingFactory* factory = SharedWicFactory();
    fixtures::TempDir temp;

    // A BMP header that claims 100,000 × 100,000 pixels (40 GB) over a few bytes.
    const uint8_t bmpHeader[30] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                   0xA0, 0x86, 0x01, 0x00, 0xA0, 0x86, 0x01, 0x00, 1, 0, 32, 0};
    // 54 bytes of headers and 64 bytes of pixels.
    std::vector<uint8_t> bmp(54 + 64, 0);
    std::copy(bmpHeader, bmpHeader + 30, bmp.begin());
    DecodedImage out;
    EXPECT_FALSE(DecodeMemoryFrames(bmp.data(), bmp.size(), L"huge.bmp", factory, out));
    EXPECT_FALSE(DecodeFileFrames(temp.Write(L"huge.bmp", bmp), factory, out));
    CurrentImage image;
    EXPECT_FALSE(image.LoadMemory(bmp.data(), bmp.size(), L"huge.bmp"));

    // A GIF whose logical screen is 65,535 × 65,535 is refused by the compositor (side above 16,384).
    std::vector<uint8_t> gif = fixtures::MakeGif(4, 4, std::vector<GifFrame>(2, GifFrame{0, 0, 1, 1, {1}, 1, 0, -1}));
    // Width and height follow the six-byte signature as two 16-bit values.
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
    {
        ComPtr<IWICBitmapDecoder> decoder;
        // WIC may refuse the file itself, so the compositor is tested only if a decoder opens.
        if (CreateWicDecoderFromMemory(factory, gif.data(), gif.size(), decoder.Put())) {
            EXPECT_FALSE(DecodeGifFramesWic(decoder.Get(), factory, out));
            EXPECT_TRUE(out.frames.empty());
        }
    }
    // An icon whose entries point outside the file, one of them with an offset that wraps 32 bits.
    const uint8_t icoBytes[46] = {0, 0, 1, 0, 2, 0,
                                  0, 0, 0, 0, 1, 0, 32, 0, 0x20, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF,
                                  16, 16, 0, 0, 1, 0, 32, 0, 0xFF, 0xFF, 0, 0, 38, 0, 0, 0,
                                  0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The first entry has size 0x20 at offset 0xFFFFFFF0; in 32 bits the sum wraps to 0x10, which
    // looks inside the 46-byte file. The second starts at 38, on a real PNG signature, but claims
    // 65,535 bytes where 8 remain.
    const std::vector<uint8_t> ico(icoBytes, icoBytes + sizeof(icoBytes));
    EXPECT_EQ(LoadIcoPngEntryBitmap(ico.data(), ico.size(), factory), nullptr);
    EXPECT_EQ(LoadIcoBitmapMemory(ico.data(), ico.size(), L"bad.ico"), nullptr);
    EXPECT_FALSE(DecodeMemoryFrames(ico.data(), ico.size(), L"bad.ico", factory, out));
    EXPECT_FALSE(image.LoadFile(temp.Write(L"bad.ico", ico)));
}
