/*
 * Checks EnhancePixels, which applies an optional colour matrix, then sharpening, then a soft glow
 * to four-byte pixels. Small pictures worked out by hand pin the rule down, and Reference, a slow
 * version of the same rule, gives the expected bytes for seeded noise from Noise. Pass runs the
 * real code without a matrix into a second buffer, while the in-place and matrix tests call it
 * directly. The last two tests check the matrix itself, first through its effect on pixels and
 * then entry by entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "imaging/EnhanceKernel.h"

using namespace lorva;

namespace {

// The rule written out pixel by pixel, every sample clamped on its own: what the separable pass must
// equal.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& src, int w, int h, int sharpen, int glow)
{
    // Coordinates outside the picture are pulled to the nearest edge, so edge pixels repeat: with
    // a width of 3, x = −1 reads column 0 and x = 3 reads column 2.
    auto at = [&](int x, int y, int c) {
        x = x < 0 ? 0 : (x >= w ? w - 1 : x);
        y = y < 0 ? 0 : (y >= h ? h - 1 : y);
        return static_cast<int>(src[(static_cast<size_t>(y) * w + x) * 4 + c]);
    };
    // Strengths above 8 and 4 act as those limits. There is no lower bound here, so callers pass
    // zero or more.
    const int k = sharpen > 8 ? 8 : sharpen;
    const int r = glow > 4 ? 4 : glow;
    std::vector<uint8_t> out(src.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) {
                int v = at(x, y, c);
                if (k > 0) {
                    // The weights add up to 4k + 1 − 4k = 1, so flat areas keep their value and
                    // only differences from the four neighbours grow.
                    v = (4 * k + 1) * v - k * (at(x - 1, y, c) + at(x + 1, y, c) + at(x, y - 1, c) + at(x, y + 1, c));
                    // Clamped before the glow, because the blend below expects a level from 0 to
                    // 255.
                    v = v < 0 ? 0 : (v > 255 ? 255 : v);
                }
                if (r > 0) {
                    int sum = 0, n = 0;
                    // Steps of 2 give r + 1 samples per axis: r = 1 reads the four diagonal
                    // neighbours without the pixel itself, r = 2 reads nine samples and r = 4
                    // reads 25.
                    for (int dy = -r; dy <= r; dy += 2)
                        for (int dx = -r; dx <= r; dx += 2) {
                            // The mean is taken from the source picture, not from sharpened
                            // values; only v carries the sharpening into the blend.
                            sum += at(x + dx, y + dy, c);
                            ++n;
                        }
                    const int m = sum / n;
                    // Screen blend in whole numbers, with both divisions cutting off the fraction.
                    // Rounding either one would no longer match the expected bytes.
                    v = v + m - (v * m) / 255;
                    v = v < 0 ? 0 : (v > 255 ? 255 : v);
                }
                out[(static_cast<size_t>(y) * w + x) * 4 + c] = static_cast<uint8_t>(v);
            }
            // Alpha takes no part in either filter and is copied as it is.
            out[(static_cast<size_t>(y) * w + x) * 4 + 3] = src[(static_cast<size_t>(y) * w + x) * 4 + 3];
        }
    return out;
}

std::vector<uint8_t> Pass(const std::vector<uint8_t>& src, int w, int h, int sharpen, int glow)
{
    // The filler makes a byte that the filter never writes likely to show up as a difference,
    // where a zeroed buffer could hide it in dark pixels.
    std::vector<uint8_t> out(src.size(), 0xCD);
    // A null matrix skips the colour adjustment, and the rows are packed with no padding.
    EnhancePixels(src.data(), out.data(), w, h, static_cast<size_t>(w) * 4, nullptr, sharpen, glow);
    return out;
}

std::vector<uint8_t> Noise(int w, int h, unsigned seed)
{
    // The standard fixes the sequence of mt19937, so a seed gives the same picture on each run and
    // a failure can be repeated. Alpha is random too, which exposes a filter that touches it.
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    for (uint8_t& v : pixels)
        v = static_cast<uint8_t>(random());
    return pixels;
}

} // namespace

TEST(EnhanceKernel, EdgesRepeatInTheSharpenKernel)
{
    // One row of three grey levels: up and down are the pixel itself, the ends read themselves once more.
    const std::vector<uint8_t> src = {10, 10, 10, 255, 20, 20, 20, 128, 30, 30, 30, 7};
    // Sharpen 1 and no glow. The three different alpha values show that each stays with its own
    // pixel.
    const std::vector<uint8_t> out = Pass(src, 3, 1, 1, 0);
    // 5·10 − (10 + 20 + 10 + 10) = 0; 5·20 − (10 + 30 + 20 + 20) = 20; 5·30 − (20 + 30 + 30 + 30) = 40.
    const std::vector<uint8_t> expected = {0, 0, 0, 255, 20, 20, 20, 128, 40, 40, 40, 7};
    EXPECT_EQ(out, expected);
}

TEST(EnhanceKernel, GlowOfAFlatPictureIsTheScreenBlendOfItself)
{
    std::vector<uint8_t> src(5 * 4 * 4);
    for (size_t i = 0; i < src.size(); i += 4) {
        src[i] = 100;
        src[i + 1] = 0;
        src[i + 2] = 255;
        src[i + 3] = 60;
    }
    const std::vector<uint8_t> out = Pass(src, 5, 4, 0, 3);
    for (size_t i = 0; i < out.size(); i += 4) {
        // The mean of a flat picture is its own level, at the repeated edges too. 10000 / 255 is
        // cut to 39, hence 200 − 39 = 161.
        EXPECT_EQ(out[i], 161);      // 100 + 100 − 10000 / 255
        EXPECT_EQ(out[i + 1], 0);
        EXPECT_EQ(out[i + 2], 255);  // 255 + 255 − 255
        EXPECT_EQ(out[i + 3], 60);
    }
}

TEST(EnhanceKernel, StrengthsAboveTheirLimitsActAsTheLimit)
{
    const std::vector<uint8_t> src = Noise(9, 7, 3);
    const std::vector<uint8_t> sharpen8 = Pass(src, 9, 7, 8, 0);
    EXPECT_EQ(Pass(src, 9, 7, 9, 0), sharpen8);
    EXPECT_EQ(Pass(src, 9, 7, 10, 0), sharpen8);
    const std::vector<uint8_t> glow4 = Pass(src, 9, 7, 0, 4);
    for (int glow = 5; glow <= 10; ++glow)
        EXPECT_EQ(Pass(src, 9, 7, 0, glow), glow4) << "softGlow " << glow;
    // Without these two checks the test would also pass if the strength were ignored or the limit
    // were lower.
    EXPECT_NE(Pass(src, 9, 7, 7, 0), sharpen8);
    EXPECT_NE(Pass(src, 9, 7, 0, 3), glow4);
}

TEST(EnhanceKernel, ZeroStrengthsCopyThePixels)
{
    const std::vector<uint8_t> src = Noise(6, 5, 11);
    EXPECT_EQ(Pass(src, 6, 5, 0, 0), src);
}

TEST(EnhanceKernel, EveryStrengthAndShapeMatchesThePixelByPixelRule)
{
    struct Shape {
        int w, h;
    };
    // The small shapes are narrower than the glow's reach of 4, so samples are clamped at both
    // ends at once. 13 x 11 also has inner pixels, such as (6, 5), whose samples all lie inside
    // the picture.
    const Shape shapes[] = {{1, 1}, {1, 6}, {6, 1}, {2, 2}, {5, 3}, {13, 11}};
    unsigned seed = 1;
    for (const Shape& shape : shapes) {
        const std::vector<uint8_t> src = Noise(shape.w, shape.h, seed++);
        // Runs past the limits of 8 and 4 on purpose. ASSERT stops at the first mismatch, so one
        // mistake does not print hundreds of pictures.
        for (int sharpen = 0; sharpen <= 10; ++sharpen)
            for (int glow = 0; glow <= 10; ++glow)
                ASSERT_EQ(Pass(src, shape.w, shape.h, sharpen, glow), Reference(src, shape.w, shape.h, sharpen, glow))
                    << shape.w << " x " << shape.h << ", sharpen " << sharpen << ", glow " << glow;
    }
}

TEST(EnhanceKernel, InPlaceEqualsIntoAnotherBuffer)
{
    const std::vector<uint8_t> src = Noise(17, 12, 5);
    for (int sharpen : {0, 3, 8})
        for (int glow : {0, 1, 2, 4}) {
            std::vector<uint8_t> inPlace = src;
            // Source and target are the same buffer, yet the filters need original values from
            // rows above that may already have been overwritten. The expected result is computed
            // from the untouched src.
            EnhancePixels(inPlace.data(), inPlace.data(), 17, 12, 17 * 4, nullptr, sharpen, glow);
            EXPECT_EQ(inPlace, Reference(src, 17, 12, sharpen, glow)) << sharpen << "/" << glow;
        }
}

TEST(EnhanceKernel, TheFiltersReadTheAdjustedColours)
{
    const std::vector<uint8_t> src = Noise(9, 8, 7);
    const EnhanceMatrix matrix = MakeEnhanceMatrix(25, 25);
    std::vector<uint8_t> adjusted(src.size());
    // Applied on its own first, which gives rounded and clamped bytes. The combined call must
    // filter exactly these, so the matrix comes before sharpening and glow.
    ApplyEnhanceMatrix(matrix, src.data(), adjusted.data(), 9 * 8);
    for (bool inPlace : {false, true}) {
        std::vector<uint8_t> out = inPlace ? src : std::vector<uint8_t>(src.size());
        EnhancePixels(inPlace ? out.data() : src.data(), out.data(), 9, 8, 9 * 4, &matrix, 8, 4);
        EXPECT_EQ(out, Reference(adjusted, 9, 8, 8, 4));
    }
    std::vector<uint8_t> matrixOnly(src.size());
    // With both strengths at zero only the matrix is left, and the combined call must equal the
    // separate one.
    EnhancePixels(src.data(), matrixOnly.data(), 9, 8, 9 * 4, &matrix, 0, 0);
    EXPECT_EQ(matrixOnly, adjusted);
}

TEST(EnhanceKernel, MatrixArithmetic)
{
    // Grey weights, rounded to the nearest level; brightness +100 adds 0.6 of full scale; alpha is kept.
    const std::vector<uint8_t> src = {255, 0, 0, 7, 0, 255, 0, 255, 0, 0, 255, 0, 90, 200, 40, 128, 0, 0, 0, 255};
    std::vector<uint8_t> out(src.size());
    ApplyEnhanceMatrix(MakeEnhanceMatrix(0, -100), src.data(), out.data(), 5);
    // Pixels are stored blue first, so the first grey comes from 0.072. The fourth pixel is
    // 0.072·90 + 0.715·200 + 0.213·40 = 6.48 + 143 + 8.52 = 158.
    const int greys[] = {18, 182, 54, 158, 0};  // 0.072·255, 0.715·255, 0.213·255, …
    for (int i = 0; i < 5; ++i) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[i * 4 + c], greys[i]) << i;
        EXPECT_EQ(out[i * 4 + 3], src[i * 4 + 3]);
    }
    ApplyEnhanceMatrix(MakeEnhanceMatrix(100, 0), src.data(), out.data(), 5);
    // Byte 16 is the blue of the black fifth pixel: 0 + 0.6·255 = 153.
    EXPECT_EQ(out[16], 153);
    EXPECT_EQ(out[0], 255);  // clamped
    ApplyEnhanceMatrix(MakeEnhanceMatrix(-100, 0), src.data(), out.data(), 5);
    // 255 − 153 = 102, while the zero in the next byte would fall to −153 and is clamped.
    EXPECT_EQ(out[0], 102);
    EXPECT_EQ(out[1], 0);
    ApplyEnhanceMatrix(MakeEnhanceMatrix(0, 0), src.data(), out.data(), 5);
    EXPECT_EQ(out, src);
}

TEST(EnhanceKernel, ColourMatrixRows)
{
    // Colourfulness −100 keeps only the grey weights; brightness +100 adds 0.6 to each colour.
    const EnhanceMatrix grey = MakeEnhanceMatrix(0, -100);
    // The matrix counts its channels red, green, blue, unlike the pixel bytes. The weights add up
    // to 1, so white stays white, and each output column has the same three, which makes the
    // result grey.
    const float weights[3] = {0.213f, 0.715f, 0.072f};
    for (int input = 0; input < 3; ++input)
        for (int output = 0; output < 3; ++output)
            EXPECT_NEAR(grey.m[input][output], weights[input], 1e-6) << input << "," << output;
    EXPECT_FLOAT_EQ(grey.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(grey.m[4][4], 1.0f);
    EXPECT_FLOAT_EQ(grey.m[4][0], 0.0f);

    const EnhanceMatrix bright = MakeEnhanceMatrix(100, 0);
    for (int input = 0; input < 3; ++input)
        for (int output = 0; output < 3; ++output)
            EXPECT_NEAR(bright.m[input][output], input == output ? 1.0f : 0.0f, 1e-6);
    // Row 4 holds the constants added to each output, as fractions of full scale. Alpha's entry in
    // that row must stay 0, or brightness would change transparency.
    EXPECT_NEAR(bright.m[4][0], 0.6f, 1e-6);
    EXPECT_NEAR(bright.m[4][1], 0.6f, 1e-6);
    EXPECT_NEAR(bright.m[4][2], 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(bright.m[4][3], 0.0f);
    EXPECT_FLOAT_EQ(bright.m[3][0], 0.0f);
}
