/*
 * Drives CurrentImage with tiny pictures whose bytes can be worked out by hand, then reads back
 * what it holds. Pixels go in as decoded frames, raw descriptors or encoded PNG data. Out come a
 * premultiplied DIB for display, an alpha flag, a generation counter that moves when the pixels
 * change, and, for stills, an editable bitmap with straight alpha. Most tests reuse one
 * CurrentImage from step to step, so later checks depend on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "imaging/CurrentImage.h"
#include "imaging/ImageLibrary.h"

using namespace lorva;

namespace {

// The byte count is not checked against the dimensions, which lets tests build broken frames such
// as 3x1 with 11 bytes.
ImageFrame MakeFrame(int w, int h, std::vector<uint8_t> pixels)
{
    ImageFrame f;
    f.width = w;
    f.height = h;
    f.pixels = std::move(pixels);
    return f;
}

// All three colour channels get the same shade, so byte 0 of the DIB is enough to tell which frame
// is showing.
ImageFrame Opaque(int w, int h, uint8_t shade)
{
    return MakeFrame(w, h, fixtures::Solid(w, h, shade, shade, shade).bgra);
}

// The descriptor points into the caller's vector, so that vector must outlive it and must not
// reallocate. The byte count comes from stride times height, not from the vector's size, and is
// widened to 64 bits before multiplying.
ImageDescriptor Describe(const std::vector<uint8_t>& pixels, uint32_t w, uint32_t h, uint32_t stride)
{
    return ImageDescriptor{32, w, h, stride, pixels.data(), static_cast<uint64_t>(stride) * h};
}

class CurrentImageTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::BindNone(); }
    fixtures::TempDir temp_;
};

} // namespace

TEST_F(CurrentImageTest, FrameToDibPremultipliesAndReportsAlpha)
{
    CurrentImage image;
    // Bytes run blue, green, red, alpha. At alpha 128 the colours scale by 128/255: 200 becomes
    // 100, 100 becomes 50 and 50 becomes 25. Alpha 0 wipes the colour and 255 leaves it as it was.
    const ImageFrame frame = MakeFrame(3, 1, {200, 100, 50, 0, 200, 100, 50, 128, 200, 100, 50, 255});
    ASSERT_TRUE(image.FrameToDib(frame));
    ASSERT_NE(image.DibBits(), nullptr);
    const uint8_t expected[12] = {0, 0, 0, 0, 100, 50, 25, 128, 200, 100, 50, 255};
    EXPECT_EQ(0, memcmp(image.DibBits(), expected, 12));
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.Width(), 3);

    // The same object showed a translucent frame just before, so the flag has to be worked out
    // afresh for each frame.
    ASSERT_TRUE(image.FrameToDib(Opaque(3, 1, 7)));
    EXPECT_FALSE(image.HasAlpha());
    ImageFrame almost = Opaque(3, 1, 7);
    // Byte 7 is the alpha of the second pixel. One pixel a single step below 255 is enough to
    // count as alpha.
    almost.pixels[7] = 254;
    ASSERT_TRUE(image.FrameToDib(almost));
    EXPECT_TRUE(image.HasAlpha());

    // A 3x1 frame needs 12 bytes, so 11 is one short. Zero width is refused even though its empty
    // buffer matches the computed size.
    EXPECT_FALSE(image.FrameToDib(MakeFrame(3, 1, std::vector<uint8_t>(11))));
    EXPECT_FALSE(image.FrameToDib(MakeFrame(0, 1, {})));
}

TEST_F(CurrentImageTest, SameSizeFrameReusesTheDibAndAdvancesGeneration)
{
    CurrentImage image;
    ASSERT_TRUE(image.FrameToDib(Opaque(4, 3, 1)));
    // An equal handle later means the bitmap was refilled in place. The handle then cannot reveal
    // new pixels, so the generation must advance by one per frame.
    const HBITMAP first = image.Dib();
    const uint64_t generation = image.Generation();
    ASSERT_TRUE(image.FrameToDib(Opaque(4, 3, 2)));
    EXPECT_EQ(image.Dib(), first);
    EXPECT_EQ(image.Generation(), generation + 1);
    EXPECT_EQ(image.DibBits()[0], 2);
    ASSERT_TRUE(image.FrameToDib(Opaque(5, 3, 3)));
    EXPECT_EQ(image.DibWidth(), 5);
    EXPECT_EQ(image.Generation(), generation + 2);
}

TEST_F(CurrentImageTest, AdoptingFrames)
{
    CurrentImage image;
    DecodedImage decoded;
    decoded.frames = {Opaque(2, 2, 1), Opaque(2, 2, 2)};
    decoded.animated = true;
    decoded.loopCount = 5;
    decoded.primaryFrame = 7;   // beyond the frames: frame 0 shows
    ASSERT_TRUE(image.AdoptDecodedImage(decoded));
    EXPECT_EQ(decoded.frames.size(), 2u) << "a shared image is copied, not taken";
    EXPECT_EQ(image.CurrentFrame(), 0u);
    EXPECT_TRUE(image.Animated());
    EXPECT_EQ(image.LoopCount(), 5u);
    EXPECT_TRUE(image.IsMultiFrame());
    EXPECT_EQ(image.Bitmap(), nullptr);
    EXPECT_EQ(image.DibBits()[0], 1);

    // An unusable image leaves the current one in place.
    const uint64_t generation = image.Generation();
    // One image has no frames and the other has 3 bytes where 2x2 needs 16. Both must be refused
    // before any current state is touched.
    DecodedImage empty;
    EXPECT_FALSE(image.AdoptFrames(empty));
    DecodedImage invalid;
    invalid.frames = {MakeFrame(2, 2, std::vector<uint8_t>(3))};
    EXPECT_FALSE(image.AdoptFrames(invalid));
    EXPECT_EQ(image.Generation(), generation);
    EXPECT_EQ(image.Frames().size(), 2u);

    // Icons show their primary frame.
    DecodedImage icon;
    icon.frames = {Opaque(1, 1, 1), Opaque(3, 3, 9)};
    icon.primaryFrame = 1;
    ASSERT_TRUE(image.AdoptFrames(icon));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_FALSE(image.Animated());

    // A still becomes editable; dropping the frames turns it into a plain still.
    ASSERT_TRUE(image.EnsureBitmap(false));
    EXPECT_NE(image.Bitmap(), nullptr);
    EXPECT_EQ(image.Frames().size(), 2u);
    ASSERT_TRUE(image.EnsureBitmap(true));
    EXPECT_TRUE(image.Frames().empty());
    EXPECT_EQ(image.Bitmap()->GetWidth(), 3u);

    image.Clear();
    EXPECT_EQ(image.Dib(), nullptr);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Bitmap(), nullptr);
}

TEST_F(CurrentImageTest, AdoptingAPictureOfTheSameSizeReusesItsBuffers)
{
    CurrentImage image;
    DecodedImage first, second, other;
    first.frames = {Opaque(4, 3, 1)};
    second.frames = {Opaque(4, 3, 2)};
    other.frames = {Opaque(5, 3, 3)};
    ASSERT_TRUE(image.AdoptDecodedImage(first));
    ASSERT_TRUE(image.EnsureBitmap(false));  // an editable still, which the next picture drops
    const HBITMAP dib = image.Dib();
    // Comparing this address later shows whether the new pixels were copied into the existing
    // storage or into a fresh allocation.
    const uint8_t* pixels = image.Frames()[0].pixels.data();
    const uint64_t generation = image.Generation();

    ASSERT_TRUE(image.AdoptDecodedImage(second));
    EXPECT_EQ(image.Dib(), dib);
    EXPECT_EQ(image.Frames()[0].pixels.data(), pixels);
    EXPECT_EQ(image.Frames()[0].pixels, second.frames[0].pixels);
    EXPECT_EQ(image.DibBits()[0], 2);
    EXPECT_GT(image.Generation(), generation);  // the renderer uploads the new pixels
    EXPECT_EQ(image.Bitmap(), nullptr);
    EXPECT_EQ(second.frames[0].pixels[0], 2) << "the shared picture is not changed";

    // Another size: new buffers, none larger than the picture.
    ASSERT_TRUE(image.AdoptDecodedImage(other));
    EXPECT_EQ(image.DibWidth(), 5);
    EXPECT_EQ(image.DibBits()[0], 3);
    // The capacity must be exactly 60 bytes here and 48 after going back to 4x3, so a smaller
    // picture may not keep the larger buffer.
    EXPECT_EQ(image.Frames()[0].pixels.capacity(), 5u * 3 * 4);
    ASSERT_TRUE(image.AdoptDecodedImage(first));
    EXPECT_EQ(image.Frames()[0].pixels.capacity(), 4u * 3 * 4);
    EXPECT_EQ(image.DibBits()[0], 1);
}

TEST_F(CurrentImageTest, ReplacePixelsResults)
{
    CurrentImage image;
    DecodedImage decoded;
    decoded.SetSingleFrame(2, 2, fixtures::Solid(2, 2, 10, 20, 30).bgra);
    ASSERT_TRUE(image.AdoptFrames(decoded));

    const std::vector<uint8_t> same = fixtures::Solid(2, 2, 10, 20, 30).bgra;
    // Rows of 12 bytes (a stride with padding) holding a half-transparent picture.
    std::vector<uint8_t> padded(12 * 2, 0xEE);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            uint8_t* p = padded.data() + y * 12 + x * 4;
            p[0] = 200; p[1] = 100; p[2] = 50; p[3] = 128;
        }
    const std::vector<uint8_t> bigger = fixtures::Solid(3, 2, 1, 2, 3).bgra;

    // The limits for a 2x2 picture: a size field of at least 32, a stride of at least 8 and at
    // least 16 bytes in total. The 3x2 descriptor is consistent in itself but does not match the
    // current picture.
    ImageDescriptor small = Describe(same, 2, 2, 8);
    small.size = 31;
    ImageDescriptor narrow = Describe(same, 2, 2, 7);
    ImageDescriptor shortBuffer = Describe(same, 2, 2, 8);
    shortBuffer.byteCount = 15;
    ImageDescriptor noPixels = Describe(same, 2, 2, 8);
    noPixels.pixels = nullptr;
    ImageDescriptor otherSize = Describe(bigger, 3, 2, 12);
    ImageDescriptor zero = Describe(same, 0, 2, 8);
    const ImageDescriptor* rejected[] = {nullptr, &small, &narrow, &shortBuffer, &noPixels, &otherSize, &zero};
    // Result 0 means refused, 1 means identical pixels and 2 means replaced. A refusal must not
    // leave an undo snapshot behind.
    for (const ImageDescriptor* d : rejected)
        EXPECT_EQ(image.ReplacePixels(d), 0);
    EXPECT_EQ(image.UndoDepth(), 0u);

    const uint64_t generation = image.Generation();
    const ImageDescriptor unchanged = Describe(same, 2, 2, 8);
    EXPECT_EQ(image.ReplacePixels(&unchanged), 1);
    EXPECT_EQ(image.UndoDepth(), 0u) << "no snapshot for an unchanged picture";
    EXPECT_EQ(image.Generation(), generation);

    const ImageDescriptor changed = Describe(padded, 2, 2, 12);
    // A real change takes one snapshot, drops the frames and leaves the editable bitmap as the
    // source of the picture.
    EXPECT_EQ(image.ReplacePixels(&changed), 2);
    EXPECT_EQ(image.UndoDepth(), 1u);
    EXPECT_GT(image.Generation(), generation);
    EXPECT_TRUE(image.Frames().empty());
    ASSERT_NE(image.Bitmap(), nullptr);
    ASSERT_NE(image.DibBits(), nullptr);
    EXPECT_EQ(image.DibBits()[0], 100) << "premultiplied";
    EXPECT_EQ(image.DibBits()[3], 128);
    EXPECT_TRUE(image.HasAlpha());
    Gdiplus::Color c;
    image.Bitmap()->GetPixel(1, 1, &c);
    // The value reads as alpha 0x80 (128), red 0x32 (50), green 0x64 (100) and blue 0xC8 (200):
    // the input bytes unscaled, while the DIB holds 100 for blue.
    EXPECT_EQ(c.GetValue(), 0x803264C8u) << "the editable still holds straight alpha";

    // A multi-frame image refuses.
    DecodedImage pages;
    pages.frames = {Opaque(2, 2, 1), Opaque(2, 2, 2)};
    ASSERT_TRUE(image.AdoptFrames(pages));
    // This descriptor was accepted above and still matches 2x2, so the number of frames is what
    // causes the refusal.
    EXPECT_EQ(image.ReplacePixels(&changed), 0);
}

TEST_F(CurrentImageTest, UndoKeepsTwentySnapshots)
{
    CurrentImage image;
    DecodedImage decoded;
    decoded.SetSingleFrame(1, 1, {1, 2, 3, 255});
    ASSERT_TRUE(image.AdoptFrames(decoded));
    // One push more than the limit. The last one still succeeds, and the depth stays at 20.
    for (int i = 0; i < 21; ++i)
        ASSERT_TRUE(image.PushUndo());
    EXPECT_EQ(image.UndoDepth(), 20u);
    CurrentImage empty;
    // Without a picture there is nothing to snapshot.
    EXPECT_FALSE(empty.PushUndo());
}

TEST_F(CurrentImageTest, StillBitmapsGetAPremultipliedDib)
{
    fixtures::Picture opaque = fixtures::Solid(4, 2, 10, 20, 30);
    fixtures::Picture almost = opaque;
    almost.bgra[3] = 254;
    fixtures::Picture half = fixtures::Solid(2, 1, 200, 100, 50, 128);
    CurrentImage image;

    ASSERT_TRUE(image.LoadFile(temp_.Write(L"opaque.png", fixtures::EncodeWic(GUID_ContainerFormatPng, {opaque}))));
    EXPECT_NE(image.Bitmap(), nullptr);
    EXPECT_EQ(image.Width(), 4);
    EXPECT_FALSE(image.HasAlpha());
    const uint64_t generation = image.Generation();

    ASSERT_TRUE(image.LoadFile(temp_.Write(L"almost.png", fixtures::EncodeWic(GUID_ContainerFormatPng, {almost}))));
    EXPECT_TRUE(image.HasAlpha());
    EXPECT_GT(image.Generation(), generation);

    ASSERT_TRUE(image.LoadFile(temp_.Write(L"half.png", fixtures::EncodeWic(GUID_ContainerFormatPng, {half}))));
    ASSERT_NE(image.DibBits(), nullptr);
    // Exact scaling gives 100.4 and 25.1, so a difference of one is allowed for rounding. Alpha
    // itself is not scaled and must match exactly.
    EXPECT_NEAR(image.DibBits()[0], 100, 1);
    EXPECT_NEAR(image.DibBits()[2], 25, 1);
    EXPECT_EQ(image.DibBits()[3], 128);

    // A failed file load empties the image, unlike a refused AdoptFrames, which keeps the current
    // picture.
    EXPECT_FALSE(image.LoadFile(temp_.Path(L"missing.png")));
    EXPECT_EQ(image.Dib(), nullptr);
    EXPECT_EQ(image.Width(), 0);
    // A null pointer is refused even with a nonzero length.
    EXPECT_FALSE(image.LoadMemory(nullptr, 4, L"x.png"));
    const std::vector<uint8_t> png = fixtures::EncodeWic(GUID_ContainerFormatPng, {opaque});
    EXPECT_FALSE(image.LoadMemory(png.data(), png.size(), L""));
    EXPECT_TRUE(image.LoadMemory(png.data(), png.size(), L"entry.png"));
    EXPECT_EQ(image.Height(), 2);
}

// GDI+ must be started before its bitmaps can be used; a repeated start has to report success too.
TEST(Gdiplus, StartIsIdempotent)
{
    EXPECT_TRUE(CurrentImage::StartGdiplus());
    EXPECT_TRUE(CurrentImage::StartGdiplus());
}
