/*
 * Tests a vertical rail of page buttons: its creation, the mapping from a y position to a row, and
 * selection by mouse and arrow keys. The internal state shows which row is selected, and the
 * owner's recorded commands show that just the real changes are announced. Click positions are
 * built from the rail's own row height and the scaled metrics, so they fit the current DPI.
 */
#include "dialogs/controls/NavRail.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ControlSupport.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"

using namespace lorva;
using namespace lorva::test;

namespace {

NavRailData* State(HWND rail)
{
    return controls::Data<NavRailData>(rail);
}

std::vector<NavRailItem> Items(int n)
{
    std::vector<NavRailItem> items(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        items[static_cast<size_t>(i)].glyph = i + 1;
        items[static_cast<size_t>(i)].text = L"Page";
    }
    return items;
}

// Counts the commands from control 40 with code 1, which is how the rail reports a new selection.
int Changes(const OwnerWindow& owner)
{
    int n = 0;
    for (const auto& c : Commands(owner))
        n += c.first == 40 && c.second == 1;
    return n;
}

} // namespace

TEST(NavRail, CreationCopiesTheItemsAndLimitsTheSelection)
{
    OwnerWindow owner;
    const std::vector<NavRailItem> items = Items(4);
    // Without items there is no rail: a count of zero, a negative count and a null array each give
    // no window.
    EXPECT_EQ(CreateModernNavRail(owner.Handle(), 40, 0, 0, 200, 300, items.data(), 0, 0), nullptr);
    EXPECT_EQ(CreateModernNavRail(owner.Handle(), 40, 0, 0, 200, 300, items.data(), -1, 0), nullptr);
    EXPECT_EQ(CreateModernNavRail(owner.Handle(), 40, 0, 0, 200, 300, nullptr, 4, 0), nullptr);
    // An initial selection out of range moves to the nearest end: 9 becomes 3, the last of four,
    // and −2 becomes 0.
    for (const auto& [given, kept] : {std::pair{9, 3}, std::pair{-2, 0}, std::pair{2, 2}}) {
        HWND rail = CreateModernNavRail(owner.Handle(), 40, 0, 0, 200, 300, items.data(), 4, given);
        ASSERT_NE(rail, nullptr);
        EXPECT_EQ(State(rail)->selected, kept);
        EXPECT_EQ(State(rail)->items->GetCount(), 4);
        // The strings are shared with the caller's, not copied.
        EXPECT_EQ((*State(rail)->items)[1].text.GetString(), items[1].text.GetString());
        // 36 is a lower limit and not an exact height; later tests read the real value from the
        // state.
        EXPECT_GE(State(rail)->rowHeight, 36);
        EXPECT_EQ(GetWindowLongPtrW(rail, GWL_STYLE) & WS_TABSTOP, WS_TABSTOP);
        DestroyWindow(rail);
    }
}

TEST(NavRail, HitTestLeavesTheGapsEmpty)
{
    // Rows of 36 starting at 10, 4 apart: row 0 is 10..45, the gap 46..49, row 1 50..85.
    struct Case {
        int y, row;
    };
    // Rows repeat every 36 + 4 = 40 pixels, so row 3 covers 130 to 165. y = 165 is its last pixel,
    // and 170 is past the last row.
    for (const Case& c : {Case{9, -1}, Case{10, 0}, Case{45, 0}, Case{46, -1}, Case{49, -1}, Case{50, 1}, Case{165, 3},
                          Case{170, -1}, Case{-5, -1}})
        EXPECT_EQ(NavRailHitTest(c.y, 10, 36, 4, 4), c.row) << c.y;
}

TEST(NavRail, ClicksAndArrowsSelectAndNotify)
{
    OwnerWindow owner;
    const std::vector<NavRailItem> items = Items(3);
    HWND rail = CreateModernNavRail(owner.Handle(), 40, 0, 0, 200, 300, items.data(), 3, 0);
    const int row = State(rail)->rowHeight;
    const UiMetrics& metrics = GetUiMetrics(rail);
    const int top = ScaleMetric(metrics, 10), gap = ScaleMetric(metrics, 4);
    // A click in the gap after row 0 selects nothing; on row 2 it selects it.
    PostMessageW(rail, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, top + row + gap / 2));
    PumpFor(20);
    EXPECT_EQ(State(rail)->selected, 0);
    EXPECT_EQ(Changes(owner), 0);
    EXPECT_EQ(GetFocus(), rail);
    // Three pixels into row 2: with a top of 10, rows of 36 and gaps of 4 that is 10 + 80 + 3 =
    // 93.
    PostMessageW(rail, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, top + 2 * (row + gap) + 3));
    PumpFor(20);
    EXPECT_EQ(State(rail)->selected, 2);
    EXPECT_EQ(Changes(owner), 1);
    // Row 2 is the last one, so Down neither moves nor notifies.
    PostKeyDown(rail, VK_DOWN);
    PumpFor(20);
    EXPECT_EQ(State(rail)->selected, 2);
    EXPECT_EQ(Changes(owner), 1);
    // Of the three presses, two move the selection from 2 to 0 and the third stops at the top, so
    // the count rises from 1 to 3.
    PostKeyDown(rail, VK_UP);
    PostKeyDown(rail, VK_UP);
    PostKeyDown(rail, VK_UP);
    PumpFor(20);
    EXPECT_EQ(State(rail)->selected, 0);
    EXPECT_EQ(Changes(owner), 3);
    // This answer keeps the dialog manager from using the arrow keys to move the focus, so they
    // reach the rail.
    EXPECT_EQ(SendMessageW(rail, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}
