/*
 * Checks how the window's position travels between Settings and WINDOWPLACEMENT. Settings keep a
 * corner and a size while WINDOWPLACEMENT keeps four edges, so restoring adds the size and storing
 * subtracts the corner. Other tests cover which placement is worth saving and how the window is
 * first shown. The functions work on plain records, so no window is created; StorePlacement
 * changes the Settings it is given.
 */
#include "viewer/startup/WindowPlacement.h"

#include <gtest/gtest.h>

#include "framework/settings/Settings.h"

namespace {

using lorva::Settings;

// Fields not set here, such as winMaximized, keep their defaults, so a test that depends on one
// must set it itself.
Settings Saved(int x, int y, int w, int h, bool layout = true)
{
    Settings s;
    s.saveLayout = layout;
    s.winX = x;
    s.winY = y;
    s.winW = w;
    s.winH = h;
    return s;
}

TEST(Placement, RestoredOnlyWithLayoutOnBothCoordinatesSetAndAPositiveSize)
{
    struct Case {
        Settings settings;
        bool restore;
    };
    // CW_USEDEFAULT in either coordinate means there is no usable position. Negative coordinates
    // are valid, so a sign test could not replace that check, whereas a size must be above zero.
    const Case cases[] = {
        {Saved(10, 20, 800, 600), true},
        {Saved(-1920, -5, 800, 600), true}, // a monitor left of the primary one
        {Saved(10, 20, 800, 600, false), false},
        {Saved(CW_USEDEFAULT, 20, 800, 600), false},
        {Saved(10, CW_USEDEFAULT, 800, 600), false},
        {Saved(10, 20, 0, 600), false},
        {Saved(10, 20, 800, 0), false},
        {Saved(10, 20, -800, 600), false},
        {Settings{}, false}, // nothing saved yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::HasRestorablePlacement(c.settings), c.restore)
            << c.settings.winX << "," << c.settings.winY << " " << c.settings.winW << "x" << c.settings.winH;
    }
}

TEST(Placement, RestoreSetsTheNormalRectangleHiddenAndKeepsTheRest)
{
    WINDOWPLACEMENT read = {};
    read.length = sizeof(read);
    read.flags = WPF_SETMINPOSITION;
    read.showCmd = SW_SHOWNORMAL;
    read.ptMinPosition = {3, 4};
    read.rcNormalPosition = {0, 0, 1100, 760};
    // The right edge is -50 + 640 = 590 and the bottom 40 + 480 = 520. Flags and minimised
    // position must come through from the record that was read.
    const WINDOWPLACEMENT p = lorva::PlacementToRestore(read, Saved(-50, 40, 640, 480));
    // Setting a placement also applies its showCmd, so SW_HIDE keeps the window from appearing
    // before the first show command is chosen.
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_HIDE));
    EXPECT_EQ(p.rcNormalPosition.left, -50);
    EXPECT_EQ(p.rcNormalPosition.top, 40);
    EXPECT_EQ(p.rcNormalPosition.right, 590);
    EXPECT_EQ(p.rcNormalPosition.bottom, 520);
    EXPECT_EQ(p.flags, static_cast<UINT>(WPF_SETMINPOSITION));
    EXPECT_EQ(p.ptMinPosition.x, 3);
    EXPECT_EQ(p.length, sizeof(WINDOWPLACEMENT));

    // Edges beyond the 32-bit range stop at its end instead of wrapping.
    const WINDOWPLACEMENT distant = lorva::PlacementToRestore(read, Saved(INT_MAX - 10, 0, 100, 100));
    // INT_MAX - 10 + 100 would pass the limit by 90.
    EXPECT_EQ(distant.rcNormalPosition.right, LONG_MAX);
}

TEST(Placement, FirstShowIsMaximisedWhenSavedSoUnlessAMinimisedStartIsAsked)
{
    struct Case {
        int requested;
        bool layout, maximised;
        int shown;
    };
    // The three minimised requests win over a saved maximised state. With the layout setting off
    // the saved state is ignored, and a request that is not overridden is returned unchanged.
    const Case cases[] = {
        {SW_SHOWNORMAL, true, true, SW_SHOWMAXIMIZED},
        {SW_SHOWDEFAULT, true, true, SW_SHOWMAXIMIZED},
        {SW_SHOWMINIMIZED, true, true, SW_SHOWMINIMIZED},
        {SW_MINIMIZE, true, true, SW_MINIMIZE},
        {SW_SHOWMINNOACTIVE, true, true, SW_SHOWMINNOACTIVE},
        {SW_SHOWNORMAL, false, true, SW_SHOWNORMAL},
        {SW_SHOWNORMAL, true, false, SW_SHOWNORMAL},
        {SW_SHOWNOACTIVATE, true, false, SW_SHOWNOACTIVATE},
    };
    for (const Case& c : cases) {
        Settings s;
        s.saveLayout = c.layout;
        s.winMaximized = c.maximised;
        EXPECT_EQ(lorva::FirstShowCommand(c.requested, s), c.shown) << c.requested << c.layout << c.maximised;
    }
}

// The length can be overridden so that a test can build a record that was never filled in.
WINDOWPLACEMENT Placement(RECT normal, UINT showCmd, UINT flags = 0, UINT length = sizeof(WINDOWPLACEMENT))
{
    WINDOWPLACEMENT p = {};
    p.length = length;
    p.showCmd = showCmd;
    p.flags = flags;
    p.rcNormalPosition = normal;
    return p;
}

TEST(Placement, FullScreenSavesThePlacementFromBeforeIt)
{
    // The right edges differ, 510 against 1280, so that one value shows which record was chosen.
    const WINDOWPLACEMENT before = Placement({10, 10, 510, 410}, SW_SHOWNORMAL);
    const WINDOWPLACEMENT now = Placement({0, 0, 1280, 800}, SW_SHOWNORMAL);
    EXPECT_EQ(lorva::PlacementToSave(true, before, now)->rcNormalPosition.right, 510);
    EXPECT_EQ(lorva::PlacementToSave(false, before, now)->rcNormalPosition.right, 1280);
    // A record never filled in (length 0) is not trusted.
    const WINDOWPLACEMENT unset = Placement({10, 10, 510, 410}, SW_SHOWNORMAL, 0, 0);
    EXPECT_EQ(lorva::PlacementToSave(true, unset, now)->rcNormalPosition.right, 1280);
    // Outside full screen the earlier record is no substitute: without a current placement there
    // is nothing to save.
    EXPECT_FALSE(lorva::PlacementToSave(false, before, std::nullopt).has_value());
}

TEST(Placement, StoredRectangleAndMaximisedState)
{
    struct Case {
        WINDOWPLACEMENT placement;
        int x, y, w, h;
        bool maximised;
    };
    // Both minimised rows carry the same showCmd; just WPF_RESTORETOMAXIMIZED tells them apart.
    const Case cases[] = {
        {Placement({10, 20, 810, 620}, SW_SHOWNORMAL), 10, 20, 800, 600, false},
        {Placement({10, 20, 810, 620}, SW_SHOWMAXIMIZED), 10, 20, 800, 600, true},
        // Minimised from maximised, and minimised from normal.
        {Placement({10, 20, 810, 620}, SW_SHOWMINIMIZED, WPF_RESTORETOMAXIMIZED), 10, 20, 800, 600, true},
        {Placement({10, 20, 810, 620}, SW_SHOWMINIMIZED), 10, 20, 800, 600, false},
        // An empty rectangle keeps the saved one; the state is stored all the same.
        {Placement({10, 20, 10, 620}, SW_SHOWMAXIMIZED), 1, 2, 3, 4, true},
        {Placement({10, 20, 810, 20}, SW_SHOWNORMAL), 1, 2, 3, 4, false},
    };
    for (const Case& c : cases) {
        // The values 1, 2, 3, 4 reappear in the rows with an empty rectangle, which proves that
        // nothing overwrote them.
        Settings s = Saved(1, 2, 3, 4);
        // Starting from the opposite state makes a missing write fail in every row.
        s.winMaximized = !c.maximised;
        lorva::StorePlacement(c.placement, s);
        EXPECT_EQ(s.winX, c.x);
        EXPECT_EQ(s.winY, c.y);
        EXPECT_EQ(s.winW, c.w);
        EXPECT_EQ(s.winH, c.h);
        EXPECT_EQ(s.winMaximized, c.maximised);
    }
}

} // namespace
