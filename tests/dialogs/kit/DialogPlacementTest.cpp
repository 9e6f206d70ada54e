/*
 * Checks the placement and scaling arithmetic of dialogs with plain rectangles, so no window is
 * needed and the results do not depend on the screen. Modal dialogs are centred and then pushed
 * into the work area, flyouts are set beside an anchor with a gap, and child rectangles are scaled
 * separately.
 */
#include "dialogs/kit/DialogPlacement.h"

#include <gtest/gtest.h>

using namespace lorva;

namespace {

bool Same(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}

} // namespace

TEST(DialogPlacement, ModalDialogsAreCentredOnTheOwnerInsideTheWorkArea)
{
    const RECT work{0, 0, 1280, 760};
    struct Case {
        const char* what;
        bool withOwner;
        RECT owner;
        int w, h;
        POINT expected;
    };
    // The first case centres on (400, 300) and takes off half of 200 by 100, which gives (300,
    // 250). Near the right edge, 1300 − 200 = 1100 would run past the work area, so x becomes 1280
    // − 400 = 880. When the dialog does not fit at all, its left and top edges stay visible.
    const Case cases[] = {
        {"centred on the owner", true, {100, 100, 700, 500}, 200, 100, {300, 250}},
        {"no owner: the work area", false, {}, 200, 100, {540, 330}},
        {"owner near the right edge: pushed back", true, {1100, 100, 1500, 500}, 400, 100, {880, 250}},
        {"owner above the top: pushed down", true, {100, -400, 500, -100}, 200, 100, {200, 0}},
        {"larger than the work area: left and top win", true, {-100, -100, 2000, 2000}, 1500, 900, {0, 0}},
        {"owner across two monitors", true, {1000, 300, 1600, 700}, 300, 200, {980, 400}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(CenterRectInWorkArea(c.withOwner ? &c.owner : nullptr, work, c.w, c.h), c.expected)) << c.what;
    // A work area that does not start at the origin (a second monitor).
    const RECT second{1280, 0, 2560, 1000};
    // The offset of the work area is added in: 1280 + (1280 − 100) / 2 = 1870.
    EXPECT_TRUE(Same(CenterRectInWorkArea(nullptr, second, 100, 100), POINT{1870, 450}));
}

TEST(DialogPlacement, FlyoutsSitAboveTheAnchorOrBelowItAndKeepTheGap)
{
    const RECT work{0, 0, 1280, 760};
    struct Case {
        const char* what;
        RECT anchor;
        int w, h;
        POINT expected;
    };
    // Above the anchor, y is 600 − 244 − 6 = 350; without room there it is 40 + 6 = 46. The gap
    // also holds at the edges of the work area, so x ends at 1280 − 400 − 6 = 874 and the too tall
    // case at 760 − 244 − 6 = 510.
    const Case cases[] = {
        {"above, centred", {600, 600, 640, 630}, 400, 244, {420, 350}},
        {"no room above: below", {600, 10, 640, 40}, 400, 244, {420, 46}},
        {"near the right edge: the gap stays", {1250, 600, 1280, 630}, 400, 244, {874, 350}},
        {"near the left edge", {0, 600, 20, 630}, 400, 244, {6, 350}},
        {"below but too tall: kept inside", {600, 10, 640, 700}, 400, 244, {420, 510}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Same(PlaceFlyoutInRect(c.anchor, work, c.w, c.h, 6), c.expected)) << c.what;
    // Halving rounds toward zero: (−3 + 0 − 2) / 2 = −2.
    EXPECT_TRUE(Same(PlaceFlyoutInRect(RECT{-3, 600, 0, 630}, RECT{-100, 0, 1280, 760}, 2, 10, 6), POINT{-2, 584}));
}

TEST(DialogPlacement, ModalScaleFactor)
{
    struct Case {
        bool scaleChildren;
        UINT dpi;
        double textScale;
        double expected;
    };
    // The larger factor wins and the two are not multiplied: 192 dpi with 1.25 gives 2.0, not 2.5.
    // The result never drops below 1, as 72 dpi shows, and 1.0005 counts as no scaling.
    const Case cases[] = {
        {true, 144, 1.0, 1.5},     {true, 96, 1.25, 1.25},   {true, 96, 1.0005, 1.0}, {true, 120, 1.5, 1.5},
        {true, 192, 1.25, 2.0},    {false, 144, 1.25, 1.0},  {true, 96, 1.0, 1.0},    {true, 72, 1.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ModalScaleFactor(c.scaleChildren, c.dpi, c.textScale), c.expected)
            << c.scaleChildren << " " << c.dpi << " " << c.textScale;
}

TEST(DialogPlacement, ChildRectanglesScaleByTruncation)
{
    const RECT a = ScaledChildRect(RECT{10, 20, 110, 45}, 1.5);
    EXPECT_EQ(a.left, 15);
    EXPECT_EQ(a.top, 30);
    EXPECT_EQ(a.right - a.left, 150);
    EXPECT_EQ(a.bottom - a.top, 37);  // 25 × 1.5 = 37.5
    // A rectangle without area, to see that a child never vanishes through scaling.
    const RECT b = ScaledChildRect(RECT{3, 3, 3, 3}, 1.25);
    EXPECT_EQ(b.left, 3);  // 3.75 truncated
    EXPECT_EQ(b.right - b.left, 1);  // empty sizes become 1
    EXPECT_EQ(b.bottom - b.top, 1);
}
