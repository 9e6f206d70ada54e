#include <gtest/gtest.h>

#include "Fixtures.h"
#include "imaging/CurrentImage.h"
#include "imaging/FrameChains.h"
#include "imaging/ImageLibrary.h"

using namespace lorva;

// The program's own codec library from the build, bound the way the viewer binds it.
TEST(RealLibrary, BindsAndDecodesStills)
{
    ASSERT_TRUE(fixtures::BindBuiltLibrary()) << "bin\\image.dll is missing";
    ASSERT_NE(ImageLib().img_3rd_load, nullptr) << "image.dll without its still decoder";
    EXPECT_EQ(IsHeifAvailable(), ImageLib().img_load_heif_file != nullptr);

    fixtures::TempDir temp;
    const fixtures::Picture picture = fixtures::Solid(7, 5, 10, 20, 30, 255);
    struct Case {
        const wchar_t* name;
        GUID container;
        bool exact;
    } cases[] = {{L"real.png", GUID_ContainerFormatPng, true}, {L"real.bmp", GUID_ContainerFormatBmp, true},
                 {L"real.jpg", GUID_ContainerFormatJpeg, false}};
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = fixtures::EncodeWic(c.container, {picture});
        const std::wstring path = temp.Write(c.name, bytes);
        DecodedImage file, memory;
        ASSERT_TRUE(DecodeFileFrames(path, SharedWicFactory(), file));
        ASSERT_TRUE(DecodeMemoryFrames(bytes.data(), bytes.size(), c.name, SharedWicFactory(), memory));
        ASSERT_EQ(file.frames.size(), 1u);
        EXPECT_EQ(file.frames[0].width, 7);
        EXPECT_EQ(file.frames[0].height, 5);
        EXPECT_EQ(memory.frames[0].pixels.size(), file.frames[0].pixels.size());
        if (c.exact) {
            EXPECT_EQ(file.frames[0].pixels, picture.bgra);
        }
        CurrentImage image;
        EXPECT_TRUE(image.LoadFile(path));
        EXPECT_EQ(image.Width(), 7);
    }
    UnloadImageLibrary();
}

namespace {

std::vector<uint8_t> Shown(const CurrentImage& image)
{
    const uint8_t* bits = image.DibBits();
    return bits ? std::vector<uint8_t>(bits, bits + static_cast<size_t>(image.DibWidth()) * image.DibHeight() * 4)
                : std::vector<uint8_t>();
}

} // namespace

// The next picture of the size shown is decoded into the display bitmap of the one before (memory
// already in use), and shows exactly what a first load of it shows; any other next picture gets its own.
TEST(RealLibrary, NextPictureOfTheSameSizeReusesTheDisplayBitmap)
{
    ASSERT_TRUE(fixtures::BindBuiltLibrary()) << "bin\\image.dll is missing";
    fixtures::TempDir temp;
    fixtures::Picture red = fixtures::Solid(9, 6, 0, 0, 200), blue = fixtures::Solid(9, 6, 200, 0, 0, 128);
    red.bgra[5] = 77;
    const std::wstring a = temp.Write(L"a.png", fixtures::EncodeWic(GUID_ContainerFormatPng, {red}));
    const std::wstring b = temp.Write(L"b.png", fixtures::EncodeWic(GUID_ContainerFormatPng, {blue}));
    const std::wstring c = temp.Write(L"c.jpg", fixtures::EncodeWic(GUID_ContainerFormatJpeg, {red}));
    const std::wstring wide = temp.Write(L"wide.png", fixtures::EncodeWic(GUID_ContainerFormatPng,
                                                                        {fixtures::Solid(12, 6, 1, 2, 3)}));
    const std::wstring gif = temp.Write(L"d.gif", fixtures::MakeGif(9, 6, {{0, 0, 9, 6, std::vector<uint8_t>(54, 1), 10},
                                                                         {0, 0, 9, 6, std::vector<uint8_t>(54, 2), 10}}));
    auto firstLoad = [](const std::wstring& path) {
        CurrentImage alone;
        EXPECT_TRUE(alone.LoadFile(path));
        return std::make_pair(Shown(alone), alone.HasAlpha());
    };

    CurrentImage image;
    ASSERT_TRUE(image.LoadFile(a));
    const uint8_t* bits = image.DibBits();
    const uint64_t generation = image.Generation();
    for (const std::wstring& next : {b, c, a}) {
        ASSERT_TRUE(image.LoadFile(next));
        EXPECT_EQ(image.DibBits(), bits) << "decoded into the bitmap before";
        EXPECT_GT(image.Generation(), generation);
        const auto alone = firstLoad(next);
        EXPECT_EQ(Shown(image), alone.first);
        EXPECT_EQ(image.HasAlpha(), alone.second);
        EXPECT_EQ(image.UndoDepth(), 0u);
        ASSERT_TRUE(image.EnsureBitmap(false));
    }
    // Another size: a bitmap of its own, the one before released.
    ASSERT_TRUE(image.LoadFile(wide));
    EXPECT_EQ(image.DibWidth(), 12);
    EXPECT_EQ(Shown(image), firstLoad(wide).first);
    // A failed load after a still leaves nothing shown; the next picture still shows right.
    EXPECT_FALSE(image.LoadFile(temp.Write(L"broken.png", std::vector<uint8_t>(40, 7))));
    EXPECT_EQ(image.Dib(), nullptr);
    EXPECT_EQ(image.Width(), 0);
    ASSERT_TRUE(image.LoadFile(a));
    EXPECT_EQ(Shown(image), firstLoad(a).first);
    // Frames of the size shown are premultiplied into it as well.
    bits = image.DibBits();
    ASSERT_TRUE(image.LoadFile(gif));
    EXPECT_EQ(image.Frames().size(), 2u);
    EXPECT_EQ(image.DibBits(), bits);
    EXPECT_EQ(Shown(image), firstLoad(gif).first);
    UnloadImageLibrary();
}
