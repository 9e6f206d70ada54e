// The playback rules: the delay rule, the end of a pass over a frame list and over a stream, whether
// resuming rewinds, and the messages of a refused step back.
#include "viewer/playback/AnimationRules.h"

#include <gtest/gtest.h>

#include "imaging/AnimStreamSession.h"

namespace {

using namespace lorva;

TEST(AnimationRulesTest, DelaysBelowTwentyMillisecondsPlayAsOneHundred)
{
    const struct {
        int32_t delay;
        uint32_t shown;
    } cases[] = {{0, 100}, {-5, 100}, {INT32_MIN, 100}, {10, 100}, {19, 100}, {20, 20}, {70, 70}, {100, 100},
                 {65535 * 10, 655350}};
    for (const auto& c : cases) {
        EXPECT_EQ(AnimationTimerDelay(c.delay), c.shown) << c.delay;
    }
}

TEST(AnimationRulesTest, ListTicksCountPassesAgainstTheLoopCount)
{
    const struct {
        uint64_t current, count;
        uint32_t loops, counter;
        ListTick expected;
    } cases[] = {
        {0, 3, 2, 0, {1, 0, false}},  // inside a pass
        {2, 3, 2, 0, {0, 1, false}},  // the first of two passes ends: wrap
        {2, 3, 2, 1, {3, 2, true}},   // the second ends: stop on the last frame
        {2, 3, 1, 0, {3, 1, true}},   // one pass only
        {2, 3, 0, 0, {0, 0, false}},  // forever: wraps and counts nothing
        {2, 3, 0, 7, {0, 7, false}},
        {1, 2, 3, 2, {2, 3, true}},
        {2, 3, 2, 5, {3, 6, true}},   // a counter already past the count still stops
        {2, 3, 5, UINT32_MAX, {3, UINT32_MAX, true}},  // the counter never wraps to 0
    };
    for (const auto& c : cases) {
        const ListTick tick = DecideListTick(c.current, c.count, c.loops, c.counter);
        SCOPED_TRACE(testing::Message() << c.current << "/" << c.count << " loops " << c.loops << " counter " << c.counter);
        EXPECT_EQ(tick.stop, c.expected.stop);
        EXPECT_EQ(tick.loopCounter, c.expected.loopCounter);
        if (!c.expected.stop) {
            EXPECT_EQ(tick.next, c.expected.next);
        }
    }
}

TEST(AnimationRulesTest, TwoPassesOverAListEndOnTheLastFrame)
{
    // Ticks from frame 0 of a three-frame animation that asks for two passes.
    uint64_t current = 0;
    uint32_t counter = 0;
    std::vector<uint64_t> shown = {current};
    for (int guard = 0; guard < 20; ++guard) {
        const ListTick tick = DecideListTick(current, 3, 2, counter);
        counter = tick.loopCounter;
        if (tick.stop) {
            break;
        }
        current = tick.next;
        shown.push_back(current);
    }
    EXPECT_EQ(shown, (std::vector<uint64_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(counter, 2u);
    EXPECT_TRUE(RewindBeforeResume(false, 2, counter, current, 3));
}

TEST(AnimationRulesTest, StreamTicksAskForTheLoopEndOnTheLastPassOnly)
{
    EXPECT_FALSE(IsLastPass(0, 0));
    EXPECT_FALSE(IsLastPass(0, 100));
    EXPECT_TRUE(IsLastPass(1, 0));
    EXPECT_FALSE(IsLastPass(2, 0));
    EXPECT_TRUE(IsLastPass(2, 1));
    EXPECT_TRUE(IsLastPass(2, 2));
    EXPECT_TRUE(IsLastPass(UINT32_MAX, UINT32_MAX - 1));
    EXPECT_FALSE(IsLastPass(UINT32_MAX, UINT32_MAX - 2));
    EXPECT_TRUE(IsLastPass(5, UINT32_MAX));  // no overflow of counter + 1
}

TEST(AnimationRulesTest, StreamTickOutcomes)
{
    const struct {
        bool shown;
        int code;
        bool wrapped;
        uint32_t loops, counter;
        StreamTickAction action;
        uint32_t counterAfter;
    } cases[] = {
        {true, FrameStepOk, false, 2, 0, StreamTickAction::Shown, 0},
        {true, FrameStepOk, true, 2, 0, StreamTickAction::Shown, 1},     // a new pass began
        {true, FrameStepOk, true, 0, 0, StreamTickAction::Shown, 0},     // forever: not counted
        {false, FrameStepNotReady, false, 2, 1, StreamTickAction::RetrySoon, 1},
        {false, FrameStepEnd, false, 2, 1, StreamTickAction::Finished, 2},
        {false, FrameStepEnd, false, 0, 3, StreamTickAction::Finished, 3},
        {false, FrameStepFailed, false, 2, 1, StreamTickAction::Halt, 1},
        {false, FrameStepAtFirstFrame, false, 2, 1, StreamTickAction::Halt, 1},
    };
    for (const auto& c : cases) {
        const StreamTick tick = DecideStreamTick(c.shown, c.code, c.wrapped, c.loops, c.counter);
        SCOPED_TRACE(testing::Message() << "code " << c.code << " wrapped " << c.wrapped << " loops " << c.loops);
        EXPECT_EQ(tick.action, c.action);
        EXPECT_EQ(tick.loopCounter, c.counterAfter);
    }

    // Two passes over a stream: the first wrap is counted, the end of the second stops.
    uint32_t counter = 0;
    EXPECT_FALSE(IsLastPass(2, counter));
    counter = DecideStreamTick(true, FrameStepOk, true, 2, counter).loopCounter;
    EXPECT_TRUE(IsLastPass(2, counter));
    const StreamTick end = DecideStreamTick(false, FrameStepEnd, false, 2, counter);
    EXPECT_EQ(end.action, StreamTickAction::Finished);
    EXPECT_TRUE(RewindBeforeResume(true, 2, end.loopCounter, 17, 0));
}

TEST(AnimationRulesTest, ResumingRewindsOnlyAfterTheLastPass)
{
    const struct {
        bool streaming;
        uint32_t loops, counter;
        uint64_t index, count;
        bool rewind;
    } cases[] = {
        {false, 0, 0, 2, 3, false},  // forever: resume where it stands
        {false, 2, 0, 1, 3, false},  // paused inside a pass
        {false, 2, 0, 2, 3, true},   // on the last frame
        {false, 1, 0, 4, 3, true},
        {true, 0, 5, 10, 0, false},
        {true, 2, 1, 10, 50, false},  // a stream paused in its second pass
        {true, 2, 2, 49, 50, true},   // a stream that played both passes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RewindBeforeResume(c.streaming, c.loops, c.counter, c.index, c.count), c.rewind)
            << c.streaming << " " << c.loops << " " << c.counter << " " << c.index << "/" << c.count;
    }
}

TEST(AnimationRulesTest, RefusedStepsBackShowTheirMessages)
{
    const BackStepMessage exhausted = BackStepMessageFor(FrameStepWindowExhausted);
    EXPECT_EQ(exhausted.textId, 359u);
    EXPECT_EQ(exhausted.lifetimeMs, 2600u);
    EXPECT_TRUE(exhausted.withBackWindow);
    const BackStepMessage first = BackStepMessageFor(FrameStepAtFirstFrame);
    EXPECT_EQ(first.textId, 360u);
    EXPECT_EQ(first.lifetimeMs, 2200u);
    EXPECT_FALSE(first.withBackWindow);
    for (int code : {0, 1, 4, 5, 99}) {  // ok, not ready, end, failed, unknown
        EXPECT_EQ(BackStepMessageFor(code).textId, 0u) << code;
    }
}

}  // namespace
