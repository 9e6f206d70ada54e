// The interim command rule: which of the commands handled so far a key may send, from a snapshot of
// the window's state.
#include "viewer/commands/CommandEnabled.h"

#include <gtest/gtest.h>

namespace lorva {
namespace {

// The common starting point for the tests here. The picture sits at index 1 of 3, so it has a
// neighbour on both sides, and each test moves away from this state by setting the fields it is
// about. Zoom and its limit keep their defaults, and the zoom test relies on those allowing both
// zoom directions.
CommandContext Shown()
{
    CommandContext context;
    context.hasImage = true;
    context.shown = true;
    context.listCount = 3;
    context.current = 1;
    return context;
}

TEST(CommandEnabled, PlaybackCommandsNeedFramesAndNoCropMode)
{
    // The snapshots are copied one from another with one more flag each time, so a result that
    // differs between neighbouring rows can be put down to that flag. An icon file has several
    // frames but does not animate: stepping is allowed, playing is not.
    CommandContext still = Shown();
    CommandContext icon = Shown();
    icon.multiFrame = true;
    CommandContext animation = icon;
    animation.animating = true;
    CommandContext cropping = animation;
    cropping.cropMode = true;
    CommandContext none;
    none.multiFrame = true;  // frames without an image count for nothing
    none.animating = true;

    struct Row {
        const char* what;
        // A reference, so the snapshots above must outlive the rows.
        const CommandContext& context;
        bool playPause;
        bool frameSteps;
    };
    const Row rows[] = {
        {"still", still, false, false},     {"icon sizes", icon, false, true},
        {"animation", animation, true, true}, {"crop mode", cropping, false, false},
        {"no image", none, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(IsCommandEnabled(cmd::PlayPause, row.context), row.playPause);
        EXPECT_EQ(IsCommandEnabled(cmd::NextFrame, row.context), row.frameSteps);
        EXPECT_EQ(IsCommandEnabled(cmd::PreviousFrame, row.context), row.frameSteps);
    }
}

TEST(CommandEnabled, NextAndPreviousFollowTheListEndsAndTheLoopSetting)
{
    struct Row {
        std::size_t count, current;
        bool loop, next, previous;
    };
    // At index 0 of 3 without looping only Next is enabled, and at index 2 only Previous. With
    // looping both ends allow both. A single item has nowhere to go even when looping. The empty
    // list matters because the count is unsigned: 0 - 1 would wrap to a huge last index.
    const Row rows[] = {
        {0, 0, true, false, false}, {1, 0, true, false, false}, {3, 0, false, true, false},
        {3, 2, false, false, true}, {3, 2, true, true, true},   {3, 0, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " items at " << row.current << " loop " << row.loop);
        CommandContext context = Shown();
        context.listCount = row.count;
        context.current = row.current;
        context.loopFolder = row.loop;
        EXPECT_EQ(IsCommandEnabled(cmd::Next, context), row.next);
        EXPECT_EQ(IsCommandEnabled(cmd::Previous, context), row.previous);
    }
}

TEST(CommandEnabled, ZoomCommandsNeedAPictureAndStopAtTheLimits)
{
    CommandContext context = Shown();
    context.maxZoom = 4;
    EXPECT_TRUE(IsCommandEnabled(cmd::ZoomIn, context));
    EXPECT_TRUE(IsCommandEnabled(cmd::ZoomOut, context));
    // Exactly at the limit counts as reached: 4.0 with a maxZoom of 4 turns Zoom In off but leaves
    // the way back open. The lower end mirrors this at 0.02.
    context.zoom = 4.0;
    EXPECT_FALSE(IsCommandEnabled(cmd::ZoomIn, context));
    EXPECT_TRUE(IsCommandEnabled(cmd::ZoomOut, context));
    context.zoom = 0.02;
    EXPECT_TRUE(IsCommandEnabled(cmd::ZoomIn, context));
    EXPECT_FALSE(IsCommandEnabled(cmd::ZoomOut, context));

    CommandContext empty;
    for (cmd::CommandId id : {cmd::ZoomIn, cmd::ZoomOut, cmd::ActualSize, cmd::FitToWindow, cmd::Fill}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(IsCommandEnabled(id, empty));
        // A fresh snapshot is needed here, because the one above has been left at the lower zoom
        // limit and would fail for Zoom Out.
        EXPECT_TRUE(IsCommandEnabled(id, Shown()));
    }
    // Commands without a rule of their own are enabled, picture or not.
    EXPECT_TRUE(IsCommandEnabled(cmd::Exit, empty));
    EXPECT_TRUE(IsCommandEnabled(cmd::Open, empty));
}

}  // namespace
// The filmstrip can be shown over any list of at least one item, with or without a picture, also in
// crop mode.
TEST(CommandEnabled, FilmstripNeedsAnItemInTheList)
{
    CommandContext empty;
    EXPECT_FALSE(IsCommandEnabled(cmd::Filmstrip, empty));
    CommandContext failed;  // one item that could not be decoded
    failed.listCount = 1;
    EXPECT_TRUE(IsCommandEnabled(cmd::Filmstrip, failed));
    CommandContext cropping = Shown();
    cropping.cropMode = true;
    EXPECT_TRUE(IsCommandEnabled(cmd::Filmstrip, cropping));
}

TEST(CommandEnabled, AnnotateImageNeedsAStillAnIdleServiceAndNoCropOrCapture)
{
    CommandContext still = Shown();
    still.annotationService = true;
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas in the rows capture nothing.
        void (*change)(CommandContext&);
        bool enabled;
    };
    const Row rows[] = {
        {"a still", [](CommandContext&) {}, true},
        {"no image", [](CommandContext& c) { c.hasImage = false; }, false},
        {"several frames", [](CommandContext& c) { c.multiFrame = true; }, false},
        {"crop mode", [](CommandContext& c) { c.cropMode = true; }, false},
        {"a capture in progress", [](CommandContext& c) { c.capturing = true; }, false},
        {"a session already open", [](CommandContext& c) { c.annotationActive = true; }, false},
        {"no annotation service", [](CommandContext& c) { c.annotationService = false; }, false},
        {"an empty folder list", [](CommandContext& c) { c.listCount = 0; }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row changes its own copy of the accepted snapshot, so one row's change cannot carry
        // over into the next and a false result has a single cause. The last row shows that the
        // list length plays no part.
        CommandContext context = still;
        row.change(context);
        EXPECT_EQ(IsCommandEnabled(cmd::AnnotateImage, context), row.enabled);
    }
}

}  // namespace lorva
