// The canvas's geometry rules as tables: conversions, selection edges and drags, drawing constraints,
// the Magnifier's view, sizes, the session's fit at 96 and 144 dpi, the loupe and the size label.
#include <gtest/gtest.h>

#include "screentools/annotation/AnnotationShape.h"
#include "screentools/annotation/CanvasRules.h"

using namespace annotation;

namespace {

// Checks the canvas's geometry functions with fixed inputs and exact pixel results. The functions
// get plain points, rectangles and numbers, so the tests need no window. Same() compares two
// rectangles edge by edge, and RectIs() wraps it so that a failure prints the rectangle that came
// out. The cases sit mainly at limits: one pixel inside or outside a tolerance, a drag past a
// border, or the last size that fits. Rectangles leave out their right and bottom edges, so a
// selection up to 200 has 199 as its last pixel.
bool Same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const RECT& actual, long l, long t, long r, long b)
{
    if (Same(actual, RECT{l, t, r, b})) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
                                         << actual.bottom << ")";
}

}  // namespace

TEST(CanvasRulesTest, ConversionsTruncateTowardZeroAndRoundRectanglesOutward)
{
    // The mapping is an origin and a scale: client = origin + image x scale. Going back divides by
    // the scale, so one client pixel spans two image pixels here.
    const ImageMapping half{20, 120, 0.5};
    struct Case {
        POINT client;
        POINT image;
    };
    // One pixel before the origin gives (19 - 20) / 0.5 = -2, so points outside the picture keep
    // negative coordinates and are not clamped.
    const Case cases[] = {{{20, 120}, {0, 0}}, {{21, 121}, {2, 2}}, {{19, 119}, {-2, -2}}, {{18, 120}, {-4, 0}}};
    for (const Case& c : cases) {
        const POINT p = ClientToImage(c.client, half);
        EXPECT_EQ(p.x, c.image.x);
        EXPECT_EQ(p.y, c.image.y);
    }
    const ImageMapping third{10, 0, 1.0 / 3.0};
    const POINT truncated = ClientToImage(POINT{9, 0}, third);  // -3: truncation toward zero
    EXPECT_EQ(truncated.x, -3);
    // The edges fall at 20.5 and 22.5. The near one is rounded down to 20 and the far one up to
    // 23, so the client rectangle covers every pixel the image part touches.
    EXPECT_TRUE(RectIs(ImageRectToClient(RECT{1, 1, 5, 5}, ImageMapping{20, 120, 0.5}), 20, 120, 23, 123));
    EXPECT_TRUE(RectIs(ImageRectToClient(RECT{0, 0, 10, 10}, ImageMapping{0, 0, 1.0}), 0, 0, 10, 10));
    // A single point is not rounded outward: 20 + 2.5 becomes 22, where the far edge of a
    // rectangle becomes 23.
    const POINT origin = ImageToClient(POINT{5, 5}, ImageMapping{20, 120, 0.5});
    EXPECT_EQ(origin.x, 22);
    EXPECT_EQ(origin.y, 122);
}

TEST(CanvasRulesTest, EdgeFlags)
{
    const RECT s = {100, 100, 200, 150};
    struct Case {
        POINT p;
        int32_t tolerance;
        int32_t flags;
    };
    // -1 means the point misses the selection, and 0 means it is inside but near no edge. The
    // tolerance works on both sides of an edge and includes its limit: x = 94 is six pixels out
    // and hits, while 93 is seven out and misses.
    const Case cases[] = {
        {{100, 100}, 6, kEdgeLeft | kEdgeTop}, {{200, 150}, 6, kEdgeRight | kEdgeBottom},
        {{94, 125}, 6, kEdgeLeft},             {{93, 125}, 6, -1},
        {{150, 125}, 6, 0},                    {{206, 156}, 6, kEdgeRight | kEdgeBottom},
        {{150, 153}, 3, kEdgeBottom},          {{150, 154}, 3, -1},
        {{103, 147}, 3, kEdgeLeft | kEdgeBottom},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SelectionEdgeFlags(c.p, s, c.tolerance), c.flags) << c.p.x << "," << c.p.y;
    }
    // A narrow selection: the left edge wins over the right one.
    EXPECT_EQ(SelectionEdgeFlags(POINT{102, 120}, RECT{100, 100, 104, 150}, 6), kEdgeLeft);
}

TEST(CanvasRulesTest, DraggingEdgesStopsOnePixelBeforeTheOppositeEdge)
{
    const RECT s = {100, 100, 200, 150};
    const POINT anchor = {100, 100};
    // The pointer is far past the right edge at 200, so the left edge stops at 199 and the
    // selection keeps a width of one pixel.
    EXPECT_TRUE(RectIs(DragSelection(s, kEdgeLeft, anchor, POINT{300, 120}, 1000, 1000), 199, 100, 200, 150));
    EXPECT_TRUE(RectIs(DragSelection(s, kEdgeRight, anchor, POINT{0, 120}, 1000, 1000), 100, 100, 101, 150));
    // In a corner drag each edge takes its own coordinate of the pointer: the top goes to 40 and
    // the right to 250.
    EXPECT_TRUE(RectIs(DragSelection(s, kEdgeTop | kEdgeRight, anchor, POINT{250, 40}, 1000, 1000), 100, 40, 250, 150));
    EXPECT_TRUE(RectIs(DragSelection(s, kEdgeBottom, anchor, POINT{0, 0}, 1000, 1000), 100, 100, 200, 101));
}

TEST(CanvasRulesTest, MovingTheSelectionStopsAtThePictureBorders)
{
    const RECT s = {100, 100, 200, 150};
    const POINT anchor = {150, 125};
    // The pointer moved by (-150, -125), which would put the corner at (-50, -25). The selection
    // stops at (0, 0) and keeps its size of 100 x 50 instead of being cut off.
    EXPECT_TRUE(RectIs(DragSelection(s, kEdgeMove, anchor, POINT{0, 0}, 400, 300), 0, 0, 100, 50));
    EXPECT_TRUE(RectIs(DragSelection(s, kEdgeMove, anchor, POINT{400, 300}, 400, 300), 300, 250, 400, 300));
    EXPECT_TRUE(RectIs(DragSelection(s, kEdgeMove, anchor, POINT{160, 120}, 400, 300), 110, 95, 210, 145));
    // Flags of 0 draw a new selection between the anchor and the pointer. The old one has no
    // influence, and the corners are put in order when the pointer is up and to the left of the
    // anchor.
    EXPECT_TRUE(RectIs(DragSelection(s, 0, POINT{50, 60}, POINT{10, 20}, 400, 300), 10, 20, 50, 60));
}

TEST(CanvasRulesTest, DrawingEndsInsideTheSelectionAndShiftMakesSquares)
{
    const RECT s = {0, 0, 200, 100};
    struct Case {
        int32_t tool;
        POINT anchor;
        POINT pointer;
        bool shift;
        POINT end;
    };
    // With Shift the longer side sets the square: (10, 10) to (40, 20) is 30 wide, so the end
    // moves to (40, 40). From (190, 10) only nine pixels remain to the right, so the square
    // shrinks to nine and ends at (199, 19). Lines and pen strokes ignore Shift. The Magnifier may
    // reach 100 across and 50 down in this selection, so Shift cuts it to 50 both ways.
    const Case cases[] = {
        {kToolRectangle, {10, 10}, {300, 50}, false, {199, 50}},
        {kToolRectangle, {10, 10}, {-5, -5}, false, {0, 0}},
        {kToolRectangle, {10, 10}, {40, 20}, true, {40, 40}},
        // Near the right edge the square is as large as the room toward it.
        {kToolRectangle, {190, 10}, {199, 80}, true, {199, 19}},
        {kToolRectangle, {100, 50}, {60, 40}, true, {60, 10}},
        {kToolEllipse, {20, 20}, {30, 60}, true, {60, 60}},
        {kToolLine, {20, 20}, {30, 60}, true, {30, 60}},
        {kToolPen, {20, 20}, {300, 300}, true, {199, 99}},
        // The Magnifier's source stays within half the selection of its anchor.
        {kToolMagnifier, {10, 10}, {190, 90}, false, {110, 60}},
        {kToolMagnifier, {10, 10}, {190, 90}, true, {60, 60}},
    };
    for (const Case& c : cases) {
        const POINT end = ConstrainDrawEnd(c.tool, c.anchor, c.pointer, s, c.shift);
        EXPECT_EQ(end.x, c.end.x) << c.tool << " " << c.pointer.x;
        EXPECT_EQ(end.y, c.end.y) << c.tool << " " << c.pointer.y;
    }
}

TEST(CanvasRulesTest, MagnifierViewPlacement)
{
    const RECT s = {0, 0, 400, 300};
    RECT view;
    // A source of two pixels in either direction is too small for a view. The 3 x 3 one below is
    // the smallest accepted.
    EXPECT_FALSE(PlaceMagnifierView(RECT{10, 10, 12, 40}, s, view));
    EXPECT_FALSE(PlaceMagnifierView(RECT{10, 10, 40, 12}, s, view));
    ASSERT_TRUE(PlaceMagnifierView(RECT{10, 10, 13, 13}, s, view));
    // The view is twice the source's size and starts 12 pixels to its right: 13 + 12 = 25, with a
    // side of 6.
    EXPECT_TRUE(RectIs(view, 25, 10, 31, 16));
    // Right of the source.
    ASSERT_TRUE(PlaceMagnifierView(RECT{20, 20, 60, 50}, s, view));
    EXPECT_TRUE(RectIs(view, 72, 20, 152, 80));
    // Near the selection's right edge the view goes to the left.
    ASSERT_TRUE(PlaceMagnifierView(RECT{300, 20, 340, 50}, s, view));
    EXPECT_TRUE(RectIs(view, 208, 20, 288, 80));
    // No room on either side: below the source, kept inside the selection.
    ASSERT_TRUE(PlaceMagnifierView(RECT{100, 250, 250, 290}, RECT{0, 0, 400, 300}, view));
    // The view is 300 x 80 and fits neither right of the source (250 + 12 + 300) nor left of it.
    // Below it would start at 302, so it is pushed up to 300 - 80 = 220 and overlaps the source.
    EXPECT_TRUE(RectIs(view, 100, 220, 400, 300));
}

TEST(CanvasRulesTest, SizesPresetsAndWidthSteps)
{
    EXPECT_EQ(ToolSizeRange(kToolText).minimum, 6);
    EXPECT_EQ(ToolSizeRange(kToolNumber).maximum, 144);
    EXPECT_EQ(ToolSizeRange(kToolMarker).minimum, 4);
    EXPECT_EQ(ToolSizeRange(kToolMarker).maximum, 48);
    EXPECT_EQ(ToolSizeRange(kToolPen).maximum, 12);
    EXPECT_EQ(ToolSizeRange(kToolSelect).minimum, 1);
    // Text and Number share their presets. The middle values 22 and 3 equal the text size and line
    // width of a newly made shape.
    const int32_t text[3] = {16, 22, 32};
    const int32_t marker[3] = {8, 16, 28};
    const int32_t other[3] = {1, 3, 7};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ToolSizePreset(kToolText, i), text[i]);
        EXPECT_EQ(ToolSizePreset(kToolNumber, i), text[i]);
        EXPECT_EQ(ToolSizePreset(kToolMarker, i), marker[i]);
        EXPECT_EQ(ToolSizePreset(kToolRectangle, i), other[i]);
    }
    int32_t width = 1;
    // Each result goes into the next call. The width grows by 2 and returns to 1 once it would
    // pass 10, so starting from 1 the cycle is 1, 3, 5, 7, 9.
    for (int32_t expected : {3, 5, 7, 9, 1, 3}) {
        width = NextWidthStep(width);
        EXPECT_EQ(width, expected);
    }
    EXPECT_EQ(NextWidthStep(10), 1);
    // An even width keeps its own series up to 10 before it joins the odd one at 1.
    EXPECT_EQ(NextWidthStep(8), 10);
}

TEST(CanvasRulesTest, NumberCursorSlots)
{
    // There are ten slots: the number minus one, held between 0 and 9. Zero and negative numbers
    // share the first slot, and everything from 10 upwards shares the last.
    const int cases[][2] = {{-5, 0}, {0, 0}, {1, 0}, {3, 2}, {9, 8}, {10, 9}, {11, 9}, {2147483647, 9}};
    for (const auto& c : cases) {
        EXPECT_EQ(NumberCursorSlot(c[0]), c[1]) << c[0];
    }
}

TEST(CanvasRulesTest, ImageSessionFitAt96And144Dpi)
{
    struct Case {
        uint32_t dpi;
        int32_t imageWidth, imageHeight;
        double scale;
        int32_t x, y;
    };
    // For 400 x 300 at 96 dpi the origin is (1280 - 400) / 2 = 440 and (800 - 300 - 112) / 2 =
    // 194; at 144 dpi the band grows to 168 and y becomes 166. The margin is 32 at 96 dpi, so 2432
    // pixels go into 1216 at a scale of 0.5.
    const Case cases[] = {
        // Small pictures are not enlarged: centred above the toolbar's band of 112 DIP.
        {96, 400, 300, 1.0, 440, 194},
        {144, 400, 300, 1.0, 440, 166},
        // Large ones fit into (1280 - 2m) x (800 - 2m - b).
        {96, 2432, 1200, 0.5, 32, 44},
        {144, 3000, 1000, (1280.0 - 96) / 3000, 0, 0},
    };
    for (const Case& c : cases) {
        const ImageMapping fit = FitImageSession(1280, 800, c.imageWidth, c.imageHeight, c.dpi);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale) << c.dpi << " " << c.imageWidth;
        // The shown size is cut to whole pixels before centring, and the origin has to be worked
        // out from that same size.
        const int32_t shownWidth = static_cast<int32_t>(c.imageWidth * fit.scale);
        const int32_t shownHeight = static_cast<int32_t>(c.imageHeight * fit.scale);
        EXPECT_EQ(fit.originX, (1280 - shownWidth) / 2);
        EXPECT_EQ(fit.originY, (800 - shownHeight - ScaleDip(112, c.dpi)) / 2);
        // The last row has a fractional scale and zeros for x and y, so the formulas above check
        // its origin and the literal values are skipped.
        if (c.scale == 1.0 || c.dpi == 96) {
            EXPECT_EQ(fit.originX, c.x);
            EXPECT_EQ(fit.originY, c.y);
        }
    }
}

TEST(CanvasRulesTest, LoupeTakesTheFirstFreePlace)
{
    // An empty rectangle stands for a hidden toolbar and must not block a place.
    const RECT toolbar = {0, 0, 0, 0};
    // The loupe is 156 x 184 and goes 20 to the right of the pointer and 24 below it. In the
    // corner case below, 1270 + 20 is too far right, so it is held at 1280 - 156 = 1124.
    EXPECT_TRUE(RectIs(PlaceLoupe(POINT{100, 100}, 1280, 800, {toolbar}), 120, 124, 276, 308));
    // Near the right and bottom edges the candidates are clamped into the client area.
    EXPECT_TRUE(RectIs(PlaceLoupe(POINT{1270, 790}, 1280, 800, {}), 1124, 616, 1280, 800));
    // The four places around the pointer overlap the obstacle: the top right corner.
    const RECT obstacle = {110, 110, 400, 400};
    // The corner place keeps a margin of 16 from the top and the right: 1280 - 16 - 156 = 1108.
    EXPECT_TRUE(RectIs(PlaceLoupe(POINT{300, 300}, 1280, 800, {obstacle}), 1108, 16, 1264, 200));
    // Everything blocked: the first.
    const RECT all = {0, 0, 1280, 800};
    // A loupe over the toolbar is better than none, so the function still returns a place when all
    // of them are taken.
    EXPECT_TRUE(RectIs(PlaceLoupe(POINT{100, 100}, 1280, 800, {all}), 120, 124, 276, 308));
}

TEST(CanvasRulesTest, SizeLabelAboveTheFrameOrInsideItsTopEdge)
{
    // The text width of 60 gets 10 pixels of padding, and the label is 22 high, ending 3 above the
    // frame.
    EXPECT_TRUE(RectIs(SizeLabelRect(RECT{100, 100, 300, 200}, 60, 1280, 96), 100, 75, 170, 97));
    // Above a frame at 10 the label would start at -15, so it moves inside, 6 below the top edge.
    EXPECT_TRUE(RectIs(SizeLabelRect(RECT{100, 10, 300, 200}, 60, 1280, 96), 100, 16, 170, 38));
    // The label is 210 wide but starts at 1150 and is cut at the window's right edge, so part of
    // its width is given up.
    EXPECT_TRUE(RectIs(SizeLabelRect(RECT{1250, 100, 1280, 200}, 200, 1280, 96), 1150, 75, 1280, 97));
    EXPECT_TRUE(RectIs(SizeLabelRect(RECT{-50, 100, 300, 200}, 60, 1280, 96), 0, 75, 70, 97));
    // Padding and height grow with the dpi to 15 and 33. The text width stays 60, so the caller
    // must measure it in pixels at the right dpi.
    EXPECT_TRUE(RectIs(SizeLabelRect(RECT{100, 100, 300, 200}, 60, 1280, 144), 100, 62, 175, 95));
}

TEST(CanvasRulesTest, ArrowKeysMoveTheSelectionOrItsFarEdgesInsideThePicture)
{
    struct Case {
        UINT key;
        bool shift;
        RECT before;
        // Tells whether the key changed the selection; a refused key must also leave the rectangle
        // as it was.
        bool applied;
        RECT after;
    };
    // The picture is 100 x 50. Without Shift the whole selection moves and is refused at a border
    // rather than shrunk. With Shift the right or bottom edge moves, refused when it would leave
    // the picture or make the selection empty, as for the one pixel wide row.
    const Case cases[] = {
        {VK_LEFT, false, {10, 10, 20, 20}, true, {9, 10, 19, 20}},
        {VK_DOWN, false, {10, 10, 20, 20}, true, {10, 11, 20, 21}},
        {VK_RIGHT, true, {10, 10, 20, 20}, true, {10, 10, 21, 20}},
        {VK_UP, true, {10, 10, 20, 20}, true, {10, 10, 20, 19}},
        {VK_LEFT, false, {0, 0, 20, 20}, false, {0, 0, 20, 20}},
        {VK_RIGHT, false, {0, 0, 100, 50}, false, {0, 0, 100, 50}},
        {VK_RIGHT, true, {0, 0, 100, 50}, false, {0, 0, 100, 50}},
        {VK_LEFT, true, {10, 10, 11, 20}, false, {10, 10, 11, 20}},
        {VK_HOME, false, {10, 10, 20, 20}, false, {10, 10, 20, 20}},
    };
    for (const Case& c : cases) {
        // The function changes the rectangle in place, so it works on a copy and the table row
        // stays as it is.
        RECT selection = c.before;
        EXPECT_EQ(ApplyArrowKey(selection, c.key, c.shift, 100, 50), c.applied) << c.key;
        EXPECT_TRUE(Same(selection, c.after)) << c.key;
    }
}
