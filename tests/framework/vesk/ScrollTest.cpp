/*
 * Checks scroll steps and clamping as plain arithmetic, then drives a scroll object against a real
 * window. The fixture's page is 300 by 400 and its content 800 by 1000, so the largest offsets are
 * 500 across and 600 down. Content moves are read from the child control's position, which shifts
 * by the opposite of the change in offset. Moves are relative, so the child's place depends on the
 * scrolls made so far in a test.
 */
#include "framework/vesk/Scroll.h"

#include <gtest/gtest.h>

namespace {

TEST(Scroll, StepAndClampRules)
{
    struct StepCase {
        int code, step;
    } const steps[] = {
        {SB_LINEUP, -20}, {SB_LINEDOWN, 20}, {SB_PAGEUP, -400}, {SB_PAGEDOWN, 400},
        {SB_THUMBTRACK, 250}, {SB_THUMBPOSITION, 250}, {SB_ENDSCROLL, 0}, {SB_TOP, 0}, {SB_BOTTOM, 0},
    };
    for (const StepCase& c : steps) {
        // The arguments after the code are the line, the page, the thumb position and the current
        // offset. The thumb codes give the distance still to go, 350 - 100 = 250, and codes
        // without a step give 0.
        EXPECT_EQ(Vesk::VScrollStep(c.code, 20, 400, 350, 100), c.step) << c.code;
    }
    // The new offset is pos + step held between 0 and content - page: 500 + 400 = 900 becomes 1000
    // - 400 = 600. Content no larger than the page has 0 as its one offset. In the last row the
    // sum, 4000000000, exceeds a 32-bit int, yet the result must be 2147483646 and not a wrapped
    // negative.
    struct ClampCase {
        int pos, step, content, page, result;
    } const clamps[] = {
        {500, 400, 1000, 400, 600}, {600, 400, 1000, 400, 600}, {0, -20, 1000, 400, 0},
        {100, -400, 1000, 400, 0},  {100, 20, 1000, 400, 120},  {0, 400, 300, 400, 0},
        {0, 400, 400, 400, 0},      {2000000000, 2000000000, 2147483647, 1, 2147483646},
    };
    for (const ClampCase& c : clamps) {
        EXPECT_EQ(Vesk::ClampScrollPos(c.pos, c.step, c.content, c.page), c.result) << c.pos << " " << c.step;
    }
}

class ScrollWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = CreateWindowExW(0, L"STATIC", L"viewport", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, 0, 300, 400,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        child = CreateWindowExW(0, L"STATIC", L"control", WS_CHILD | WS_VISIBLE, 10, 700, 50, 20, window, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        grandchild = CreateWindowExW(0, L"STATIC", L"inner", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, child, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        // This covers the child too: without a parent window, a WS_CHILD window cannot be created.
        ASSERT_NE(grandchild, nullptr);
        // Windows holds a bar's position within its range, so the range must reach past 600 for
        // GetScrollPos to report that offset.
        SetScrollRange(window, SB_VERT, 0, 1000, FALSE);
        SetScrollRange(window, SB_HORZ, 0, 1000, FALSE);
        scroll.hwnd = window;
        scroll.pageWidth = 300;
        scroll.pageHeight = 400;
        scroll.contentWidth = 800;
        scroll.contentHeight = 1000;
        scroll.lineHeight = 20;
        scroll.lineWidth = 20;
        // Hidden and scrolling by window: every content move shows as a move of the child control.
        scroll.scrollWindow = true;
    }
    void TearDown() override { DestroyWindow(window); }

    // Returns the top left corner in the parent's client coordinates, so the result does not
    // depend on where the viewport stands on the screen.
    POINT ChildPos(HWND which) const
    {
        RECT rect{};
        GetWindowRect(which, &rect);
        POINT topLeft{rect.left, rect.top};
        ScreenToClient(GetParent(which), &topLeft);
        return topLeft;
    }

    HWND window = nullptr;
    HWND child = nullptr;
    HWND grandchild = nullptr;
    Vesk::CScrollImpl scroll;
};

TEST_F(ScrollWindowTest, PageDownStopsAtTheEndAndLineUpAtTheTop)
{
    // Set directly, so the child stays at 700 while the offset is 500. The page down then moves it
    // by the clamped 100, not by 400.
    scroll.posY = 500;
    scroll.OnVScroll(SB_PAGEDOWN, nullptr);
    EXPECT_EQ(scroll.posY, 600);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 600);
    EXPECT_EQ(ChildPos(child).y, 700 - 100);  // a hidden viewport moves its children

    // Already at the end, so the clamped step is 0 and the child must not move.
    scroll.OnVScroll(SB_PAGEDOWN, nullptr);
    EXPECT_EQ(scroll.posY, 600);
    EXPECT_EQ(ChildPos(child).y, 600);

    scroll.OnVScroll(SB_PAGEUP, nullptr);
    scroll.OnVScroll(SB_PAGEUP, nullptr);
    EXPECT_EQ(scroll.posY, 0);
    // The two page ups go 600, 200, 0, the second cut short by the clamp, so the child comes down
    // by 600 in all.
    EXPECT_EQ(ChildPos(child).y, 700 - 100 + 600);
    scroll.OnVScroll(SB_LINEUP, nullptr);
    EXPECT_EQ(scroll.posY, 0);
    EXPECT_EQ(ChildPos(child).y, 1200);
    // Only direct children move: the grandchild keeps its place inside its parent.
    EXPECT_EQ(ChildPos(grandchild).x, 5);
    EXPECT_EQ(ChildPos(grandchild).y, 5);
    EXPECT_EQ(ChildPos(child).x, 10);
}

TEST_F(ScrollWindowTest, ContentNoTallerThanThePageNeverMoves)
{
    scroll.contentHeight = 300;
    for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_LINEUP, SB_PAGEUP, SB_THUMBTRACK}) scroll.OnVScroll(code, nullptr);
    // Here -1 leaves the horizontal axis alone, and the asked 200 is clamped to 0 because 300 of
    // content fits a page of 400.
    scroll.SetScrollOffset(-1, 200);
    EXPECT_EQ(scroll.posY, 0);
    EXPECT_EQ(ChildPos(child).y, 700);

    Vesk::CScrollImpl detached;  // no window: nothing at all
    detached.contentHeight = 1000;
    detached.pageHeight = 10;
    detached.OnVScroll(SB_LINEDOWN, nullptr);
    detached.SetScrollOffset(5, 5);
    EXPECT_EQ(detached.posY, 0);
}

TEST_F(ScrollWindowTest, SetScrollOffsetMovesOnlyTheGivenAxesWithinTheContent)
{
    scroll.SetScrollOffset(-1, 250);
    EXPECT_EQ(scroll.posX, 0);
    EXPECT_EQ(scroll.posY, 250);
    EXPECT_EQ(ChildPos(child).x, 10);
    EXPECT_EQ(ChildPos(child).y, 450);

    scroll.SetScrollOffset(900, -1);
    EXPECT_EQ(scroll.posX, 500);  // 800 - 300
    EXPECT_EQ(scroll.posY, 250);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), 500);
    // The child started at 10 and moved left by the clamped 500, not by the asked 900.
    EXPECT_EQ(ChildPos(child).x, -490);

    // Unlike -1, 0 is a real target and brings the content back to its left edge.
    scroll.SetScrollOffset(0, 5000);
    EXPECT_EQ(scroll.posX, 0);
    EXPECT_EQ(scroll.posY, 600);
}

TEST_F(ScrollWindowTest, AVisibleViewportOrAGivenRectangleScrollsPixelsNotChildren)
{
    ShowWindow(window, SW_SHOWNOACTIVATE);
    scroll.OnVScroll(SB_LINEDOWN, nullptr);
    EXPECT_EQ(scroll.posY, 20);
    // ScrollWindow moves the children as well, by the same amount.
    EXPECT_EQ(ChildPos(child).y, 680);
    ShowWindow(window, SW_HIDE);

    // A hidden viewport given a rectangle scrolls that rectangle's pixels; ScrollWindow moves no
    // child windows when it is given a rectangle.
    RECT area{0, 0, 300, 400};
    // The child's place is taken before the call because the line down above has already moved it.
    const POINT hidden = ChildPos(child);
    scroll.ScrollContent(0, -20, &area, &area);
    EXPECT_EQ(ChildPos(child).y, hidden.y);

    // Repainting instead of scrolling leaves the children in place.
    scroll.scrollWindow = false;
    const POINT before = ChildPos(child);
    scroll.OnVScroll(SB_LINEDOWN, nullptr);
    // The offset still advances from 20 to 40; just the way of showing it differs.
    EXPECT_EQ(scroll.posY, 40);
    EXPECT_EQ(ChildPos(child).y, before.y);
}

// A viewport with a scroll-bar control of its own.
class BarControlScroll : public Vesk::CScrollImpl {
public:
    HWND bar = nullptr;
    // Index 1 is the vertical bar. A null result means there is no separate control for that axis,
    // so the window's own bar is used.
    HWND GetScrollBarWindow(int which) override { return which == 1 ? bar : nullptr; }
};

TEST_F(ScrollWindowTest, ASeparateScrollBarControlGetsThePosition)
{
    BarControlScroll own;
    own.hwnd = window;
    own.pageHeight = 400;
    own.contentHeight = 1000;
    own.lineHeight = 30;
    own.bar = CreateWindowExW(0, L"SCROLLBAR", L"", WS_CHILD | SBS_VERT, 280, 0, 20, 400, window, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(own.bar, nullptr);
    // A control has its own range, addressed with SB_CTL, and it must admit 30 for the position to
    // be kept.
    SetScrollRange(own.bar, SB_CTL, 0, 1000, FALSE);
    own.OnVScroll(SB_LINEDOWN, nullptr);
    EXPECT_EQ(own.posY, 30);
    EXPECT_EQ(GetScrollPos(own.bar, SB_CTL), 30);
    // The position goes to the control instead of the window's bar, not to both.
    EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

    Vesk::CMeasuredScroll measured;
    EXPECT_EQ(measured.GetScrollBarWindow(0), nullptr);
    EXPECT_EQ(measured.GetScrollBarWindow(1), nullptr);
}

} // namespace
