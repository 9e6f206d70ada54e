// Choosing the decoder by a path's extension or a memory name hint.
#include "codec/CodecLibrary.h"

using namespace CodecTest;

namespace {

bool DecodesWithHint(const std::vector<uint8_t>& bytes, const wchar_t* hint)
{
    IWICBitmap* bitmap = Codec().loadMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), hint, Factory());
    // The bitmap is released here; afterwards the pointer is only compared with null, not used.
    if (bitmap) bitmap->Release();
    return bitmap != nullptr;
}

// Writes the bytes under the given name in the scratch folder, so that the name is the one thing
// that varies between calls, and removes the file again after the load.
bool LoadsAs(const std::vector<uint8_t>& bytes, const wchar_t* name)
{
    const std::wstring path = ScratchPath(name);
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    fwrite(bytes.data(), 1, bytes.size(), file);
    // Closing comes before the load, because buffered bytes may reach the disk only now.
    fclose(file);
    IWICBitmap* bitmap = Codec().load(path.c_str(), Factory());
    DeleteFileW(path.c_str());
    if (bitmap) bitmap->Release();
    return bitmap != nullptr;
}

}  // namespace

TEST(CodecNameHint, FileNamesAndBareExtensionsSelectTheFormat)
{
    ASSERT_TRUE(Codec().loadMemory);
    const std::vector<uint8_t> jpeg = ReadFixture("quad.jpg");
    struct Case {
        const wchar_t* hint;
        bool decodes;
    };
    // The bytes are the same JPEG throughout, so the hint alone decides. Case does not matter, and
    // a bare extension works with or without its dot. A dot in a folder name does not count:
    // "dir.jpg\photo" has no extension.
    const Case cases[] = {
        {L"PHOTO.JPG", true}, {L"JPG", true},   {L".jpg", true}, {L"C:\\pics\\a.jpeg", true},
        {L"jfif", true},      {L"x.JPE", true}, {L"foo", false}, {L"a.", false},
        {L"photo", false},    {L"", false},     {L"x.tif", false}, {L"dir.jpg\\photo", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodesWithHint(jpeg, c.hint), c.decodes) << "hint \"" << testing::PrintToString(std::wstring(c.hint)) << "\"";
    }
    // Each of these four calls spoils one argument: the hint, the size, the data pointer, then the
    // factory.
    EXPECT_EQ(Codec().loadMemory(jpeg.data(), static_cast<uint32_t>(jpeg.size()), nullptr, Factory()), nullptr);
    EXPECT_EQ(Codec().loadMemory(jpeg.data(), 0, L"jpg", Factory()), nullptr);
    EXPECT_EQ(Codec().loadMemory(nullptr, 10, L"jpg", Factory()), nullptr);
    EXPECT_EQ(Codec().loadMemory(jpeg.data(), static_cast<uint32_t>(jpeg.size()), L"jpg", nullptr), nullptr);
}

TEST(CodecNameHint, PathsWithoutAStillDecoderGiveNull)
{
    const std::vector<uint8_t> png = ReadFixture("quad.png");
    // The file holds a valid PNG each time, so a null result comes from the name and not from the
    // contents.
    for (const wchar_t* name : {L"noext", L"dot.", L"a.tif", L"a.ico", L"a.svg", L"a.heic", L"a.avif", L"a.jxl",
                                L"a.dng"}) {
        EXPECT_FALSE(LoadsAs(png, name)) << testing::PrintToString(std::wstring(name));
    }
    EXPECT_TRUE(LoadsAs(png, L"a.apng"));
    EXPECT_TRUE(LoadsAs(png, L"a.PNG"));
    EXPECT_EQ(Codec().load(nullptr, Factory()), nullptr);
    EXPECT_EQ(Codec().load(L"", Factory()), nullptr);
    EXPECT_EQ(Codec().load(FixturePath("missing.png").c_str(), Factory()), nullptr);
    EXPECT_EQ(Codec().load(FixturePath("quad.png").c_str(), nullptr), nullptr);
}

TEST(CodecNameHint, CommonStillsAreChosenByContent)
{
    // A PNG, GIF or JPEG named as another of the five common formats still decodes.
    EXPECT_TRUE(DecodesWithHint(ReadFixture("quad.png"), L"picture.bmp"));
    // The extension only has to belong to the common group; which of its decoders runs then
    // depends on the bytes.
    EXPECT_TRUE(DecodesWithHint(ReadFixture("quad.gif"), L"picture.jpg"));
    EXPECT_TRUE(DecodesWithHint(ReadFixture("quad.jpg"), L"qoi"));
    EXPECT_TRUE(LoadsAs(ReadFixture("quad.jpg"), L"renamed.png"));
    // Bytes that are none of them give null.
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'};
    // The hint lets these bytes through, but no decoder of the group recognises them.
    EXPECT_FALSE(DecodesWithHint(text, L"png"));
}
