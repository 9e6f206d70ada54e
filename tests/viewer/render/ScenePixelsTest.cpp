// Both paint paths draw the same scene into a 32-bit memory bitmap that the test reads back: the
// checkerboard under a transparent picture aligned to its corner, and nearest-neighbour scaling.
#include "viewer/render/D2DRenderer.h"
#include "viewer/render/GdiRenderer.h"
#include "viewer/render/RenderDecisions.h"

#include <gtest/gtest.h>

#include "framework/platform/GdiHolders.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace lorva {
namespace {

constexpr int kCanvas = 96;
constexpr COLORREF kBackground = RGB(200, 0, 0);
constexpr COLORREF kCheckerA = RGB(255, 255, 255);
constexpr COLORREF kCheckerB = RGB(0, 0, 255);

// A top-down 32-bit DIB section selected into a memory DC.
class Canvas {
public:
    Canvas(int width, int height, const std::uint32_t* fill = nullptr)
        : width_(width), height_(height)
    {
        bitmap_ = lorva::CreateTopDownDib(nullptr, width, height, &bits_);
        dc_ = CreateCompatibleDC(nullptr);
        old_ = SelectObject(dc_, bitmap_);
        if (fill != nullptr && bits_ != nullptr) {
            std::memcpy(bits_, fill, static_cast<size_t>(width) * height * 4);
        }
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    // A bitmap can be selected into one DC only: let go of it so that the painter can select it.
    void Unselect() { SelectObject(dc_, old_); }
    bool Valid() const { return bits_ != nullptr && dc_ != nullptr; }
    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }
    const std::uint32_t* Bits() const { return static_cast<const std::uint32_t*>(bits_); }
    // 0x00RRGGBB of pixel (x, y).
    std::uint32_t At(int x, int y) const
    {
        GdiFlush();
        return Bits()[y * width_ + x] & 0x00FFFFFFu;
    }

private:
    int width_, height_;
    void* bits_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

std::uint32_t Rgb(COLORREF c) { return OpaqueArgb(c) & 0x00FFFFFFu; }

struct Picture {
    std::vector<std::uint32_t> pixels;
    int width, height;
};

Picture Transparent(int w, int h) { return {std::vector<std::uint32_t>(static_cast<size_t>(w) * h, 0u), w, h}; }
Picture BlackWhite() { return {{0xFF000000u, 0xFFFFFFFFu}, 2, 1}; }

enum class Path { Gdi, Direct2D };

// Paints `picture` at `dest` on a fresh canvas through one path; false when the path could not paint.
// GDI draws it with AlphaBlend as a picture with alpha, or with StretchBlt as an opaque one when
// `withAlpha` is false (AlphaBlend stretches by replacing pixels whatever the stretch mode).
bool Paint(Path path, Canvas& canvas, const Picture& picture, RECT dest, bool checker, bool nearest,
           bool withAlpha = true)
{
    Canvas source(picture.width, picture.height, picture.pixels.data());
    source.Unselect();
    RenderScene scene;
    scene.background = kBackground;
    scene.checkerA = kCheckerA;
    scene.checkerB = kCheckerB;
    scene.showCheckerboard = checker;
    scene.nearestNeighbour = nearest;
    scene.image.bits = reinterpret_cast<const std::uint8_t*>(picture.pixels.data());
    scene.image.width = picture.width;
    scene.image.height = picture.height;
    scene.image.generation = 1;
    scene.destination = dest;
    if (path == Path::Direct2D) {
        D2DRenderer renderer;
        return renderer.RenderToDC(canvas.Dc(), kCanvas, kCanvas, scene);
    }
    GdiRenderResources resources;
    resources.SetColours(GdiColours{kBackground, kBackground, kCheckerA, kCheckerB});
    resources.Ensure(canvas.Dc(), kCanvas, kCanvas);
    GdiScene gdi;
    gdi.scene = scene;
    gdi.dib = source.Bitmap();
    gdi.hasAlpha = withAlpha;
    gdi.stretchMode = nearest ? kStretchColorOnColor : kStretchHalftone;
    RECT client{0, 0, kCanvas, kCanvas};
    PaintSceneGdi(canvas.Dc(), client, resources, gdi);
    GdiFlush();
    return true;
}

class ScenePixels : public ::testing::TestWithParam<Path> {};

TEST_P(ScenePixels, CheckerboardUnderATransparentPictureStartsAtItsCorner)
{
    Canvas canvas(kCanvas, kCanvas);
    ASSERT_TRUE(canvas.Valid());
    RECT dest{10, 7, 10 + 40, 7 + 30};  // cut squares in the last row and column
    ASSERT_TRUE(Paint(GetParam(), canvas, Transparent(40, 30), dest, true, false));
    EXPECT_EQ(canvas.At(5, 5), Rgb(kBackground));
    EXPECT_EQ(canvas.At(10, 7), Rgb(kCheckerA));
    EXPECT_EQ(canvas.At(21, 18), Rgb(kCheckerA));
    EXPECT_EQ(canvas.At(22, 7), Rgb(kCheckerB));
    EXPECT_EQ(canvas.At(10, 19), Rgb(kCheckerB));
    EXPECT_EQ(canvas.At(22, 19), Rgb(kCheckerA));
    EXPECT_EQ(canvas.At(49, 36), Rgb(kCheckerB));  // row 2, column 3: the cut corner square
    EXPECT_EQ(canvas.At(50, 20), Rgb(kBackground));
    EXPECT_EQ(canvas.At(20, 37), Rgb(kBackground));
}

TEST_P(ScenePixels, WithoutTheCheckerboardTheBackgroundShowsThrough)
{
    Canvas canvas(kCanvas, kCanvas);
    ASSERT_TRUE(Paint(GetParam(), canvas, Transparent(40, 30), RECT{10, 7, 50, 37}, false, false));
    EXPECT_EQ(canvas.At(15, 10), Rgb(kBackground));
}

TEST_P(ScenePixels, NearestNeighbourKeepsHardEdgesWhenZoomedIn)
{
    Canvas canvas(kCanvas, kCanvas);
    RECT dest{0, 0, 80, 40};  // 2 × 1 pixels at zoom 40
    ASSERT_TRUE(Paint(GetParam(), canvas, BlackWhite(), dest, false, true));
    for (int x = 0; x < 80; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(canvas.At(x, 20), x < 40 ? 0x000000u : 0xFFFFFFu);
    }
}

// Interpolated scaling of an opaque black-white pair: the row runs from black to white through greys.
// Where the greys lie is the platform's: Direct2D samples at pixel centres, so the middle is grey;
// Wine's HALFTONE stretch samples at pixel corners, so its ramp ends at the middle. The whole row is
// therefore checked on both paths, and the middle only for Direct2D.
TEST_P(ScenePixels, InterpolatedScalingBlendsTheEdge)
{
    Canvas canvas(kCanvas, kCanvas);
    ASSERT_TRUE(Paint(GetParam(), canvas, BlackWhite(), RECT{0, 0, 80, 40}, false, false, false));
    std::vector<std::uint32_t> row;
    for (int x = 0; x < 80; ++x) {
        row.push_back(canvas.At(x, 20) & 0xFF);
    }
    EXPECT_EQ(row.front(), 0u);
    EXPECT_EQ(row.back(), 255u);
    EXPECT_TRUE(std::is_sorted(row.begin(), row.end()));
    EXPECT_TRUE(std::any_of(row.begin(), row.end(), [](std::uint32_t v) { return v > 0 && v < 255; }));
    if (GetParam() == Path::Direct2D) {
        std::uint32_t middle = canvas.At(40, 20) & 0xFF;
        EXPECT_GT(middle, 0u);
        EXPECT_LT(middle, 255u);
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ScenePixels, ::testing::Values(Path::Gdi, Path::Direct2D),
                         [](const auto& info) { return info.param == Path::Gdi ? "Gdi" : "Direct2D"; });

TEST(ScenePixelsDirect2D, APictureDirect2DCannotHoldIsLeftToGdi)
{
    Canvas canvas(kCanvas, kCanvas);
    RenderScene scene;
    scene.image.width = 100000;  // beyond any maximum bitmap size
    scene.image.height = 1;
    std::vector<std::uint32_t> row(1, 0);
    scene.image.bits = reinterpret_cast<const std::uint8_t*>(row.data());
    D2DRenderer renderer;
    EXPECT_FALSE(renderer.RenderToDC(canvas.Dc(), kCanvas, kCanvas, scene));

    scene.image.width = 4;
    scene.image.bits = nullptr;  // a display bitmap without bits
    EXPECT_FALSE(renderer.RenderToDC(canvas.Dc(), kCanvas, kCanvas, scene));
}

TEST(ScenePixelsDirect2D, EmptySizesAreRefused)
{
    Canvas canvas(kCanvas, kCanvas);
    RenderScene scene;
    D2DRenderer renderer;
    EXPECT_FALSE(renderer.RenderToDC(canvas.Dc(), 0, kCanvas, scene));
    EXPECT_FALSE(renderer.RenderToDC(nullptr, kCanvas, kCanvas, scene));
    EXPECT_TRUE(renderer.RenderToDC(canvas.Dc(), kCanvas, kCanvas, scene));
    EXPECT_EQ(canvas.At(3, 3), Rgb(RGB(0, 0, 0)));
}

TEST(GdiRenderResources, BackBufferFollowsTheSizeAndVanishesForAnEmptyOne)
{
    Canvas canvas(8, 8);
    GdiRenderResources resources;
    resources.Ensure(canvas.Dc(), 30, 20);
    ASSERT_NE(resources.BackBuffer(), nullptr);
    EXPECT_EQ(resources.BackBufferWidth(), 30);
    HDC first = resources.BackBuffer();
    resources.Ensure(canvas.Dc(), 30, 20);
    EXPECT_EQ(resources.BackBuffer(), first);
    resources.Ensure(canvas.Dc(), 0, 0);
    EXPECT_EQ(resources.BackBuffer(), nullptr);
    EXPECT_NE(resources.BackgroundBrush(), nullptr);
    EXPECT_NE(resources.SelectionPen(), nullptr);
}

}  // namespace
}  // namespace lorva
