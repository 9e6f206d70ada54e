// The vector glyphs and rounded rectangles, drawn into memory bitmaps and read back; also writes a
// picture of every glyph in both palettes at 96 and 144 dpi into build/tests/artifacts/.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/glyphs/Glyphs.h"
#include "framework/theme/UiPalette.h"
#include "support/Artifacts.h"

namespace lorva {
namespace {

// Starts GDI+ once for the whole suite, since no bitmap, path or brush may be created before that.
// The objects in the tests are locals, so they are gone when the suite shuts GDI+ down.
class GlyphsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    static void TearDownTestSuite() { Gdiplus::GdiplusShutdown(token_); }

    // Static, because the suite's setup and teardown are static functions that run without a
    // fixture object. The shutdown needs the token from the startup.
    static inline ULONG_PTR token_ = 0;
};

// A transparent ARGB canvas and the alpha of each pixel after drawing.
class Canvas {
public:
    Canvas(int width, int height)
        : width_(width), height_(height), bitmap_(std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB))
    {
        graphics_ = std::make_unique<Gdiplus::Graphics>(bitmap_.get());
        // Starting from alpha 0 everywhere means that a nonzero alpha later can only come from
        // drawing.
        graphics_->Clear(Gdiplus::Color(0, 0, 0, 0));
    }
    Gdiplus::Graphics& Graphics() { return *graphics_; }
    Gdiplus::Bitmap& Bitmap() { return *bitmap_; }

    // Returns one byte per pixel, row by row, so pixel (x, y) is at y * width + x. The result is
    // empty if the bitmap cannot be locked, which callers check before they index into it.
    std::vector<BYTE> Alpha()
    {
        // GDI+ may batch drawing, so pending operations are finished before the pixels are read.
        graphics_->Flush(Gdiplus::FlushIntentionSync);
        std::vector<BYTE> alpha(static_cast<size_t>(width_) * height_);
        Gdiplus::BitmapData data;
        Gdiplus::Rect rect(0, 0, width_, height_);
        if (bitmap_->LockBits(&rect, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
            return {};
        }
        for (int y = 0; y < height_; ++y) {
            // Rows are found through Stride, the distance in bytes that GDI+ reports, and not by
            // assuming it equals four times the width.
            const BYTE* row = static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
            for (int x = 0; x < width_; ++x) {
                // A 32-bit ARGB pixel lies in memory as blue, green, red, alpha, so alpha is the
                // fourth byte.
                alpha[static_cast<size_t>(y) * width_ + x] = row[4 * x + 3];
            }
        }
        bitmap_->UnlockBits(&data);
        return alpha;
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    // Declared before the graphics object, so it is destroyed after it. The graphics object draws
    // into this bitmap and must not outlive it.
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};

TEST_F(GlyphsTest, EveryCodeInksOnlyInsideItsSquare)
{
    struct Placement {
        float size;
        float centerX;
        float centerY;
    };
    // The largest glyph covers 24 to 56 on the 80-pixel canvas, which leaves a blank margin where
    // stray ink shows up.
    const Placement kPlacements[] = {{16, 40, 40}, {24, 40, 40}, {10, 40.5f, 39.5f}, {32, 40, 40}};
    for (int code = 1; code <= kGlyphCount; ++code) {
        for (const Placement& p : kPlacements) {
            Canvas canvas(80, 80);
            DrawGlyph(canvas.Graphics(), code, p.centerX, p.centerY, p.size, RGB(255, 255, 255), 255);
            EXPECT_EQ(canvas.Graphics().GetLastStatus(), Gdiplus::Ok);
            std::vector<BYTE> alpha = canvas.Alpha();
            ASSERT_FALSE(alpha.empty());
            // For size 10 centred at 40.5 the square runs from 35.5 to 45.5. Pixel 35 overlaps it
            // and may hold ink, while pixel 34 ends at 35 and counts as outside.
            const float left = p.centerX - p.size / 2;
            const float top = p.centerY - p.size / 2;
            int inked = 0;
            int outside = 0;
            for (int y = 0; y < canvas.Height(); ++y) {
                for (int x = 0; x < canvas.Width(); ++x) {
                    if (alpha[static_cast<size_t>(y) * canvas.Width() + x] == 0) {
                        continue;
                    }
                    ++inked;
                    // The pixel's square [x, x + 1) must overlap the glyph's square.
                    if (x + 1 <= left || x >= left + p.size || y + 1 <= top || y >= top + p.size) {
                        ++outside;
                    }
                }
            }
            EXPECT_GT(inked, 0) << "code " << code << " size " << p.size;
            EXPECT_EQ(outside, 0) << "code " << code << " size " << p.size;
        }
    }
}

TEST_F(GlyphsTest, NothingForCodeZeroUnknownCodesOrTinySizes)
{
    // Code 28 must stay blank while each code up to kGlyphCount must leave ink, so the two tests
    // agree only while kGlyphCount is below 28. Adding a glyph there means changing this entry.
    // Code 5 is drawn at normal sizes, so its entries test the size alone.
    const std::pair<int, float> kNothing[] = {{0, 16}, {28, 16}, {-1, 16}, {1000, 16}, {5, 1}, {5, 0.5f}, {5, -4}};
    for (const auto& [code, size] : kNothing) {
        Canvas canvas(40, 40);
        DrawGlyph(canvas.Graphics(), code, 20, 20, size, RGB(255, 255, 255), 255);
        std::vector<BYTE> alpha = canvas.Alpha();
        ASSERT_FALSE(alpha.empty());
        for (BYTE a : alpha) {
            ASSERT_EQ(a, 0) << "code " << code << " size " << size;
        }
    }
}

TEST_F(GlyphsTest, CallersDrawingModesAreRestored)
{
    // Codes 0 and 99 draw nothing, so the modes must also survive the path on which DrawGlyph has
    // no work to do.
    for (int code : {0, 5, 24, 99}) {
        Canvas canvas(40, 40);
        canvas.Graphics().SetSmoothingMode(Gdiplus::SmoothingModeNone);
        canvas.Graphics().SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
        DrawGlyph(canvas.Graphics(), code, 20, 20, 16, RGB(0, 0, 0), 255);
        EXPECT_EQ(canvas.Graphics().GetSmoothingMode(), Gdiplus::SmoothingModeNone) << code;
        EXPECT_EQ(canvas.Graphics().GetPixelOffsetMode(), Gdiplus::PixelOffsetModeHalf) << code;
    }
}

// The crop glyph's two vertical strokes cross its middle row: the ink across that row is twice the
// pen width, 1.45 x size / 16 pixels. (Wine rasterises pens in whole pixels, so thin pens cannot be
// told apart there; the large sizes still catch a wrong width.)
TEST_F(GlyphsTest, PenWidthFollowsTheSize)
{
    const std::pair<float, float> kWidths[] = {{32, 2.9f}, {64, 5.8f}, {128, 11.6f}};
    for (const auto& [size, penWidth] : kWidths) {
        Canvas canvas(160, 160);
        const float center = 80;
        DrawGlyph(canvas.Graphics(), 27, center, center, size, RGB(255, 255, 255), 255);
        std::vector<BYTE> alpha = canvas.Alpha();
        int row = static_cast<int>(center);  // grid y = 8 lies inside both strokes
        double sum = 0;
        for (int x = 0; x < canvas.Width(); ++x) {
            sum += alpha[static_cast<size_t>(row) * canvas.Width() + x];
        }
        // Dividing by 255 turns the alpha sum into a width in pixels, with partly covered pixels
        // counted as fractions. Half of that is one stroke: at size 64 about 11.6 pixels of ink
        // give 5.8.
        double measured = sum / 255.0 / 2.0;
        EXPECT_NEAR(measured, penWidth, 0.6) << "size " << size;
    }
}

TEST_F(GlyphsTest, RoundedRectPath)
{
    {
        Gdiplus::GraphicsPath path;
        // A radius this small is treated as none, so the path holds just the four corners.
        AddRoundedRectPath(path, 10, 10, 40, 20, 0.25f);
        EXPECT_EQ(path.GetLastStatus(), Gdiplus::Ok);
        EXPECT_EQ(path.GetPointCount(), 4);  // a plain rectangle
        EXPECT_TRUE(path.IsVisible(10.3f, 10.3f));
    }
    {
        Gdiplus::GraphicsPath path;
        AddRoundedRectPath(path, 10, 10, 40, 20, 4);
        EXPECT_GT(path.GetPointCount(), 4);
        // With radius 4 the corner arc is centred at (14, 14). This point is about 5.2 away from
        // it and so lies outside.
        EXPECT_FALSE(path.IsVisible(10.3f, 10.3f));  // the corner is cut
        EXPECT_TRUE(path.IsVisible(12.0f, 20.0f));
        Gdiplus::RectF bounds;
        path.GetBounds(&bounds);
        EXPECT_NEAR(bounds.X, 10, 0.01);
        EXPECT_NEAR(bounds.Width, 40, 0.01);
        EXPECT_NEAR(bounds.Height, 20, 0.01);
    }
    {
        // A radius over half the shorter side gives fully round ends: at the end's middle the
        // figure reaches the edge, a quarter of the height away from it no longer does.
        Gdiplus::GraphicsPath path;
        // The radius is limited to 10, half the height. The left end is then centred at (20, 20):
        // (10.5, 20) is 9.5 away and inside, (10.5, 14) about 11.2 away and outside.
        AddRoundedRectPath(path, 10, 10, 40, 20, 50);
        EXPECT_TRUE(path.IsVisible(10.5f, 20.0f));
        EXPECT_FALSE(path.IsVisible(10.5f, 14.0f));
        EXPECT_TRUE(path.IsVisible(30.0f, 10.5f));
        Gdiplus::RectF bounds;
        path.GetBounds(&bounds);
        EXPECT_NEAR(bounds.Width, 40, 0.01);
        EXPECT_NEAR(bounds.Height, 20, 0.01);
    }
}

// Looks up the class id that Bitmap::Save needs, by comparing MIME types. Returns false and leaves
// clsid alone if the list cannot be read or has no PNG encoder.
bool PngEncoder(CLSID& clsid)
{
    UINT count = 0;
    UINT bytes = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &bytes) != Gdiplus::Ok || bytes == 0) {
        return false;
    }
    // The byte count is larger than the array of structures alone, because the strings they point
    // to are stored in the same block. The buffer must therefore live as long as MimeType is read.
    std::vector<BYTE> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) {
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        if (std::wstring(encoders[i].MimeType) == L"image/png") {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

// Every glyph in a row per palette (dark above, light below), each cell twice the glyph's size,
// with the accent-coloured glyph beneath the text-coloured one.
TEST_F(GlyphsTest, PictureOfAllGlyphsInBothPalettes)
{
    CLSID png;
    ASSERT_TRUE(PngEncoder(png));
    for (int dpi : {96, 144}) {
        // At 144 dpi the glyph is 24 pixels and its cell 48.
        const float size = 16.0f * dpi / 96.0f;
        const int cell = static_cast<int>(size * 2);
        const int width = cell * kGlyphCount;
        // Two bands, one per palette, of two rows each. At 144 dpi the picture is 192 pixels high
        // and the light band starts at 96.
        const int height = cell * 4;
        Canvas canvas(width, height);
        Gdiplus::Graphics& g = canvas.Graphics();
        int band = 0;
        for (bool dark : {true, false}) {
            UiPalette palette = BuildUiPalette(dark, DefaultAccentPalette());
            Gdiplus::SolidBrush back(Gdiplus::Color(255, GetRValue(palette.windowBack), GetGValue(palette.windowBack),
                                                    GetBValue(palette.windowBack)));
            // The band gets an opaque background first, so the glyphs blend with the palette's own
            // window colour.
            g.FillRectangle(&back, 0, band * 2 * cell, width, 2 * cell);
            for (int code = 1; code <= kGlyphCount; ++code) {
                float cx = (code - 1) * cell + cell / 2.0f;
                DrawGlyph(g, code, cx, band * 2 * cell + cell / 2.0f, size, palette.text, 255);
                // One and a half cells below the top of the band is the middle of its second row.
                DrawGlyph(g, code, cx, band * 2 * cell + cell * 1.5f, size, palette.accent, 255);
            }
            ++band;
        }
        EXPECT_EQ(g.GetLastStatus(), Gdiplus::Ok);
        // Drawing must have reached the bitmap before Save reads it.
        g.Flush(Gdiplus::FlushIntentionSync);
        std::wstring path = test::ArtifactsFolder() + L"glyphs-" + std::to_wstring(dpi) + L".png";
        EXPECT_EQ(canvas.Bitmap().Save(path.c_str(), &png, nullptr), Gdiplus::Ok) << "dpi " << dpi;
        EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

}  // namespace
}  // namespace lorva
