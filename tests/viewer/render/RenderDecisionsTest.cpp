/*
 * Checks the decisions made before painting: scaling mode, Direct2D or GDI, checkerboard colour
 * and whether overlays are requested. The tests pass plain values and compare the answers, so they
 * need no window, device or bitmap. They share no state and can run in any order.
 */
#include "viewer/render/RenderDecisions.h"

#include <gtest/gtest.h>

namespace lorva {
namespace {

TEST(RenderDecisions, NearestNeighbourOnlyWhenZoomedInWithoutHighestQuality)
{
    struct Case { bool highestQuality; double zoom; bool noInterp; bool nearest; };
    const Case cases[] = {
        {false, 1.0, true, true},   {false, 4.0, true, true},   {false, 0.5, true, false},
        {false, 0.999, true, false}, {false, 2.0, false, false}, {true, 2.0, true, false},
    };
    // One row drives both paths, so the Direct2D filter and the GDI stretch mode cannot drift
    // apart. Zoom 1.0 counts as zoomed in and 0.999 does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(UseNearestNeighbour(c.highestQuality, c.zoom, c.noInterp), c.nearest);
        EXPECT_EQ(GdiStretchMode(c.highestQuality, c.zoom, c.noInterp),
                  c.nearest ? kStretchColorOnColor : kStretchHalftone);
    }
}

TEST(RenderDecisions, Direct2DIsTriedOnlyWithAccelerationAndAnArea)
{
    EXPECT_TRUE(TryDirect2D(true, 1, 1));
    EXPECT_FALSE(TryDirect2D(false, 800, 600));
    EXPECT_FALSE(TryDirect2D(true, 0, 600));
    EXPECT_FALSE(TryDirect2D(true, 800, 0));
}

TEST(RenderDecisions, PicturesDirect2DCannotHoldGoToGdi)
{
    // The maximum is inclusive on both axes: 16384 passes, 16385 fails.
    EXPECT_TRUE(FitsDirect2DBitmap(16384, 16384, 16384, true));
    EXPECT_FALSE(FitsDirect2DBitmap(16385, 10, 16384, true));
    EXPECT_FALSE(FitsDirect2DBitmap(10, 16385, 16384, true));
    EXPECT_FALSE(FitsDirect2DBitmap(10, 10, 16384, false));  // a display bitmap without bits
    EXPECT_FALSE(FitsDirect2DBitmap(0, 10, 16384, true));
}

TEST(RenderDecisions, CheckerBitmapHasTwelvePixelSquaresStartingWithA)
{
    const COLORREF a = RGB(0x11, 0x22, 0x33), b = RGB(0xAA, 0xBB, 0xCC);
    // The expected colour follows the parity of x / 12 + y / 12: (23, 23) gives 1 + 1, even, so A
    // again. COLORREF keeps red in its low byte, so red and blue change places in the opaque ARGB
    // result.
    EXPECT_EQ(CheckerBitmapPixel(0, 0, a, b), 0xFF112233u);
    EXPECT_EQ(CheckerBitmapPixel(11, 11, a, b), 0xFF112233u);
    EXPECT_EQ(CheckerBitmapPixel(12, 0, a, b), 0xFFAABBCCu);
    EXPECT_EQ(CheckerBitmapPixel(0, 12, a, b), 0xFFAABBCCu);
    EXPECT_EQ(CheckerBitmapPixel(23, 23, a, b), 0xFF112233u);
}

TEST(RenderDecisions, OverlaysAreRequestedOnlyWhenSomethingIsDrawn)
{
    OverlayNeeds plain;
    plain.hasImage = true;
    plain.listCount = 5;
    EXPECT_FALSE(OverlaysNeeded(plain));

    OverlayNeeds empty;
    EXPECT_TRUE(OverlaysNeeded(empty));

    // Starting again from plain leaves one flag responsible for each result. The zones need more
    // than one list entry, the filmstrip at least one.
    OverlayNeeds n = plain;
    n.navigationZoneHovered = true;
    EXPECT_TRUE(OverlaysNeeded(n));
    n.listCount = 1;
    EXPECT_FALSE(OverlaysNeeded(n));  // nothing to step to

    n = plain;
    n.filmstripShown = true;
    EXPECT_TRUE(OverlaysNeeded(n));
    n.listCount = 0;
    EXPECT_FALSE(OverlaysNeeded(n));

    n = plain;
    n.multiFrame = true;
    EXPECT_TRUE(OverlaysNeeded(n));
    n.cropMode = true;  // crop mode draws its own overlay
    EXPECT_TRUE(OverlaysNeeded(n));

    n = plain;
    n.toastShown = true;
    EXPECT_TRUE(OverlaysNeeded(n));
}

}  // namespace
}  // namespace lorva
