// The rules of crop mode as tables: the starting rectangle, the handle under the pointer, the drags
// with their minimum size, border and aspect, the presets, the rectangle a commit cuts, the cursors.
#include "viewer/crop/CropRules.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace lorva;

// Checks the crop geometry with plain numbers, without a window or a mouse. Most tests hold a
// table of cases, pass each row to one rule function and compare the resulting rectangle, with the
// row's label or input printed on failure. RECT has neither == nor a stream output, so results are
// turned into a Box, which has both. The two operators stand in the same namespace as Box because
// GoogleTest finds them there by argument-dependent lookup; without the output operator a failure
// would show raw bytes.
struct Box {
    LONG l, t, r, b;
};

// Keeps RECT's order of left, top, right, bottom, so the braces in the tables read like a RECT
// initializer.
Box Of(const RECT& rect)
{
    return Box{rect.left, rect.top, rect.right, rect.bottom};
}

bool operator==(const Box& a, const Box& b)
{
    return a.l == b.l && a.t == b.t && a.r == b.r && a.b == b.b;
}

std::ostream& operator<<(std::ostream& out, const Box& box)
{
    return out << "(" << box.l << ", " << box.t << ", " << box.r << ", " << box.b << ")";
}

TEST(CropRules, TheStartingRectangleIsInsetByATenth)
{
    struct Case {
        int32_t w, h;
        Box expected;
    };
    // The tenth is cut to a whole number on each axis separately: 19 gives an inset of 1 and 20
    // gives 2, while 5 and 3 give 0, so that a small picture starts with its full extent.
    const Case cases[] = {
        {1000, 800, {100, 80, 900, 720}},
        {5, 5, {0, 0, 5, 5}},
        {1, 1, {0, 0, 1, 1}},
        {19, 10, {1, 1, 18, 9}},
        {20, 3, {2, 0, 18, 3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Of(InitialCropRect(c.w, c.h)), c.expected) << c.w << " x " << c.h;
    }
}

TEST(CropRules, CornersComeBeforeEdgesBeforeTheInside)
{
    const RECT frame{100, 100, 300, 200};  // midpoints (200, 100), (200, 200), (100, 150), (300, 150)
    struct Case {
        POINT point;
        int32_t reach;
        int32_t expected;
    };
    // The reach counts on each axis separately and includes its end: (109, 91) is 9 away both ways
    // and still hits the corner, although its straight distance is more than 12. Edges are gripped
    // only around their midpoints. The inside test excludes right and bottom as Windows rectangles
    // do, so (300, 170) hits nothing with a reach of 2.
    const Case cases[] = {
        {{100, 100}, 9, kCropHandleTopLeft},
        {{109, 91}, 9, kCropHandleTopLeft},
        {{110, 100}, 9, kCropHandleMove},  // one past the reach, inside
        {{300, 100}, 9, kCropHandleTopRight},
        {{291, 209}, 9, kCropHandleBottomRight},
        {{100, 200}, 9, kCropHandleBottomLeft},
        {{200, 100}, 9, kCropHandleTop},
        {{205, 205}, 9, kCropHandleBottom},
        {{95, 150}, 9, kCropHandleLeft},
        {{309, 159}, 9, kCropHandleRight},
        {{150, 100}, 9, kCropHandleMove},  // the rest of an edge is no handle
        {{150, 99}, 9, kCropHandleNone},
        {{299, 199}, 2, kCropHandleBottomRight},
        {{298, 150}, 2, kCropHandleRight},
        {{297, 150}, 2, kCropHandleMove},
        {{300, 170}, 2, kCropHandleNone},  // right and bottom are outside
        {{250, 200}, 2, kCropHandleNone},
        {{40, 40}, 9, kCropHandleNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CropHandleAt(frame, c.point, c.reach), c.expected) << c.point.x << ", " << c.point.y;
    }
    // A frame smaller than the reach: the top-left corner wins everywhere near it.
    EXPECT_EQ(CropHandleAt(RECT{50, 50, 54, 54}, POINT{54, 54}, 9), kCropHandleTopLeft);
}

TEST(CropRules, DragsKeepTheMinimumSizeAndTheBorder)
{
    const RECT start{100, 80, 900, 720};
    // Only the movement from this point counts, not where it lies in the rectangle: a row's
    // movement is (to - from) / zoom, added to the edges its handle controls.
    const POINT from{500, 400};
    struct Case {
        const char* what;
        int32_t handle;
        POINT to;
        double zoom;
        Box expected;
    };
    // At zoom 4, going from (500, 400) to (520, 380) moves 5 right and 5 up, so right becomes 905
    // and top 75. A movement of 2 is half an image pixel and rounds to 1. In the move rows the
    // size of 800 x 640 is kept: 400 to the right would end at 1300, so the rectangle stops at
    // left 200 and right 1000.
    const Case cases[] = {
        {"top-left past the bottom-right corner stops 8 before it", kCropHandleTopLeft, {1500, 1400}, 1.0,
         {892, 712, 900, 720}},
        {"bottom-right past the top-left corner", kCropHandleBottomRight, {-900, -900}, 1.0, {100, 80, 108, 88}},
        {"left edge out of the picture stops at 0", kCropHandleLeft, {0, 400}, 0.5, {0, 80, 900, 720}},
        {"right edge out of the picture stops at its width", kCropHandleRight, {900, 400}, 1.0, {100, 80, 1000, 720}},
        {"top edge only moves the top", kCropHandleTop, {700, 350}, 1.0, {100, 30, 900, 720}},
        {"bottom edge only moves the bottom", kCropHandleBottom, {100, 450}, 1.0, {100, 80, 900, 770}},
        {"the movement is in image pixels at the zoom", kCropHandleTopRight, {520, 380}, 4.0, {100, 75, 905, 720}},
        {"a half image pixel rounds away from zero", kCropHandleBottomLeft, {502, 402}, 4.0, {101, 80, 900, 721}},
        {"zoom below 0.01 counts as 0.01", kCropHandleRight, {501, 400}, 0.0, {100, 80, 1000, 720}},
        {"moving slides along the right and bottom border", kCropHandleMove, {900, 700}, 1.0, {200, 160, 1000, 800}},
        {"moving slides along the left and top border", kCropHandleMove, {100, 0}, 1.0, {0, 0, 800, 640}},
        {"moving keeps its size when it cannot move", kCropHandleMove, {400, 1400}, 1.0, {0, 160, 800, 800}},
        {"no handle changes nothing", kCropHandleNone, {900, 700}, 1.0, {100, 80, 900, 720}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Of(DraggedCropRect(c.handle, start, from, c.to, c.zoom, kCropAspectFree, 1000, 800)), c.expected)
            << c.what;
    }
}

TEST(CropRules, InAnAspectModeTheWidthLeads)
{
    // The mode is passed separately from this shape, so a 1:1 or 16:9 row starts from a rectangle
    // that does not fit its ratio yet.
    const RECT start{100, 100, 500, 400};  // 400 x 300, 4:3
    const POINT from{0, 0};
    struct Case {
        const char* what;
        int32_t handle;
        int32_t mode;
        POINT to;
        Box expected;
    };
    // The height is worked out from the width: 80 more on the right gives 480, so 360 high and
    // bottom 460. Handles at the top keep the bottom fixed instead, so a width of 440 gives top
    // 400 - 330 = 70. In the 1:1 bottom-right row nothing moves, yet the height becomes 400 to
    // match the width.
    const Case cases[] = {
        {"4:3, right edge: the height follows", kCropHandleRight, kCropAspect4x3, {80, 0}, {100, 100, 580, 460}},
        {"4:3, bottom edge alone: the height stays tied to the width", kCropHandleBottom, kCropAspect4x3, {0, 120},
         {100, 100, 500, 400}},
        {"4:3, top edge alone keeps the bottom", kCropHandleTop, kCropAspect4x3, {0, -50}, {100, 100, 500, 400}},
        {"4:3, left edge: the height follows downwards", kCropHandleLeft, kCropAspect4x3, {-100, 0},
         {0, 100, 500, 475}},
        {"4:3, top-left: the top follows the width", kCropHandleTopLeft, kCropAspect4x3, {-40, 0}, {60, 70, 500, 400}},
        {"1:1, bottom-right", kCropHandleBottomRight, kCropAspectSquare, {0, 0}, {100, 100, 500, 500}},
        {"16:9, the bottom border cuts the height and the width follows it", kCropHandleRight, kCropAspect16x9,
         {1000, 0}, {100, 100, 811, 500}},
        {"1:1 at the top border: the width follows the height that fits", kCropHandleTopRight, kCropAspectSquare,
         {400, 0}, {100, 0, 500, 400}},
    };
    // The picture is only 500 high, so the border limits the last two rows. For 16:9 a width of
    // 900 would need 506 rows, but 400 fit below top 100; the width then shrinks to 400 * 16 / 9 =
    // 711 and right ends at 811.
    for (const Case& c : cases) {
        EXPECT_EQ(Of(DraggedCropRect(c.handle, start, from, c.to, 1.0, c.mode, 1000, 500)), c.expected) << c.what;
    }
}

TEST(CropRules, PresetsReshapeAroundTheCentre)
{
    struct Case {
        const char* what;
        Box rect;
        int32_t mode;
        int32_t w, h;
        Box expected;
    };
    // The largest shape of the ratio inside the old rectangle is placed on the old centre, raised
    // to at least 16 and then pushed into the picture. {990, 0, 1000, 100} allows 10 x 10, grows
    // to 16 and would span 987 to 1003 around 995, so it shifts to 984 to 1000. On the 5 x 5
    // picture the result reaches past the border, which the commit has to cut. Free mode skips all
    // of this, even the minimum size.
    const Case cases[] = {
        {"16:9 on 800 x 800 gives 800 x 450 centred vertically", {100, 100, 900, 900}, kCropAspect16x9, 1000, 1000,
         {100, 275, 900, 725}},
        {"1:1 on 1000 x 300 gives 300 x 300 around the old centre", {0, 100, 1000, 400}, kCropAspectSquare, 1000, 500,
         {350, 100, 650, 400}},
        {"4:3 on a tall rectangle keeps its width", {0, 0, 400, 600}, kCropAspect4x3, 400, 600, {0, 150, 400, 450}},
        {"a tiny rectangle grows to 16 at least", {10, 10, 12, 12}, kCropAspectSquare, 100, 100, {3, 3, 19, 19}},
        {"the top border pushes it down", {900, 0, 1000, 10}, kCropAspectSquare, 1000, 1000, {942, 0, 958, 16}},
        {"the right border pushes it left", {990, 0, 1000, 100}, kCropAspectSquare, 1000, 1000,
         {984, 42, 1000, 58}},
        {"a picture smaller than 8 still gets 8", {0, 0, 5, 5}, kCropAspectSquare, 5, 5, {0, 0, 8, 8}},
        {"free keeps the rectangle", {1, 2, 3, 4}, kCropAspectFree, 10, 10, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        const RECT rect{c.rect.l, c.rect.t, c.rect.r, c.rect.b};
        EXPECT_EQ(Of(ReshapedCropRect(rect, c.mode, c.w, c.h)), c.expected) << c.what;
    }
}

TEST(CropRules, ACommitCutsInsideThePicture)
{
    struct Case {
        Box rect;
        Box expected;
    };
    // The result has at least one pixel in each direction, even for an empty rectangle or one
    // outside the picture: left 1200 is held at 999 and right at 1000. The minimum of 8 from
    // dragging does not apply here.
    const Case cases[] = {
        {{100, 80, 900, 720}, {100, 80, 900, 720}},
        {{-5, -5, 2000, 2000}, {0, 0, 1000, 800}},
        {{1200, 900, 1300, 950}, {999, 799, 1000, 800}},
        {{50, 50, 50, 50}, {50, 50, 51, 51}},
        {{0, 0, 8, 8}, {0, 0, 8, 8}},
    };
    for (const Case& c : cases) {
        const RECT rect{c.rect.l, c.rect.t, c.rect.r, c.rect.b};
        EXPECT_EQ(Of(CommitCropRect(rect, 1000, 800)), c.expected) << Of(rect);
    }
    // The 8-pixel preset on a 5-pixel picture is cut back to the picture.
    EXPECT_EQ(Of(CommitCropRect(RECT{0, 0, 8, 8}, 5, 5)), (Box{0, 0, 5, 5}));
}

TEST(CropRules, CursorsAndButtons)
{
    // The IDC_ values are resource numbers cast to pointers, so the comparison is of those values
    // and not of any text. Opposite handles share one cursor because they resize along the same
    // line.
    EXPECT_EQ(CropCursorFor(kCropHandleNone), IDC_ARROW);
    EXPECT_EQ(CropCursorFor(kCropHandleMove), IDC_SIZEALL);
    EXPECT_EQ(CropCursorFor(kCropHandleTopLeft), IDC_SIZENWSE);
    EXPECT_EQ(CropCursorFor(kCropHandleBottomRight), IDC_SIZENWSE);
    EXPECT_EQ(CropCursorFor(kCropHandleTop), IDC_SIZENS);
    EXPECT_EQ(CropCursorFor(kCropHandleBottom), IDC_SIZENS);
    EXPECT_EQ(CropCursorFor(kCropHandleTopRight), IDC_SIZENESW);
    EXPECT_EQ(CropCursorFor(kCropHandleBottomLeft), IDC_SIZENESW);
    EXPECT_EQ(CropCursorFor(kCropHandleLeft), IDC_SIZEWE);
    EXPECT_EQ(CropCursorFor(kCropHandleRight), IDC_SIZEWE);

    RECT buttons[kCropButtonCount] = {};
    for (int32_t i = 0; i < kCropButtonCount; ++i) {
        // Buttons are 25 wide and start 30 apart, which leaves gaps of 5: button 0 covers x 10 to
        // 34 and button 1 starts at 40. Point 130 is the left edge of button 4 and 160 that of
        // button 5. The bottom edge at y 25 is already outside.
        buttons[i] = RECT{10 + 30 * i, 5, 35 + 30 * i, 25};
    }
    EXPECT_EQ(CropButtonAt(buttons, POINT{10, 5}), 0);
    EXPECT_EQ(CropButtonAt(buttons, POINT{36, 10}), -1);  // the gap between buttons
    EXPECT_EQ(CropButtonAt(buttons, POINT{160, 24}), kCropButtonCancel);
    EXPECT_EQ(CropButtonAt(buttons, POINT{130, 10}), kCropButtonOk);
    EXPECT_EQ(CropButtonAt(buttons, POINT{130, 25}), -1);
}

TEST(CropRules, AspectRatios)
{
    // 0.0 stands for no fixed ratio, and an unknown mode such as 7 gets the same answer. 4:3 and
    // 16:9 have no exact binary value, so they are compared with a tolerance of a few units in the
    // last place.
    EXPECT_EQ(CropAspectRatio(kCropAspectFree), 0.0);
    EXPECT_EQ(CropAspectRatio(kCropAspectSquare), 1.0);
    EXPECT_DOUBLE_EQ(CropAspectRatio(kCropAspect4x3), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(CropAspectRatio(kCropAspect16x9), 16.0 / 9.0);
    EXPECT_EQ(CropAspectRatio(7), 0.0);
}

}  // namespace
