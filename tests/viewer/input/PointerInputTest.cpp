/*
 * Checks the decisions behind wheel, double click and the arrows at the sides of the picture, each
 * a function of its arguments alone. A wheel delta first goes through AccumulateWheel, which turns
 * it into whole notches and a remainder that the caller passes in again with the next event.
 * ChooseWheelAction then picks what the notches do from the pointer position, the keys and the
 * settings. ComputeNavHover tells which side and which arrow the pointer is at, while
 * LeftArrowActive and RightArrowActive tell whether a move that way is possible.
 */
#include "viewer/input/PointerInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lorva::WheelAction;

TEST(Wheel, SmallDeltasAccumulateIntoWholeNotches) {
    // A precision wheel sending 30 per event turns one notch every fourth event, either way.
    for (int sign : {1, -1}) {
        // The sum lives here between the calls: 30, 60 and 90 give no notch, the fourth event
        // reaches 120, gives one and leaves 0.
        std::int32_t remainder = 0;
        std::vector<std::int32_t> notches;
        for (int i = 0; i < 8; ++i) {
            const lorva::WheelTurn t = lorva::AccumulateWheel(30 * sign, remainder);
            notches.push_back(t.notches);
            // Without carrying this over, deltas below 120 would never add up to a notch.
            remainder = t.remainder;
        }
        EXPECT_EQ(notches, (std::vector<std::int32_t>{0, 0, 0, sign, 0, 0, 0, sign}));
        EXPECT_EQ(remainder, 0);
    }
}

TEST(Wheel, SplitsTowardZeroKeepingTheSignOfTheSum) {
    struct Case {
        // remainder goes in with the delta, rest is what has to come out.
        std::int32_t delta, remainder, notches, rest;
    };
    // A notch is 120, and the division cuts toward zero. -120 with 90 left over is -30: no notch,
    // and the rest stays negative. The two large rows are the ends of a signed 16-bit delta:
    // -32768 is -273 notches and -8, and 32767 + 119 = 32886 is 274 notches and 6.
    const Case cases[] = {
        {120, 0, 1, 0},   {240, 0, 2, 0},    {150, 0, 1, 30},    {-150, 0, -1, -30},
        {-120, 90, 0, -30}, {60, 90, 1, 30}, {-32768, 0, -273, -8}, {32767, 119, 274, 6},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const lorva::WheelTurn t = lorva::AccumulateWheel(c.delta, c.remainder);
        EXPECT_EQ(t.notches, c.notches) << c.delta << " + " << c.remainder;
        EXPECT_EQ(t.remainder, c.rest) << c.delta << " + " << c.remainder;
    }
}

TEST(Wheel, ActionFollowsThePointerThenTheSettings) {
    struct Case {
        lorva::WheelContext context;
        WheelAction expected;
    };
    // Starts each case from one notch in a list that is not empty, so a row names only what
    // differs. Members not set keep the defaults of WheelContext.
    auto ctx = [](auto edit) {
        lorva::WheelContext c;
        c.notches = -1;
        c.listEmpty = false;
        edit(c);
        return c;
    };
    // The order of the tests counts: no notches, the animation bar, the filmstrip, then Alt or the
    // wheel setting. With the pointer in both areas the frames win. While Alt is down,
    // altWheelZoom replaces wheelAction, so Alt can also turn a zooming wheel into navigation.
    const Case cases[] = {
        {ctx([](auto& c) { c.notches = 0; }), WheelAction::None},
        {ctx([](auto&) {}), WheelAction::Zoom},  // wheelAction 0
        {ctx([](auto& c) { c.wheelAction = 1; }), WheelAction::Navigate},
        // Over the animation bar of a multi-frame picture: frames, unless cropping.
        {ctx([](auto& c) { c.multiFrame = c.inAnimationBar = true; }), WheelAction::StepFrames},
        {ctx([](auto& c) { c.multiFrame = c.inAnimationBar = c.cropMode = true; }), WheelAction::Zoom},
        {ctx([](auto& c) { c.inAnimationBar = true; }), WheelAction::Zoom},
        // Over the filmstrip: navigation even when the wheel zooms.
        {ctx([](auto& c) { c.filmstripShown = c.inFilmstrip = true; }), WheelAction::Filmstrip},
        {ctx([](auto& c) { c.filmstripShown = c.inFilmstrip = true; c.listEmpty = true; }), WheelAction::Zoom},
        {ctx([](auto& c) { c.inFilmstrip = true; }), WheelAction::Zoom},
        {ctx([](auto& c) { c.multiFrame = c.inAnimationBar = c.filmstripShown = c.inFilmstrip = true; }),
         WheelAction::StepFrames},
        // Alt: zoom exactly when altWheelZoom is on.
        {ctx([](auto& c) { c.altDown = true; c.wheelAction = 1; c.altWheelZoom = true; }), WheelAction::Zoom},
        {ctx([](auto& c) { c.altDown = true; c.wheelAction = 0; c.altWheelZoom = false; }), WheelAction::Navigate},
        {ctx([](auto& c) { c.altDown = false; c.wheelAction = 1; c.altWheelZoom = true; }), WheelAction::Navigate},
    };
    // The contexts are not printed, so the position in the table is what names a failing case.
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ChooseWheelAction(c.context), c.expected) << "case " << i;
        ++i;
    }
}

TEST(DoubleClick, ModifiersThenTheSetting) {
    using lorva::ImageDoubleClick;
    struct Case {
        bool alt, shift;
        int dblAction;
        ImageDoubleClick expected;
    };
    // Alt goes before Shift, and either goes before the setting, so both together give full
    // screen. A setting outside 0 to 2, such as 7, does nothing.
    const Case cases[] = {
        {false, false, 0, ImageDoubleClick::ZoomDouble},
        {false, false, 1, ImageDoubleClick::ActualSize},
        {false, false, 2, ImageDoubleClick::ToggleFullScreen},
        {false, false, 7, ImageDoubleClick::None},
        {false, true, 0, ImageDoubleClick::ActualSize},
        {false, true, 2, ImageDoubleClick::ActualSize},
        {true, false, 0, ImageDoubleClick::ToggleFullScreen},
        {true, true, 1, ImageDoubleClick::ToggleFullScreen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ChooseImageDoubleClick(c.alt, c.shift, c.dblAction), c.expected)
            << c.alt << c.shift << c.dblAction;
    }
}

TEST(NavHover, ZonesNearTheSidesAndTheArrowButtons) {
    // Rectangles leave out their right and bottom edges: x = 62 misses the left arrow and x = 1000
    // is outside the view. Both arrows lie within the 120 wide side zones.
    const RECT view{0, 0, 1000, 700};
    const RECT left{18, 328, 62, 372};
    const RECT right{938, 328, 982, 372};
    struct Case {
        POINT p;
        bool crop;
        std::size_t count;
        // First the side, -1 for left and 1 for right, then the arrow button in the same way; 0 is
        // neither.
        lorva::NavHover expected;
    };
    const Case cases[] = {
        {{10, 10}, false, 3, {-1, 0}},
        {{119, 10}, false, 3, {-1, 0}},
        {{120, 10}, false, 3, {0, 0}},
        {{500, 350}, false, 3, {0, 0}},
        {{881, 10}, false, 3, {1, 0}},   // 1000 - 881 = 119
        {{880, 10}, false, 3, {0, 0}},
        {{999, 699}, false, 3, {1, 0}},
        {{30, 350}, false, 3, {-1, -1}},
        {{950, 350}, false, 3, {1, 1}},
        {{62, 350}, false, 3, {-1, 0}},  // right edge of the arrow excluded
        {{1000, 350}, false, 3, {0, 0}}, // outside the view
        {{10, 10}, false, 1, {0, 0}},    // one picture: no arrows
        {{30, 350}, true, 3, {0, 0}},    // crop mode
    };
    for (const Case& c : cases) {
        // The zone width is 120 and the limit itself is outside: 119 from the left counts, 120
        // does not, and on the right 881 counts while 880 does not.
        EXPECT_EQ(lorva::ComputeNavHover(c.p, view, left, right, 120, c.crop, c.count), c.expected)
            << c.p.x << "," << c.p.y;
    }
}

TEST(NavArrows, ActiveWhereAMoveIsPossible) {
    // The arguments are the number of pictures, the current index from 0, and whether moving past
    // an end is allowed. At index 0 of 3 the left arrow therefore depends on the last one.
    EXPECT_FALSE(lorva::LeftArrowActive(3, 0, false));
    EXPECT_TRUE(lorva::LeftArrowActive(3, 0, true));
    EXPECT_TRUE(lorva::LeftArrowActive(3, 2, false));
    EXPECT_FALSE(lorva::RightArrowActive(3, 2, false));
    EXPECT_TRUE(lorva::RightArrowActive(3, 2, true));
    EXPECT_TRUE(lorva::RightArrowActive(3, 0, false));
    // With one picture or none there is nowhere to go, even when moving past the ends is allowed.
    EXPECT_FALSE(lorva::LeftArrowActive(1, 0, true));
    EXPECT_FALSE(lorva::RightArrowActive(1, 0, true));
    EXPECT_FALSE(lorva::RightArrowActive(0, 0, true));
}

}  // namespace
