// Shapes drawn into memory bitmaps and read back by pixel values: the mosaic's block means, the
// marker's ceiling of 85/255, the spotlights' union and feather, the arrow's head, the badges' shapes,
// the magnifier without a source. Texts and badges are checked as geometry (the test system draws
// other fonts than Windows has).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestPixels.h"
#include "screentools/annotation/ShapeRenderer.h"

using namespace annotation;
using annotation::test::Bgra;
using annotation::test::PixelBuffer;

namespace {

// Sets only kind and box. Colour, width and the other fields keep the defaults of AnnotationShape,
// and several tests below rely on these, such as the red that IsRed looks for.
AnnotationShape Shape(uint32_t kind, ShapeBox box)
{
    AnnotationShape shape;
    shape.kind = kind;
    shape.box = box;
    return shape;
}

// Each channel follows a different mix of x and y, so swapped axes or channels give wrong values.
// On the 30 x 20 bitmap the largest results are 232, 190 and 144, so nothing wraps.
Bgra Pattern(int x, int y)
{
    return Bgra{static_cast<uint8_t>(x * 8), static_cast<uint8_t>(y * 10), static_cast<uint8_t>((x + y) * 3), 255};
}

// Loose limits, to accept the default red of 255, 60, 60 without demanding exact bytes.
bool IsRed(const Bgra& p) { return p.r > 200 && p.g < 120 && p.b < 120; }
bool IsWhite(const Bgra& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

}  // namespace

TEST(ShapeRendererTest, MosaicFillsEachBlockWithItsMeanAndStopsAtThePictureEdge)
{
    // The mosaic has to give the same result when it reads from the bitmap it is drawing on and
    // when it reads from a separate one. In the first case a block must be averaged before it is
    // overwritten.
    for (bool sourceIsTarget : {true, false}) {
        PixelBuffer target(30, 20);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                target.Set(x, y, Pattern(x, y));
            }
        }
        // A source of its own must not be selected into any DC.
        lorva::DibSection separate(30, 20);
        // The separate source gets the same pattern, so one set of expected means serves both
        // rounds.
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                const Bgra p = Pattern(x, y);
                uint8_t* q = separate.Row(y) + static_cast<size_t>(x) * 4;
                q[0] = p.b;
                q[1] = p.g;
                q[2] = p.r;
                q[3] = 255;
            }
        }
        // From (10, 2) past the right and bottom edges: columns 10..22 and a narrow 22..30, rows 2..14
        // and 14..20.
        const std::vector<AnnotationShape> shapes = {Shape(kToolMosaic, {40, 30, 10, 2})};
        ASSERT_TRUE(RenderShapes(target.Dc(), shapes, sourceIsTarget ? target.Bitmap() : separate.Get()));
        // Blocks of 12 start at the box's top left corner, not at the picture's. The cut-off ones
        // are averaged over the pixels they really have: 8 * 6 = 48 in the bottom right block
        // against 144 in a full one.
        const int columns[][2] = {{10, 22}, {22, 30}};
        const int rows[][2] = {{2, 14}, {14, 20}};
        for (const auto& column : columns) {
            for (const auto& row : rows) {
                unsigned sum[3] = {0, 0, 0};
                unsigned n = 0;
                for (int y = row[0]; y < row[1]; ++y) {
                    for (int x = column[0]; x < column[1]; ++x, ++n) {
                        const Bgra p = Pattern(x, y);
                        sum[0] += p.b;
                        sum[1] += p.g;
                        sum[2] += p.r;
                    }
                }
                for (int y = row[0]; y < row[1]; ++y) {
                    for (int x = column[0]; x < column[1]; ++x) {
                        const Bgra p = target.At(x, y);
                        // Means are rounded to the nearest value by adding half the count before
                        // dividing. The first block averages x = 15.5 and y = 7.5, which gives
                        // blue 124, green 75 and red 69.
                        ASSERT_EQ(p.b, (sum[0] + n / 2) / n) << x << "," << y;
                        ASSERT_EQ(p.g, (sum[1] + n / 2) / n) << x << "," << y;
                        ASSERT_EQ(p.r, (sum[2] + n / 2) / n) << x << "," << y;
                    }
                }
            }
        }
        // Outside the box nothing changed.
        EXPECT_EQ(target.At(9, 10).b, Pattern(9, 10).b);
        EXPECT_EQ(target.At(15, 1).g, Pattern(15, 1).g);
    }
}

TEST(ShapeRendererTest, MosaicWithoutASourceTakesEachBlocksCorner)
{
    PixelBuffer target(24, 12);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 24; ++x) {
            target.Set(x, y, Pattern(x, y));
        }
    }
    ASSERT_TRUE(RenderShapes(target.Dc(), {Shape(kToolMosaic, {0, 0, 24, 12})}, nullptr));
    // Columns 11 and 12 lie on either side of the block border, and row 11 is as far as possible
    // from the sampled corner. A mean would give blue 44 in the first block, where the corner
    // gives 0.
    for (int x : {0, 11, 12, 23}) {
        const Bgra corner = Pattern(x < 12 ? 0 : 12, 0);
        EXPECT_EQ(target.At(x, 11).b, corner.b) << x;
        EXPECT_EQ(target.At(x, 11).r, corner.r) << x;
    }
}

TEST(ShapeRendererTest, AMarkerCrossingItselfStaysAt85)
{
    PixelBuffer target(64, 64);
    target.Fill(0, 0, 0);
    AnnotationShape marker = Shape(kToolMarker, {10, 10, 10, 50});
    marker.color = RGB(255, 255, 255);
    marker.width = 8;
    // Two diagonals cross at (30, 30), joined by the vertical at x = 50. The repeated last point
    // adds a segment of zero length, which must not make the stroke darker or fail.
    marker.points = {{10, 10}, {50, 50}, {50, 10}, {10, 50}, {10, 50}};
    ASSERT_TRUE(RenderShapes(target.Dc(), {marker}, nullptr));
    int highest = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            highest = std::max<int>(highest, target.At(x, y).g);
        }
    }
    // Over black a white stroke shows its own opacity.
    EXPECT_EQ(highest, 85);
    // Blending segment by segment would give about 85 + 170 / 3 = 142 here, so the stroke has to
    // be composed as one shape before it is laid over the picture.
    EXPECT_EQ(target.At(30, 30).g, 85);  // where the stroke crosses itself
    EXPECT_EQ(target.At(50, 30).g, 85);
    EXPECT_EQ(target.At(30, 20).g, 0);   // inside the loops
    // Antialiased edges: partial opacity beside a slanted part of the stroke.
    const int edge = target.At(19, 13).g;
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 85);
}

TEST(ShapeRendererTest, SpotlightsClearTheirUnionAndDimTheRest)
{
    PixelBuffer target(100, 100);
    target.Fill(255, 255, 255);
    // The second box is given from its far corner and overlaps the first in 30..50. All spotlights
    // need to be handled in one pass: drawn one at a time, each would dim the window cleared by
    // the other.
    const std::vector<AnnotationShape> shapes = {Shape(kToolSpotlight, {10, 10, 50, 50}),
                                                 Shape(kToolSpotlight, {70, 70, 30, 30})};
    ASSERT_TRUE(RenderShapes(target.Dc(), shapes, target.Bitmap()));
    // (40, 40) lies in the overlap, while (10, 10) and (69, 69) are the outermost clear pixels,
    // since right and bottom are exclusive.
    for (POINT clear : {POINT{20, 20}, POINT{40, 40}, POINT{60, 60}, POINT{10, 10}, POINT{69, 69}}) {
        EXPECT_TRUE(IsWhite(target.At(clear.x, clear.y))) << clear.x << "," << clear.y;
    }
    // (15, 60) and (60, 15) lie inside the rectangle around both windows but in neither of them,
    // and (50, 20) is the first column past the first window.
    for (POINT dim : {POINT{5, 5}, POINT{80, 80}, POINT{15, 60}, POINT{60, 15}, POINT{50, 20}}) {
        const Bgra p = target.At(dim.x, dim.y);
        EXPECT_EQ(p.r, 115) << dim.x << "," << dim.y;  // 115/255 of the brightness
        EXPECT_EQ(p.b, 115);
    }
}

TEST(ShapeRendererTest, AFeatheredEllipseIsClearUpTo70PercentOfItsRadius)
{
    PixelBuffer target(100, 100);
    target.Fill(255, 255, 255);
    AnnotationShape spotlight = Shape(kToolSpotlight, {0, 0, 100, 100});
    spotlight.spotlightShape = kSpotlightEllipse;
    spotlight.feather = true;
    ASSERT_TRUE(RenderShapes(target.Dc(), {spotlight}, target.Bitmap()));
    EXPECT_TRUE(IsWhite(target.At(50, 50)));
    // Distances are taken at pixel centres: (84.5 - 50) / 50 = 0.69, just inside the clear part.
    EXPECT_TRUE(IsWhite(target.At(84, 50)));  // 69 % of the radius
    const int fading = target.At(95, 50).r;   // 91 %
    EXPECT_GT(fading, 115);
    EXPECT_LT(fading, 255);
    EXPECT_EQ(target.At(2, 2).r, 115);        // outside the ellipse
    // The clearness follows the smooth step from 70 % to the edge.
    EXPECT_DOUBLE_EQ(render_detail::SpotlightClearness(0.69, 0, true, true, 50), 1.0);
    // Halfway between 0.7 and 1.0 the step's parameter is 0.5, and a smooth step passes through
    // exactly 0.5 there.
    EXPECT_NEAR(render_detail::SpotlightClearness(0.85, 0, true, true, 50), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(render_detail::SpotlightClearness(1.0, 0, true, true, 50), 0.0);
    // Without feather a one-pixel antialiased edge.
    EXPECT_NEAR(render_detail::SpotlightClearness(0.99, 0, true, false, 50), 0.5, 1e-9);
}

TEST(ShapeRendererTest, ArrowHeadIs18LongAtWidth3)
{
    PixelBuffer target(150, 100);
    target.Fill(255, 255, 255);
    // The width is left at its default, which the head's length of 18 depends on.
    AnnotationShape arrow = Shape(kToolArrow, {20, 50, 120, 50});
    ASSERT_TRUE(RenderShapes(target.Dc(), {arrow}, nullptr));
    EXPECT_TRUE(IsRed(target.At(60, 50)));
    // The strokes end at (120 - 15, 50 -+ 8): cos 0.5 × 18 and sin 0.5 × 18, truncated.
    EXPECT_TRUE(IsRed(target.At(105, 42)));
    EXPECT_TRUE(IsRed(target.At(105, 58)));
    // These two points lie just beyond the ends of the head's strokes, so a longer or wider head
    // would colour them. The last check does the same past the tip.
    EXPECT_TRUE(IsWhite(target.At(101, 40)));
    EXPECT_TRUE(IsWhite(target.At(101, 60)));
    EXPECT_TRUE(IsWhite(target.At(125, 50)));
}

TEST(ShapeRendererTest, OutlinesAndLinesUseTheShapesPen)
{
    PixelBuffer target(100, 100);
    target.Fill(255, 255, 255);
    // The corners are swapped on purpose: the outline must still land on column 20 and row 20.
    AnnotationShape rectangle = Shape(kToolRectangle, {80, 80, 20, 20});
    rectangle.width = 1;
    AnnotationShape line = Shape(kToolLine, {10, 5, 90, 5});
    line.color = RGB(45, 150, 240);
    // Both shapes go through one call, so the line also shows that its colour replaces the
    // rectangle's.
    ASSERT_TRUE(RenderShapes(target.Dc(), {rectangle, line}, nullptr));
    EXPECT_TRUE(IsRed(target.At(20, 50)));
    EXPECT_TRUE(IsRed(target.At(50, 20)));
    EXPECT_TRUE(IsWhite(target.At(50, 50)));  // hollow
    const Bgra blue = target.At(50, 5);
    EXPECT_EQ(blue.r, 45);
    EXPECT_EQ(blue.b, 240);
}

TEST(ShapeRendererTest, MagnifierWithoutSourceDrawsOnlyItsFrame)
{
    PixelBuffer target(60, 60);
    target.Fill(255, 255, 255);
    AnnotationShape magnifier = Shape(kToolMagnifier, {10, 10, 50, 50});
    magnifier.width = 1;
    // An unset source region is valid and the call succeeds, leaving the inside untouched.
    ASSERT_TRUE(RenderShapes(target.Dc(), {magnifier}, target.Bitmap()));
    EXPECT_TRUE(IsRed(target.At(10, 30)));
    EXPECT_TRUE(IsWhite(target.At(30, 30)));
    // With a source region but no source bitmap nothing can be drawn.
    PixelBuffer other(60, 60);
    other.Fill(255, 255, 255);
    magnifier.sourceBox = RECT{0, 0, 5, 5};
    // The missing bitmap makes the whole call report failure, and not even the magnifier's frame
    // is drawn.
    EXPECT_FALSE(RenderShapes(other.Dc(), {magnifier, Shape(kToolRectangle, {1, 1, 20, 20})}, nullptr));
    EXPECT_TRUE(IsWhite(other.At(10, 30)));
}

TEST(ShapeRendererTest, MagnifierEnlargesItsSource)
{
    PixelBuffer target(80, 80);
    target.Fill(255, 255, 255);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            target.Set(x, y, Bgra{0, 0, 0, 255});
        }
    }
    AnnotationShape magnifier = Shape(kToolMagnifier, {40, 40, 60, 60});
    // A 10 x 10 source in a 20 x 20 box is enlarged twice. The area under the box starts out
    // white, so black inside it can only come from the source corner, which is read from the
    // bitmap being drawn on.
    magnifier.sourceBox = RECT{0, 0, 10, 10};
    magnifier.width = 1;
    ASSERT_TRUE(RenderShapes(target.Dc(), {magnifier}, target.Bitmap()));
    EXPECT_EQ(target.At(50, 50).r, 0);
    EXPECT_EQ(target.At(45, 55).g, 0);
}

TEST(ShapeRendererTest, LongNumbersMakePillsShortOnesCircles)
{
    AnnotationShape one;
    one.kind = kToolNumber;
    one.text = L"1";
    // The copy differs from the first shape in its text alone, and its style changes further down
    // build on one another.
    AnnotationShape ten = one;
    ten.text = L"10";
    const NumberBadgeLayout circle = MeasureShapeBadge(one);
    const NumberBadgeLayout pill = MeasureShapeBadge(ten);
    EXPECT_EQ(circle.width, circle.height);
    EXPECT_GT(pill.width, pill.height);
    EXPECT_EQ(pill.height, circle.height);
    // An even height gives a whole-number radius.
    EXPECT_EQ(circle.height % 2, 0);
    EXPECT_GE(circle.height, 8);
    // The bounds reach 2 beyond the badge's box, so they and not the box tell how far the badge
    // extends.
    EXPECT_EQ(circle.bounds.left, circle.box.left - 2);
    ten.numberStyle = kNumberPlain;
    const NumberBadgeLayout plain = MeasureShapeBadge(ten);
    // In the plain style the longer text makes no pill: the layout stays square even for 10.
    EXPECT_EQ(plain.width, plain.height);
    ten.numberStyle = kNumberOutlinedCircle;
    EXPECT_GE(MeasureShapeBadge(ten).ringWidth, 2.0);
    EXPECT_GT(MeasureShapeBadge(ten).height, pill.height);  // the ring adds to the diameter
}

TEST(ShapeRendererTest, FilledBadgeFillsItsCircleInTheShapesColour)
{
    PixelBuffer target(120, 120);
    target.Fill(255, 255, 255);
    AnnotationShape number;
    number.kind = kToolNumber;
    number.text = L"1";
    number.textSize = 32;
    number.box = {40, 40, 40, 40};
    // The layout gives the test its sample points, because the badge's size depends on the font in
    // use.
    const NumberBadgeLayout badge = MeasureShapeBadge(number);
    ASSERT_TRUE(RenderShapes(target.Dc(), {number}, nullptr));
    const int cy = static_cast<int>(badge.centerY);
    // At the height of the centre the circle reaches its box's left edge, so 3 pixels in lies in
    // the fill, clear of the edge's antialiasing.
    const Bgra inside = target.At(badge.box.left + 3, cy);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 60);
    EXPECT_EQ(inside.b, 60);
    EXPECT_TRUE(IsWhite(target.At(badge.box.left - 3, cy)));
    EXPECT_TRUE(IsWhite(target.At(badge.box.left + 1, badge.box.top + 1)));  // outside the round corner
}

TEST(ShapeRendererTest, BadgesOnAScaledViewAreDrawnAtDeviceSize)
{
    PixelBuffer target(200, 200);
    target.Fill(255, 255, 255);
    // The mode comes first, because the extents are ignored while the DC is in its default MM_TEXT
    // mode. Together they map each logical unit to two pixels.
    SetMapMode(target.Dc(), MM_ANISOTROPIC);
    SetWindowExtEx(target.Dc(), 100, 100, nullptr);
    SetViewportExtEx(target.Dc(), 200, 200, nullptr);
    AnnotationShape number;
    number.kind = kToolNumber;
    number.text = L"1";
    number.box = {30, 30, 30, 30};
    // The layout is in logical units, so positions on the bitmap are twice its values.
    const NumberBadgeLayout badge = MeasureShapeBadge(number);
    ASSERT_TRUE(RenderShapes(target.Dc(), {number}, nullptr));
    const int cy = static_cast<int>(badge.centerY * 2);
    // Just inside the doubled badge's left edge.
    EXPECT_EQ(target.At(static_cast<int>(badge.centerX * 2 - badge.width + 3), cy).g, 60);
    EXPECT_TRUE(IsWhite(target.At(static_cast<int>(badge.centerX * 2 - badge.width - 3), cy)));
}

TEST(ShapeRendererTest, ContrastTextColorByLuminance)
{
    const struct {
        COLORREF color;
        COLORREF text;
    } cases[] = {
        {RGB(255, 60, 60), RGB(0, 0, 0)},       {RGB(45, 150, 240), RGB(0, 0, 0)},
        {RGB(255, 220, 60), RGB(0, 0, 0)},      {RGB(255, 255, 255), RGB(0, 0, 0)},
        {RGB(170, 70, 200), RGB(255, 255, 255)}, {RGB(20, 20, 20), RGB(255, 255, 255)},
        {RGB(75, 180, 90), RGB(0, 0, 0)},
    };
    for (const auto& c : cases) {
        // A failure prints the colour in hex, and a COLORREF holds blue in the high byte, so the
        // digits read blue, green, red.
        EXPECT_EQ(ContrastTextColor(c.color), c.text) << std::hex << c.color;
    }
}

TEST(ShapeRendererTest, InkBoundsOfNothingIsTheTextExtent)
{
    lorva::MemoryDc dc(nullptr);
    AnnotationShape shape;
    lorva::FontHolder font = CreateShapeFont(shape);
    // The order of these locals matters: they are destroyed in reverse, so the selection ends
    // before the font and the DC are released.
    lorva::SelectedObject selected(dc.Get(), font.Get());
    const RECT empty = GlyphInkBounds(dc.Get(), L"");
    EXPECT_EQ(empty.left, 0);
    // Empty text has no ink, yet the rectangle is at least 1 x 1, so callers never get an empty
    // one.
    EXPECT_EQ(empty.right, 1);
    EXPECT_GE(empty.bottom, 1);
    const RECT digits = GlyphInkBounds(dc.Get(), L"12");
    const RECT digit = GlyphInkBounds(dc.Get(), L"1");
    // Widths are only compared with each other, since the exact ink depends on the installed
    // fonts.
    EXPECT_GT(digits.right - digits.left, digit.right - digit.left);
    EXPECT_GT(digit.bottom - digit.top, 0);
    EXPECT_LT(digit.bottom - digit.top, 22 + 4);
}
