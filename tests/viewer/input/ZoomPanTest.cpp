/*
 * Checks the arithmetic that scales and places a picture in a view, using plain rectangles and
 * sizes instead of a window. Tables first pin down the free functions for the fit factor, the
 * centred pan, the destination rectangle, the limits, the step factors and the percentage. The
 * fixture tests then drive a ZoomPanState, whose zoom, pan, autoFit and fill carry over from one
 * call to the next, so the order of calls within a test matters. Picture pixel p appears at pan +
 * p × zoom. Scaled sizes and offsets are cut to whole pixels toward zero, and several expected
 * values differ by one from what rounding or flooring would give.
 */
#include "viewer/input/ZoomPan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using lorva::ImageExtent;
using lorva::ZoomPanState;
using lorva::ZoomSettings;

// Takes edges, not a size: View(0, 40, 1000, 740) is 1000 × 700 with its top at 40.
RECT View(LONG left, LONG top, LONG right, LONG bottom) {
    return RECT{left, top, right, bottom};
}

// The two candidates are view width / picture width and view height / picture height. Containing
// takes the smaller one, caps it at 1 and keeps it at 0.02 or more; covering takes the larger one
// without the cap. A view or picture without a positive width and height gives 1.0, so the callers
// get a usable factor and no division by zero.
TEST(FitZoom, ContainsCoversAndAppliesTheLongImageRule) {
    struct Case {
        RECT view;
        ImageExtent image;
        bool fill;
        int longImageMode;
        double expected;
    };
    const RECT v = View(0, 0, 1000, 700);
    const Case cases[] = {
        {v, {4000, 3000}, false, 0, 700.0 / 3000.0},  // min(0.25, 0.2333)
        {v, {200, 100}, false, 0, 1.0},               // never enlarged
        {v, {200, 100}, true, 0, 7.0},                // fill covers: max(5, 7)
        {v, {4000, 3000}, true, 0, 0.25},
        {v, {800, 4000}, false, 1, 1.0},              // strip: width fitted (1.25), capped at 1
        {v, {2000, 6000}, false, 1, 0.5},             // strip: width fitted
        {v, {800, 4000}, false, 0, 0.175},            // without the rule: whole strip
        {v, {800, 4000}, true, 1, 1.25},              // fill ignores the rule and the cap
        {v, {2000, 5000}, false, 1, 0.5},             // ratio exactly 2.5 counts as long
        {v, {2000, 4998}, false, 1, 700.0 / 4998.0},  // just below 2.5 does not
        {v, {2000, 6000}, false, 2, 700.0 / 6000.0},  // only mode 1 has the rule
        {v, {100000, 100}, false, 0, 0.02},           // never below the minimum
        {v, {100000, 100}, true, 0, 7.0},
        {View(0, 40, 1000, 740), {2000, 1400}, false, 0, 0.5},   // the view may be offset
        {View(100, 0, 100, 700), {200, 100}, false, 0, 1.0},     // no width
        {View(0, 700, 1000, 600), {200, 100}, true, 0, 1.0},     // negative height
        {v, {0, 0}, true, 0, 1.0},                    // no picture
        {v, {100, 0}, false, 0, 1.0},
    };
    // The tolerance absorbs the last-bit differences of quotients such as 700 / 3000. The message
    // names the picture, since the rows share one loop.
    for (const Case& c : cases) {
        EXPECT_NEAR(lorva::ComputeFitZoom(c.view, c.image, c.fill, c.longImageMode), c.expected, 1e-12)
            << c.image.width << "x" << c.image.height << " fill " << c.fill << " mode " << c.longImageMode;
    }
}

// The pan is the view's left or top edge plus half the space left over, in whole pixels. The space
// is negative for a picture larger than the view: (1000 - 4001) / 2 gives -1500, where flooring
// would give -1501.
TEST(CenteredPan, HalvesTowardZeroAndCentresLargerPictures) {
    struct Case {
        RECT view;
        ImageExtent image;
        double zoom;
        POINT expected;
    };
    // The scaled size is truncated before the space is halved, and the 333 pixel row tells the two
    // orders apart: (1000 - 166) / 2 = 417, while halving 1000 - 166.5 would give 416.
    const Case cases[] = {
        {View(0, 0, 1000, 700), {200, 100}, 1.0, {400, 300}},
        {View(0, 40, 1000, 740), {200, 100}, 1.0, {400, 340}},      // toolbar band at the top
        {View(0, 0, 1001, 701), {200, 100}, 1.0, {400, 300}},       // 400.5 truncated
        {View(0, 0, 1000, 700), {4001, 3001}, 1.0, {-1500, -1150}}, // -1500.5 truncated toward zero
        {View(0, 0, 1000, 700), {4000, 3000}, 0.25, {0, -25}},
        {View(0, 0, 1000, 700), {333, 333}, 0.5, {417, 267}},       // 166.5 px drawn as 166
        {View(50, 0, 1050, 700), {0, 0}, 1.0, {550, 350}},
    };
    for (const Case& c : cases) {
        const POINT p = lorva::CenteredPan(c.view, c.image, c.zoom);
        EXPECT_EQ(p.x, c.expected.x) << c.image.width << "x" << c.image.height << " at " << c.zoom;
        EXPECT_EQ(p.y, c.expected.y) << c.image.width << "x" << c.image.height << " at " << c.zoom;
    }
}

// The size is truncated first and then added to the pan: 201 × 0.5 = 100.5 becomes 100, so right
// is 110, and 101 × 0.5 = 50.5 becomes 50, so bottom is -20 + 50 = 30.
TEST(ImageDestination, TruncatesTheScaledSize) {
    const RECT r = lorva::ImageDestination(POINT{10, -20}, ImageExtent{201, 101}, 0.5);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, -20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 30);
    const RECT none = lorva::ImageDestination(POINT{10, 20}, ImageExtent{}, 2.0);
    // Without a picture the result is the zero rectangle, not an empty one at the pan (10, 20). A
    // bit set in one of the four edges survives the OR, so one comparison covers them.
    EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
}

// The lower limit is fixed at 0.02, and the upper one is the larger of maxZoom and 2. A stored 0
// or 1 therefore still allows enlarging to 2.0.
TEST(ZoomLimits, ClampAtBothEndsAndTheStoredMaximumCountsFromTwo) {
    struct Case {
        double z;
        int maxZoom;
        double expected;
    };
    const Case cases[] = {
        {18.75, 16, 16.0}, {16.0, 16, 16.0}, {15.9, 16, 15.9}, {0.019, 16, 0.02}, {0.0, 16, 0.02},
        {-3.0, 16, 0.02},  {5.0, 0, 2.0},    {5.0, 1, 2.0},    {5.0, 2, 2.0},     {100.0, 64, 64.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(lorva::ClampZoom(c.z, c.maxZoom), c.expected) << c.z << " max " << c.maxZoom;
    }
    // The limit tests allow a small tolerance, so a zoom that reached a limit by multiplication
    // still counts as being there. A distance of 0.000001 is accepted and one of 0.00001 is not.
    EXPECT_TRUE(lorva::IsAtMinZoom(0.02));
    EXPECT_TRUE(lorva::IsAtMinZoom(0.020001));
    EXPECT_FALSE(lorva::IsAtMinZoom(0.02001));
    EXPECT_TRUE(lorva::IsAtMaxZoom(1.999999, 2));
    EXPECT_FALSE(lorva::IsAtMaxZoom(1.99999, 2));
    EXPECT_TRUE(lorva::IsAtMaxZoom(1.999999, 0));  // stored below 2 counts as 2
    EXPECT_FALSE(lorva::IsAtMaxZoom(15.9, 16));
    EXPECT_TRUE(lorva::IsAtMaxZoom(16.0, 16));
}

// The first argument selects zooming in or out, the second the speed. The key factors are
// reciprocal, so a step in and a step out cancel: 1.25 × 0.8 = 1 and 1.6 × 0.625 = 1. The slow
// wheel pair is not quite: 1.15 × 0.87 = 1.0005, so a notch forth and back leaves a slight drift.
TEST(ZoomFactors, KeysAndWheelHaveTwoSpeeds) {
    EXPECT_DOUBLE_EQ(lorva::ZoomStepFactor(true, 0), 1.25);
    EXPECT_DOUBLE_EQ(lorva::ZoomStepFactor(false, 0), 0.8);
    EXPECT_DOUBLE_EQ(lorva::ZoomStepFactor(true, 1), 1.6);
    EXPECT_DOUBLE_EQ(lorva::ZoomStepFactor(false, 1), 0.625);
    EXPECT_DOUBLE_EQ(lorva::WheelZoomFactor(true, 0), 1.15);
    EXPECT_DOUBLE_EQ(lorva::WheelZoomFactor(false, 0), 0.87);
    EXPECT_DOUBLE_EQ(lorva::WheelZoomFactor(true, 1), 1.25);
    EXPECT_DOUBLE_EQ(lorva::WheelZoomFactor(false, 1), 0.8);
    // The wheel factor is applied once for each notch, and the sign gives the direction. Three
    // notches out at the fast speed give 0.8³ = 0.512, and zero notches leave the zoom as it is.
    EXPECT_NEAR(lorva::WheelZoomTarget(1.0, 2, 0), 1.15 * 1.15, 1e-12);
    EXPECT_NEAR(lorva::WheelZoomTarget(1.0, -3, 1), 0.8 * 0.8 * 0.8, 1e-12);
    EXPECT_DOUBLE_EQ(lorva::WheelZoomTarget(0.5, 0, 0), 0.5);
}

TEST(ZoomPercent, TruncatesWithoutFloatingPointArtefacts) {
    struct Case {
        double zoom;
        int percent;
    };
    const Case cases[] = {
        {1.0, 100},  {1.15, 115},  {1.15 * 1.15, 132}, {0.87, 87},   {0.29, 29}, {700.0 / 3000.0, 23},
        {0.999, 99}, {0.02, 2},    {16.0, 1600},       {1.25 * 0.8, 100}, {0.0199, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ZoomPercent(c.zoom), c.percent) << c.zoom;
    }
}

// A 4000 × 3000 picture in a 1000 × 700 view fits at 700 / 3000, with the height as the limiting
// side. GoogleTest builds a new fixture object for each test, so changes to these members do not
// reach the next one.
class ZoomState : public ::testing::Test {
protected:
    RECT view_ = View(0, 0, 1000, 700);
    ImageExtent image_{4000, 3000};
    ZoomSettings settings_;
    ZoomPanState state_;
};

TEST_F(ZoomState, FitCentresAndSetsAutoFit) {
    // Cleared first, so that the check below proves the fit sets it.
    state_.autoFit = false;
    EXPECT_TRUE(state_.ApplyFitZoom(view_, image_, settings_));
    EXPECT_NEAR(state_.zoom, 700.0 / 3000.0, 1e-12);
    EXPECT_TRUE(state_.autoFit);
    // 4000 × 0.2333 = 933 pixels wide, 3000 × 0.2333 = 700 high.
    EXPECT_EQ(state_.pan.x, (1000 - 933) / 2);
    // The height fills the view. Even if the product came out just under 700 and were cut to 699,
    // half of the one spare pixel would still be 0.
    EXPECT_EQ(state_.pan.y, 0);
}

// Values away from the defaults are stored first to show that zoom and pan are really reset.
// autoFit must not be switched on here, since nothing was fitted.
TEST_F(ZoomState, FitWithoutAPictureResetsAndReportsNothingToShow) {
    state_.zoom = 3.0;
    state_.pan = POINT{-50, 70};
    state_.autoFit = false;
    EXPECT_FALSE(state_.ApplyFitZoom(view_, ImageExtent{}, settings_));
    EXPECT_DOUBLE_EQ(state_.zoom, 1.0);
    EXPECT_EQ(state_.pan.x, 0);
    EXPECT_EQ(state_.pan.y, 0);
    EXPECT_FALSE(state_.autoFit);
}

// Converts the anchor to picture coordinates before and after the zoom and compares the two. The
// targets lie inside the limits, so the zoom must equal the target without clamping.
TEST_F(ZoomState, ZoomAtKeepsThePictureUnderTheAnchor) {
    const POINT anchors[] = {{0, 0}, {500, 350}, {999, 699}, {123, 456}, {-5, 20}};
    const double targets[] = {0.5, 1.0, 3.7, 16.0, 0.05};
    for (const POINT anchor : anchors) {
        for (const double target : targets) {
            // A new state for each pair starts from the same fit, so truncation errors of earlier
            // zooms do not add up.
            ZoomPanState s;
            s.ApplyFitZoom(view_, image_, settings_);
            s.pan.x += 37;  // somewhere off centre
            s.pan.y -= 11;
            const POINT a = anchor.x < 0 ? POINT{500, 350} : anchor;  // negative x: the view's centre
            // Inverse of the drawing rule, taken before ZoomAt overwrites pan and zoom. For anchor
            // (0, 0) the shifted pan is (70, -11), so ux is -70 / 0.2333 = -300, and zooming to
            // 0.5 must put pan.x within a pixel of 150.
            const double ux = (a.x - s.pan.x) / s.zoom;
            const double uy = (a.y - s.pan.y) / s.zoom;
            s.ZoomAt(target, anchor, view_, image_, settings_);
            EXPECT_DOUBLE_EQ(s.zoom, target);
            // The picture point under the anchor moves by less than one screen pixel (truncation).
            EXPECT_LT(std::fabs((a.x - s.pan.x) / s.zoom - ux) * s.zoom, 1.0) << a.x << "," << a.y << " " << target;
            EXPECT_LT(std::fabs((a.y - s.pan.y) / s.zoom - uy) * s.zoom, 1.0) << a.x << "," << a.y << " " << target;
        }
    }
}

// With the anchor on the pan, a - pan is 0 and scales to 0 at any factor, so repeated notches
// cause no drift.
TEST_F(ZoomState, ZoomAtThePicturesCornerKeepsTheCornerExactly) {
    state_.ApplyFitZoom(view_, image_, settings_);
    // Copied because ZoomAt changes the pan. Its x is 33, not negative, so it is taken as a real
    // anchor and not as a request for the view's centre.
    const POINT corner = state_.pan;
    for (int i = 0; i < 6; ++i) {
        state_.ZoomAt(lorva::WheelZoomTarget(state_.zoom, 1, settings_.zoomSpeed), corner, view_, image_, settings_);
        EXPECT_EQ(state_.pan.x, corner.x);
        EXPECT_EQ(state_.pan.y, corner.y);
    }
}

TEST_F(ZoomState, ZoomAtFollowsTheTruncatingFormula) {
    state_.zoom = 1.0;
    state_.pan = POINT{100, 50};
    state_.ZoomAt(1.5, POINT{301, 251}, view_, image_, settings_);
    // pan = a - trunc((a - pan) / old × z): 301 - trunc(301.5) = 0; 251 - trunc(301.5) = -50.
    EXPECT_EQ(state_.pan.x, 0);
    EXPECT_EQ(state_.pan.y, -50);
    // Anchor left of the pan: (a - pan) negative truncates toward zero.
    state_.zoom = 1.0;
    state_.pan = POINT{100, 100};
    state_.ZoomAt(1.5, POINT{99, 99}, view_, image_, settings_);
    // The offset -1 × 1.5 = -1.5 is cut to -1, which leaves the pan at 100. Flooring would give -2
    // and move it to 101.
    EXPECT_EQ(state_.pan.x, 99 - static_cast<int>(std::trunc(-1.5)));  // 100
    EXPECT_EQ(state_.pan.y, 100);
}

// A step multiplies first and clamps afterwards: 15 × 1.25 = 18.75 ends at 16, and a further step
// stays there.
TEST_F(ZoomState, StepsStopAtTheLimits) {
    settings_.maxZoom = 16;
    state_.zoom = 15.0;
    state_.ZoomStep(true, view_, image_, settings_);
    EXPECT_DOUBLE_EQ(state_.zoom, 16.0);
    state_.ZoomStep(true, view_, image_, settings_);
    EXPECT_DOUBLE_EQ(state_.zoom, 16.0);

    state_.zoom = 0.03;
    // The values run 0.024, then 0.0192 raised to 0.02, and the last two steps stay at the limit.
    for (int i = 0; i < 4; ++i) state_.ZoomStep(false, view_, image_, settings_);
    EXPECT_DOUBLE_EQ(state_.zoom, 0.02);

    settings_.maxZoom = 1;  // counts as 2
    state_.zoom = 1.9;
    // 1.9 × 1.25 = 2.375 is cut to 2.0, not to the stored 1.
    state_.ZoomStep(true, view_, image_, settings_);
    EXPECT_DOUBLE_EQ(state_.zoom, 2.0);

    settings_.zoomSpeed = 1;
    state_.zoom = 1.0;
    state_.ZoomStep(false, view_, image_, settings_);
    EXPECT_DOUBLE_EQ(state_.zoom, 0.625);
}

// The view starts at 40, so its centre must come from both edges. Half the height alone would put
// the anchor at y 350 and the pan at 350 - 12 = 338 instead of 328.
TEST_F(ZoomState, StepsZoomAboutTheViewCentre) {
    view_ = View(0, 40, 1000, 740);  // centre (500, 390)
    image_ = ImageExtent{200, 100};
    state_.ApplyFitZoom(view_, image_, settings_);  // 1.0, pan (400, 340)
    state_.ZoomStep(true, view_, image_, settings_);
    EXPECT_DOUBLE_EQ(state_.zoom, 1.25);
    EXPECT_EQ(state_.pan.x, 500 - 125);  // 500 - trunc(100 × 1.25)
    EXPECT_EQ(state_.pan.y, 390 - 62);   // 390 - trunc(50 × 1.25)
    EXPECT_FALSE(state_.autoFit);
}

// ZoomAt compares the new zoom with the current fit factor and sets autoFit from the result. The
// comparison needs a tolerance, because fit × 1.25 × 0.8 may differ from fit in the last bits. A
// difference of 0.00005 counts as equal and one of 0.0002 does not.
TEST_F(ZoomState, ReturningToTheFitFactorTurnsAutoFitBackOn) {
    state_.ApplyFitZoom(view_, image_, settings_);
    const double fit = state_.zoom;
    state_.ZoomAt(fit * 1.25, POINT{200, 200}, view_, image_, settings_);
    EXPECT_FALSE(state_.autoFit);
    state_.ZoomAt(state_.zoom * 0.8, POINT{200, 200}, view_, image_, settings_);
    EXPECT_TRUE(state_.autoFit);
    state_.ZoomAt(fit + 0.0002, POINT{200, 200}, view_, image_, settings_);
    EXPECT_FALSE(state_.autoFit);
    state_.ZoomAt(fit + 0.00005, POINT{200, 200}, view_, image_, settings_);
    EXPECT_TRUE(state_.autoFit);

    // So the next resize refits.
    const RECT bigger = View(0, 0, 2000, 1400);
    // The first argument does not force a refit, so autoFit alone causes this one. The new factor
    // is min(0.5, 0.4667).
    state_.RefitOrCenter(false, bigger, image_, settings_);
    EXPECT_NEAR(state_.zoom, 1400.0 / 3000.0, 1e-12);
}

// The step leaves the zoom at about 0.2917, which draws the picture 1166 pixels wide, so the new
// pan.x is (1600 - 1166) / 2 = 217.
TEST_F(ZoomState, ResizingWhileZoomedByHandRecentresAndKeepsTheZoom) {
    state_.ApplyFitZoom(view_, image_, settings_);
    state_.ZoomStep(true, view_, image_, settings_);
    const double zoom = state_.zoom;
    // With autoFit still on, the resize would refit and the checks below would test the wrong
    // path.
    ASSERT_FALSE(state_.autoFit);
    const RECT resized = View(0, 0, 1600, 900);
    EXPECT_TRUE(state_.RefitOrCenter(false, resized, image_, settings_));
    EXPECT_DOUBLE_EQ(state_.zoom, zoom);
    const POINT centred = lorva::CenteredPan(resized, image_, zoom);
    EXPECT_EQ(state_.pan.x, centred.x);
    EXPECT_EQ(state_.pan.y, centred.y);

    // A load with resetZoomOnSwitch refits even so.
    EXPECT_TRUE(state_.RefitOrCenter(true, resized, image_, settings_));
    EXPECT_NEAR(state_.zoom, 900.0 / 3000.0, 1e-12);
    EXPECT_TRUE(state_.autoFit);
}

// The fit factor of this small picture is 1.0 as well, yet autoFit must end up off, or the next
// resize would refit instead of keeping actual size.
TEST_F(ZoomState, ActualSizeCentresOrAlignsToTheTopLeft) {
    view_ = View(0, 40, 1000, 740);
    image_ = ImageExtent{200, 100};
    state_.SetActualSize(view_, image_, settings_);
    EXPECT_DOUBLE_EQ(state_.zoom, 1.0);
    EXPECT_FALSE(state_.autoFit);
    EXPECT_EQ(state_.pan.x, 400);
    EXPECT_EQ(state_.pan.y, 340);

    settings_.actualTopAlign = true;
    state_.SetActualSize(view_, image_, settings_);  // smaller than the view, still at the corner
    // Top alignment uses the view's own corner, so y is 40 and not 0.
    EXPECT_EQ(state_.pan.x, 0);
    EXPECT_EQ(state_.pan.y, 40);
}

// Covering 1000 × 700 with 200 × 100 needs max(5, 7) = 7. Toggling refits at once in both
// directions.
TEST_F(ZoomState, FillTogglesAndFitToWindowClearsIt) {
    image_ = ImageExtent{200, 100};
    EXPECT_TRUE(state_.ToggleFill(view_, image_, settings_));
    EXPECT_TRUE(state_.fill);
    EXPECT_DOUBLE_EQ(state_.zoom, 7.0);
    EXPECT_TRUE(state_.autoFit);
    // With fill on the fit used by ZoomAt is the cover factor.
    state_.ZoomAt(7.0, POINT{-1, -1}, view_, image_, settings_);
    // The negative anchor means the view's centre. Compared with the containing factor 1.0, a zoom
    // of 7.0 would have switched autoFit off.
    EXPECT_TRUE(state_.autoFit);
    state_.ToggleFill(view_, image_, settings_);
    EXPECT_FALSE(state_.fill);
    EXPECT_DOUBLE_EQ(state_.zoom, 1.0);
    // Set directly, without a refit, so FitToWindow has to clear the flag before it computes the
    // factor; otherwise the zoom would be 7.0.
    state_.fill = true;
    state_.FitToWindow(view_, image_, settings_);
    EXPECT_FALSE(state_.fill);
    EXPECT_DOUBLE_EQ(state_.zoom, 1.0);
}

// Both marks can stand for a zoom of 1.0, so autoFit decides between them.
TEST_F(ZoomState, CheckMarksOfActualSizeAndFit) {
    image_ = ImageExtent{200, 100};
    state_.ApplyFitZoom(view_, image_, settings_);  // fits at 1.0
    EXPECT_TRUE(state_.ShowsFit());
    EXPECT_FALSE(state_.ShowsActualSize());  // 1.0 by fitting is not actual size
    state_.SetActualSize(view_, image_, settings_);
    EXPECT_TRUE(state_.ShowsActualSize());
    EXPECT_FALSE(state_.ShowsFit());
    state_.ZoomStep(true, view_, image_, settings_);
    EXPECT_FALSE(state_.ShowsActualSize());
    state_.ToggleFill(view_, image_, settings_);
    // Filling turns autoFit on too, but the fit mark also requires fill to be off.
    EXPECT_FALSE(state_.ShowsFit());
}

// The new pan is the pan at the start of the drag plus the cursor's whole travel: -2500 - 500 =
// -3000 and 900 - 500 = 400. Working from the start values keeps repeated mouse moves from adding
// up.
TEST_F(ZoomState, DraggingMovesThePanFreelyAndEndsAutoFit) {
    state_.ApplyFitZoom(view_, image_, settings_);
    const POINT start = state_.pan;
    state_.DragTo(start, POINT{500, 500}, POINT{-2500, 900});
    EXPECT_FALSE(state_.autoFit);
    EXPECT_EQ(state_.pan.x, start.x - 3000);  // no limit: the picture may leave the view
    EXPECT_EQ(state_.pan.y, start.y + 400);
}

// The scaled offset is 2000000000 / 0.02 × 16 = 1.6e12, far outside a 32-bit integer, so it has to
// be limited before the conversion.
TEST_F(ZoomState, FarAwayPanSaturatesInsteadOfOverflowing) {
    state_.zoom = 0.02;
    state_.pan = POINT{-2000000000, 2000000000};
    state_.ZoomAt(16.0, POINT{0, 0}, view_, image_, settings_);
    // The picture lies far left and far below: the pan goes to the ends of the range, not round them.
    EXPECT_EQ(state_.pan.x, -2147483647);
    // The offset is limited to 2147483647 on either side and then subtracted from the anchor 0,
    // which is why pan.x above ends at -2147483647 and not one lower.
    EXPECT_EQ(state_.pan.y, 2147483647);
}

}  // namespace
