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
