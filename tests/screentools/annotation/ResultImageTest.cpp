// The result of an annotated picture with transparency, on buffers: the two backed copies drawn with
// real shapes and the alpha recovered from them; untouched pixels come back byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "TestPixels.h"
#include "screentools/annotation/ResultImage.h"
#include "screentools/annotation/ShapeRenderer.h"

using namespace annotation;
using annotation::test::PixelBuffer;

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// A picture whose left half is fully transparent (with colour bytes that must survive) and whose
// right half is half transparent.
std::vector<uint8_t> Picture()
{
    // The channels encode the position, so a misplaced pixel shows up: (30, 10) holds 150, 70, 90
    // with alpha 128. The largest values, 39 * 5 = 195 and 29 * 7 = 203, still fit a byte.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            p[0] = static_cast<uint8_t>(x * 5);
            p[1] = static_cast<uint8_t>(y * 7);
            p[2] = 90;
            p[3] = x < kWidth / 2 ? 0 : 128;
        }
    }
    return pixels;
}

// Runs the whole path for one selection: back the picture with black and with white, draw the same
// shapes on both copies, then work out colour and alpha from how the two differ. The result holds
// only the selection, with its rows packed tightly.
std::vector<uint8_t> Annotate(const std::vector<uint8_t>& straight, const std::vector<AnnotationShape>& shapes,
                              const RECT& selection)
{
    PixelBuffer black(kWidth, kHeight);
    PixelBuffer white(kWidth, kHeight);
    // Row(0) stands for the whole buffer here: 32-bit rows have no padding, so the pixels can be
    // written as one run of width times height.
    MakeBackedImages(straight.data(), static_cast<size_t>(kWidth) * kHeight, black.Row(0), white.Row(0));
    for (PixelBuffer* backed : {&black, &white}) {
        // The clip keeps the shapes inside the selection. It stays on the DC, which is dropped
        // with the buffer when this function returns.
        IntersectClipRect(backed->Dc(), selection.left, selection.top, selection.right, selection.bottom);
        EXPECT_TRUE(RenderShapes(backed->Dc(), shapes, backed->Bitmap()));
    }
    // GDI may still hold batched drawing calls. Without the flush, the direct reads of both
    // buffers below could see pixels from before the drawing.
    GdiFlush();
    std::vector<uint8_t> out(static_cast<size_t>(selection.right - selection.left) *
                             (selection.bottom - selection.top) * 4);
    RecoverSelectionPixels(straight.data(), black.Row(0), white.Row(0), kWidth, selection, out.data());
    return out;
}

}  // namespace

TEST(ResultImageTest, BackedCopiesOverBlackAndWhite)
{
    const uint8_t pixel[4] = {200, 100, 0, 128};
    uint8_t black[4];
    uint8_t white[4];
    MakeBackedImages(pixel, 1, black, white);
    // Worked through: (25600 + 127) / 255 is 100 over black, and white adds the uncovered 255 -
    // 128 = 127, giving 227. The gap between the copies is therefore 255 minus alpha, which is
    // what makes alpha recoverable.
    EXPECT_EQ(black[0], (128 * 200 + 127) / 255);
    EXPECT_EQ(white[0], (128 * 200 + 127) / 255 + 127);
    EXPECT_EQ(black[2], 0);
    EXPECT_EQ(white[2], 127);
    EXPECT_EQ(black[3], 255);
    EXPECT_EQ(white[3], 255);
}

TEST(ResultImageTest, UntouchedPixelsComeBackWithTheirAlphaOpaqueOutlinesOpaque)
{
    const std::vector<uint8_t> straight = Picture();
    AnnotationShape outline;
    outline.kind = kToolRectangle;
    // Right and bottom are exclusive, so the one-pixel outline runs along columns 5 and 34 and
    // rows 5 and 24, crossing both the transparent and the half transparent half.
    outline.box = {5, 5, 35, 25};
    outline.width = 1;
    const RECT all = {0, 0, kWidth, kHeight};
    const std::vector<uint8_t> out = Annotate(straight, {outline}, all);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* p = &out[(static_cast<size_t>(y) * kWidth + x) * 4];
            const uint8_t* s = &straight[(static_cast<size_t>(y) * kWidth + x) * 4];
            const bool onOutline = ((x == 5 || x == 34) && y >= 5 && y <= 24) || ((y == 5 || y == 24) && x >= 5 && x <= 34);
            if (onOutline) {
                // An opaque pixel looks the same over black and white. The gap is 0, so alpha
                // comes out as 255 whatever the picture had there.
                ASSERT_EQ(p[3], 255) << x << "," << y;
                ASSERT_EQ(p[2], 255) << x << "," << y;
                ASSERT_EQ(p[1], 60) << x << "," << y;
                ASSERT_EQ(p[0], 60) << x << "," << y;
            } else {
                // The exact match needs the original bytes: at alpha 0 the two copies are plain
                // black and white and hold nothing of the hidden colour.
                ASSERT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(s, s + 4)) << x << "," << y;
            }
        }
    }
}

TEST(ResultImageTest, AMarkerOverTransparencyGivesItsColourAt85)
{
    const std::vector<uint8_t> straight = Picture();
    AnnotationShape marker;
    marker.kind = kToolMarker;
    marker.color = RGB(255, 220, 60);
    marker.width = 8;
    marker.box = {2, 15, 16, 15};
    // The stroke lies in the left half, where the picture adds nothing, so the recovered values
    // are the marker's own.
    marker.points = {{2, 15}, {16, 15}};
    const RECT all = {0, 0, kWidth, kHeight};
    const std::vector<uint8_t> out = Annotate(straight, {marker}, all);
    const uint8_t* p = &out[(static_cast<size_t>(15) * kWidth + 9) * 4];
    // Red shows how this comes about: 85 over black and 85 + 170 = 255 over white. The gap of 170
    // gives alpha 85, and 85 * 255 / 85 restores 255. Rounding in the drawn copies explains the
    // tolerance of 1 on the colours.
    EXPECT_EQ(p[3], 85);
    EXPECT_NEAR(p[2], 255, 1);
    EXPECT_NEAR(p[1], 220, 1);
    EXPECT_NEAR(p[0], 60, 1);
    // Far from the stroke the transparent pixels keep their colour bytes.
    const uint8_t* away = &out[(static_cast<size_t>(2) * kWidth + 9) * 4];
    EXPECT_EQ(away[3], 0);
    // Pixel (9, 2) of the picture: 9 * 5 = 45 and 2 * 7 = 14.
    EXPECT_EQ(away[0], 45);
    EXPECT_EQ(away[1], 14);
}

TEST(ResultImageTest, ASpotlightGivesPartialAlphaOverTransparentPixels)
{
    const std::vector<uint8_t> straight = Picture();
    AnnotationShape spotlight;
    spotlight.kind = kToolSpotlight;
    spotlight.box = {25, 5, 35, 25};
    const RECT all = {0, 0, kWidth, kHeight};
    const std::vector<uint8_t> out = Annotate(straight, {spotlight}, all);
    // Dimmed transparent pixel: black at 140/255.
    const uint8_t* dimmed = &out[(static_cast<size_t>(10) * kWidth + 5) * 4];
    // Dimming leaves 0 over black and 115 over white, and 255 - 115 = 140.
    EXPECT_EQ(dimmed[3], 140);
    EXPECT_EQ(dimmed[0], 0);
    // Inside the clear window the picture is as it was.
    const uint8_t* clear = &out[(static_cast<size_t>(10) * kWidth + 30) * 4];
    EXPECT_EQ(clear[3], 128);
    EXPECT_EQ(clear[0], 150);
}

TEST(ResultImageTest, OpaqueCopiesAndTransparencyChecksUseOnlyTheSelection)
{
    const std::vector<uint8_t> straight = Picture();
    EXPECT_TRUE(SelectionHasTransparency(straight.data(), kWidth, RECT{0, 0, kWidth, kHeight}));
    // A single pixel in column 19, the last fully transparent one, is enough to count.
    EXPECT_TRUE(SelectionHasTransparency(straight.data(), kWidth, RECT{19, 0, 20, 1}));
    std::vector<uint8_t> opaque = straight;
    for (size_t i = 3; i < opaque.size(); i += 4) {
        opaque[i] = 255;
    }
    EXPECT_FALSE(SelectionHasTransparency(opaque.data(), kWidth, RECT{0, 0, kWidth, kHeight}));
    std::vector<uint8_t> cropped(4 * 3 * 2);
    // Colour bytes are copied unchanged even where alpha is 0, and only alpha is forced to 255.
    // The first pixel is (10, 4), hence 50 and 28.
    CopySelectionOpaque(straight.data(), kWidth, RECT{10, 4, 13, 6}, cropped.data());
    EXPECT_EQ(cropped[0], 50);
    EXPECT_EQ(cropped[1], 28);
    EXPECT_EQ(cropped[3], 255);
    // Byte 13 is the green of the second output row, source pixel (10, 5), so 5 * 7 = 35. It
    // proves that rows are packed at 3 pixels, not at the picture's width.
    EXPECT_EQ(cropped[4 * 3 + 1], 35);
}
