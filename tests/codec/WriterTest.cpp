// img_3rd_save (TGA and WebP files) and the in-memory WebP encoder.
#include "codec/CodecLibrary.h"

using namespace CodecTest;

namespace {

// A 3 x 2 picture with distinct, opaque pixels.
std::vector<uint8_t> SampleBgra()
{
    std::vector<uint8_t> bgra;
    for (int i = 0; i < 6; ++i) {
        // In B,G,R,A order. The last pixel, i = 5, is 200, 105, 110, so no channel wraps.
        bgra.insert(bgra.end(), {static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i * 30),
                                 static_cast<uint8_t>(i * 20 + 10), 255});
    }
    return bgra;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A decoder frame of quad.png through WIC: a bitmap source that is not an IWICBitmap.
IWICBitmapFrameDecode* DecoderFrame(IWICBitmapDecoder** decoder)
{
    // Stays null when the file cannot be opened. On success the caller owns both the frame and the
    // decoder and must release both.
    IWICBitmapFrameDecode* frame = nullptr;
    if (SUCCEEDED(Factory()->CreateDecoderFromFilename(FixturePath("quad.png").c_str(), nullptr, GENERIC_READ,
                                                       WICDecodeMetadataCacheOnDemand, decoder))) {
        (*decoder)->GetFrame(0, &frame);
    }
    return frame;
}

}  // namespace

TEST(CodecWriters, TgaIsWrittenAndReadsBack)
{
    const std::vector<uint8_t> bgra = SampleBgra();
    IWICBitmap* bitmap = MakeBgraBitmap(3, 2, bgra);
    ASSERT_TRUE(bitmap);
    // An upper-case extension and a name outside ASCII: the extension match must ignore case, and
    // the wide path must reach the file system intact.
    for (const wchar_t* name : {L"out.TGA", L"\u00e9t\u00e9-\u65e5.tga"}) {
        const std::wstring path = ScratchPath(name);
        // Removes a leftover of an earlier run, so that the bytes read below can only come from
        // this save.
        DeleteFileW(path.c_str());
        ASSERT_EQ(Codec().save(path.c_str(), bitmap, Factory()), 1);
        const std::vector<uint8_t> tga = ReadFileBytes(path);
        ASSERT_FALSE(tga.empty());
        const Pixels back = TakePixels(Codec().stbLoadMemory(tga.data(), static_cast<int32_t>(tga.size()), Factory()));
        ASSERT_EQ(back.width, 3u);
        ASSERT_EQ(back.height, 2u);
        for (UINT i = 0; i < 6; ++i) {
            // The picture comes back as R,G,B,A while the source is B,G,R,A, hence the offsets 2,
            // 1, 0. Index i = 4 is pixel (1, 1).
            ExpectPixel(back, i % 3, i / 3, bgra[i * 4 + 2], bgra[i * 4 + 1], bgra[i * 4], 255);
        }
        DeleteFileW(path.c_str());
    }
    bitmap->Release();
}

TEST(CodecWriters, OtherExtensionsWriteNothing)
{
    IWICBitmap* bitmap = MakeBgraBitmap(3, 2, SampleBgra());
    // Another image extension must not fall back to TGA or WebP, and neither must a name with no
    // extension at all.
    for (const wchar_t* name : {L"out.png", L"out", L"out.jpg"}) {
        const std::wstring path = ScratchPath(name);
        DeleteFileW(path.c_str());
        EXPECT_EQ(Codec().save(path.c_str(), bitmap, Factory()), 0);
        EXPECT_FALSE(Exists(path));
    }
    // The extension is a supported one here, so the 0 is due to the null source.
    EXPECT_EQ(Codec().save(ScratchPath(L"null.tga").c_str(), nullptr, Factory()), 0);
    bitmap->Release();
}

TEST(CodecWriters, WebpFileFromAnySourceReplacesAReadOnlyFile)
{
    const std::wstring path = ScratchPath(L"out.webp");
    // DeleteFileW fails on a read-only file, which an interrupted earlier run may have left
    // behind, so the attribute is cleared first.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_TRUE(file);
    fputs("old", file);
    fclose(file);
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);

    // A decoder frame is not a bitmap: it is converted first.
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = DecoderFrame(&decoder);
    ASSERT_TRUE(frame);
    // The target holds "old" and is read-only. Decoding the file afterwards proves that it was
    // really replaced.
    EXPECT_EQ(Codec().save(path.c_str(), frame, Factory()), 1);
    frame->Release();
    decoder->Release();
    const std::vector<uint8_t> webp = ReadFileBytes(path);
    const Pixels back =
        TakePixels(Codec().loadMemory(webp.data(), static_cast<uint32_t>(webp.size()), L"webp", Factory()));
    ASSERT_EQ(back.width, 32u);
    // Bytes are B,G,R,A, so this is the red quadrant. The tolerance of 12 leaves room for lossy
    // compression.
    ExpectPixel(back, 4, 2, 0, 0, 255, 255, 12);
    ExpectPixel(back, 28, 13, 255, 255, 255, 255, 12);

    // A bitmap in another pixel format is converted, not misread.
    IWICBitmap* bgra = MakeBgraBitmap(3, 2, SampleBgra());
    IWICBitmapSource* rgba = nullptr;
    // The conversion yields only a bitmap source; CreateBitmapFromSource then makes a real
    // IWICBitmap of it. The save thus meets a true bitmap whose pixels are not B,G,R,A.
    ASSERT_EQ(WICConvertBitmapSource(GUID_WICPixelFormat32bppRGBA, bgra, &rgba), S_OK);
    IWICBitmap* rgbaBitmap = nullptr;
    ASSERT_EQ(Factory()->CreateBitmapFromSource(rgba, WICBitmapCacheOnLoad, &rgbaBitmap), S_OK);
    EXPECT_EQ(Codec().save(path.c_str(), rgbaBitmap, Factory()), 1);
    const std::vector<uint8_t> small = ReadFileBytes(path);
    const Pixels smallBack =
        TakePixels(Codec().loadMemory(small.data(), static_cast<uint32_t>(small.size()), L"webp", Factory()));
    ASSERT_EQ(smallBack.width, 3u);
    EXPECT_GT(smallBack.At(0, 0)[1], 200);  // green of the first pixel stays green
    rgbaBitmap->Release();
    rgba->Release();
    bgra->Release();
    // Clears the attribute again in case the file still carries it, since the deletion would fail
    // otherwise.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
}

TEST(CodecWriters, WebpToMemory)
{
    IWICBitmap* one = MakeBgraBitmap(1, 1, {10, 200, 30, 255});
    // Starts at -1 so that a positive size can only have been written by the call.
    int32_t size = -1;
    uint8_t* bytes = Codec().webpToMemory(one, 90.0f, &size);
    ASSERT_TRUE(bytes);
    // 12 bytes is the bare container header: "RIFF", a four-byte length and "WEBP". A real picture
    // needs more.
    ASSERT_GT(size, 12);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "RIFF");
    const Pixels back = TakePixels(Codec().loadMemory(bytes, static_cast<uint32_t>(size), L"webp", Factory()));
    ASSERT_EQ(back.width, 1u);
    ExpectPixel(back, 0, 0, 10, 200, 30, 255, 12);
    // The buffer belongs to the library and goes back through webpFree, after the last read of it.
    // A null pointer must be accepted as well.
    Codec().webpFree(bytes);
    Codec().webpFree(nullptr);
    // Without a place for the size the caller could not use the buffer, so null is expected; a
    // null source gives null too.
    EXPECT_EQ(Codec().webpToMemory(one, 90.0f, nullptr), nullptr);
    EXPECT_EQ(Codec().webpToMemory(nullptr, 90.0f, &size), nullptr);
    one->Release();
}
