// Capture and region sessions over the harness's desktop: the dimmed overlay and the bright
// selection, snapping and the wheel, dragging the selection and its edges, the M key kept inside the
// picture, the results (cropped pixels, or the screen rectangle from negative coordinates), the ways a
// session is cancelled, the pixel loupe, and the hand-over to a scrolling capture.
#include <gtest/gtest.h>

#include <string>

#include "CanvasHarness.h"
#include "screentools/annotation/CanvasLayout.h"
#include "support/ClipboardText.h"

using namespace annotation;
using namespace annotation::test;
using lorva::test::ClipboardText;

namespace {

// Canvas() and Service() are reached through free functions, not owned by the fixture, so a
// session left running would be met by the next test. SetUp and TearDown both end it. The records
// are plain members and start fresh for each test.
class CaptureSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, while TearDown still runs. The call
        // has to return 0 when no session is running as well, which is the usual case at this
        // point.
        ASSERT_EQ(Service().CancelAnnotationSession(), 0u);
        // The pointer rests in the desktop's far corner, away from what the tests look at.
        SetCursorPos(1279, 799);
        // With the picture's corner on the screen's origin, screen, picture and canvas coordinates
        // are the same numbers. Tests about the difference replace this rectangle before they
        // begin a session.
        capture_.screen = RECT{0, 0, 640, 400};
    }
    void TearDown() override { EndAnySession(); }

    // A failed ASSERT leaves this helper and not the calling test, whose next lines still run. Set
    // the screen rectangle before calling it.
    void Begin() { ASSERT_EQ(StartCapture(capture_, image_), 0u); }
    void BeginRegion() { ASSERT_EQ(StartRegion(capture_, region_), 0u); }
    // A pointer drag from corner to corner, whose end point becomes the exclusive right and bottom
    // edge. The start must lie outside an existing selection and its edges, otherwise the drag
    // moves or resizes that one.
    void Select(RECT r) { Drag(POINT{r.left, r.top}, POINT{r.right, r.bottom}); }

    FakeCapture capture_;
    // The call count adds up over sessions, so a test that opens a second session on this record
    // assigns a fresh one first.
    ImageRecord image_;
    RegionRecord region_;
};

Bgra Dim(Bgra p)
{
    // The product is formed in int, so 255 * 55 = 14025 does not overflow a byte, and the division
    // truncates: 101 becomes 55. The expected colours are exact, so rounding instead would break
    // the comparisons.
    return Bgra{static_cast<uint8_t>(p.b * 55 / 100), static_cast<uint8_t>(p.g * 55 / 100),
                static_cast<uint8_t>(p.r * 55 / 100), 0};
}

::testing::AssertionResult SameColour(Bgra actual, Bgra expected)
{
    // The fourth byte is left out of the comparison; the expected colours in these tests carry 0
    // there.
    if (actual.b == expected.b && actual.g == expected.g && actual.r == expected.r) {
        return ::testing::AssertionSuccess();
    }
    // The casts make the stream print numbers, since a uint8_t would come out as a character. The
    // order is red, green, blue, the reverse of the members in a Bgra initializer.
    return ::testing::AssertionFailure() << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
                                         << ") instead of (" << int(expected.r) << ", " << int(expected.g) << ", "
                                         << int(expected.b) << ")";
}

// EqualRect compares the four coordinates, so two empty rectangles at different places count as
// different. Use IsRectEmpty where emptiness is meant.
bool Equal(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

std::vector<int> VisibleChildren()
{
    std::vector<int> ids;
    // The walk follows the z-order of the direct children, so the ids come back in no numerical
    // order; sort them before comparing with a list.
    for (HWND child = GetWindow(Canvas().hwnd, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        // IsWindowVisible also answers no when a parent is hidden, so a hidden canvas would give
        // an empty list too.
        if (IsWindowVisible(child)) {
            ids.push_back(GetDlgCtrlID(child));
        }
    }
    return ids;
}

}  // namespace

TEST_F(CaptureSessionTest, TheOverlayIsDimmedOutsideTheCandidateUnderThePointer)
{
    capture_.snapRects = {RECT{100, 100, 300, 250}};
    Begin();
    // The pointer is parked at (1279, 799), far outside this rectangle. The harness's candidates
    // are used as they are given and need not contain the pointer.
    EXPECT_TRUE(Equal(Canvas().Hover(), RECT{100, 100, 300, 250}));
    const auto shown = PrintCanvas();
    for (POINT p : {POINT{50, 50}, POINT{10, 390}, POINT{350, 120}, POINT{200, 300}}) {
        EXPECT_TRUE(SameColour(shown->At(p.x, p.y), Dim(DesktopPixel(p.x, p.y)))) << p.x << "," << p.y;
    }
    // The points (101, 101) and (298, 248) lie one pixel inside the frame, which shows that the
    // frame is one pixel wide and covers nothing further in.
    for (POINT p : {POINT{200, 200}, POINT{101, 101}, POINT{298, 248}}) {
        EXPECT_TRUE(SameColour(shown->At(p.x, p.y), DesktopPixel(p.x, p.y))) << p.x << "," << p.y;
    }
    // The frame, and the size label's black box above it.
    EXPECT_TRUE(SameColour(shown->At(100, 170), Bgra{215, 120, 0, 0}));
    // The right edge 300 is exclusive, so the frame's last column is 299.
    EXPECT_TRUE(SameColour(shown->At(299, 170), Bgra{215, 120, 0, 0}));
    EXPECT_TRUE(SameColour(shown->At(102, 77), Bgra{0, 0, 0, 0}));
    // No handles until the selection is made.
    EXPECT_TRUE(SameColour(shown->At(103, 103), DesktopPixel(103, 103)));
}

TEST_F(CaptureSessionTest, AMadeSelectionHasHandlesAndTheToolbar)
{
    Begin();
    Select(RECT{100, 100, 300, 250});
    // An ASSERT, because the rectangles and pixels checked below mean nothing without a selection.
    ASSERT_TRUE(Canvas().SelectionMade());
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{100, 100, 300, 250}));
    EXPECT_FALSE(Canvas().LoupeOn());  // the loupe goes with the first selection
    EXPECT_FALSE(IsRectEmpty(&Canvas().ToolbarRect()));
    EXPECT_TRUE(IsRectEmpty(&Canvas().PanelRect()));  // the Select tool has no settings
    const auto shown = PrintCanvas();
    // Corner handles: blue squares of 7 framed in white.
    EXPECT_TRUE(SameColour(shown->At(100, 100), Bgra{215, 120, 0, 0}));
    EXPECT_TRUE(SameColour(shown->At(97, 97), Bgra{255, 255, 255, 0}));
    // The top edge has a handle in its middle, (100 + 300) / 2 = 200. A square of 7 around y = 100
    // covers 97 to 103, so 102 is still inside its white border. At x = 150 there is no handle and
    // the desktop shows through.
    EXPECT_TRUE(SameColour(shown->At(200, 102), Bgra{215, 120, 0, 0}));
    EXPECT_TRUE(SameColour(shown->At(150, 102), DesktopPixel(150, 102)));
    // The toolbar's band.
    const RECT toolbar = Canvas().ToolbarRect();
    EXPECT_EQ(toolbar.left, 0);  // wider than the selection's left: kept on the screen
    // Six pixels below the selection's bottom edge: 250 + 6.
    EXPECT_EQ(toolbar.top, 256);
    EXPECT_TRUE(SameColour(shown->At(toolbar.left, toolbar.top + 10), Bgra{80, 80, 80, 0}));
}

TEST_F(CaptureSessionTest, AClickSelectsTheSnappedWindowOrLeavesATinySelection)
{
    capture_.snapRects = {RECT{100, 100, 300, 250}};
    Begin();
    // Press and release at the same point. With a candidate present this takes the candidate's
    // whole rectangle, not the clicked spot.
    Click(POINT{150, 150});
    EXPECT_TRUE(Canvas().SelectionMade());
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{100, 100, 300, 250}));
    EndAnySession();

    capture_.snapRects.clear();
    // The first session has used this record, and the check for 0 calls below is to speak about
    // the second one alone.
    image_ = ImageRecord();
    Begin();
    Click(POINT{150, 150});
    // A selection can be made and still be empty. The two states are separate, so code that needs
    // an area has to test the rectangle as well.
    EXPECT_TRUE(Canvas().SelectionMade());
    EXPECT_TRUE(IsRectEmpty(&Canvas().SelectionRect()));
    EXPECT_TRUE(IsRectEmpty(&Canvas().ToolbarRect()));
    EXPECT_TRUE(VisibleChildren().empty());
    KeyDown(VK_RETURN);  // nothing to finish with
    EXPECT_TRUE(Canvas().SessionRunning());
    EXPECT_EQ(image_.calls, 0);
}

TEST_F(CaptureSessionTest, TheWheelStepsThroughTheCandidates)
{
    // Listed from the outermost to the innermost. The last entry is the first choice, hence index
    // 2 at the start.
    capture_.snapRects = {RECT{0, 0, 640, 400}, RECT{50, 50, 400, 300}, RECT{100, 100, 200, 200}};
    Begin();
    EXPECT_EQ(Canvas().SnapIndex(), 2);
    const auto wheel = [](int delta) {
        // The wheel distance travels in the high word as a signed 16-bit value, so the cast keeps
        // the bit pattern of -120. The position is in screen coordinates, equal to the canvas's
        // here.
        SendMessageW(Canvas().hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), MAKELPARAM(150, 150));
    };
    wheel(120);
    EXPECT_TRUE(Equal(Canvas().Hover(), RECT{50, 50, 400, 300}));
    // Two more notches from index 1 reach 0 and stay there; the choice does not wrap round to the
    // innermost candidate.
    wheel(120);
    wheel(120);
    EXPECT_EQ(Canvas().SnapIndex(), 0);
    wheel(-120);
    EXPECT_EQ(Canvas().SnapIndex(), 1);
    MouseMove(POINT{160, 160});  // the same list: the choice stays
    EXPECT_EQ(Canvas().SnapIndex(), 1);
    // Two entries remain, so the last index is 1. The changed list is noticed with the next
    // pointer move, not before.
    capture_.snapRects.pop_back();
    MouseMove(POINT{170, 170});  // another list: its last entry
    EXPECT_EQ(Canvas().SnapIndex(), 1);
    EXPECT_TRUE(Equal(Canvas().Hover(), RECT{50, 50, 400, 300}));
    // Candidates reaching past the picture are cut to it.
    capture_.snapRects = {RECT{-50, 300, 700, 500}};
    MouseMove(POINT{180, 180});
    // Left -50 becomes 0, right 700 becomes 640 and bottom 500 becomes 400, while the top at 300
    // was already inside.
    EXPECT_TRUE(Equal(Canvas().Hover(), RECT{0, 300, 640, 400}));
    KeyDown(VK_RETURN);  // the hover becomes the selection
    EXPECT_TRUE(Canvas().SelectionMade());
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{0, 300, 640, 400}));
}

TEST_F(CaptureSessionTest, EdgesStopBeforeTheOppositeEdgeAndMovesAtTheBorders)
{
    Begin();
    Select(RECT{100, 100, 300, 250});
    Drag(POINT{300, 250}, POINT{500, 350});  // the bottom-right corner
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{100, 100, 500, 350}));
    // The right edge stands at 500, so the left one stops at 499 and the selection keeps a width
    // of one pixel instead of turning inside out.
    Drag(POINT{100, 200}, POINT{600, 200});  // the left edge past the right one
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{499, 100, 500, 350}));
    Select(RECT{100, 100, 300, 250});        // outside the selection a new one starts
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{100, 100, 300, 250}));
    // A press inside moves the selection. Its size of 200 × 150 is kept and the position is held
    // at the picture's border, so it is not cut off.
    Drag(POINT{200, 175}, POINT{-500, -500});
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{0, 0, 200, 150}));
    Drag(POINT{100, 75}, POINT{1000, 1000});
    // The largest position for a 200 × 150 selection: 640 - 200 = 440 and 400 - 150 = 250.
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{440, 250, 640, 400}));
}

TEST_F(CaptureSessionTest, TheMKeyTakesTheMonitorInsideThePicture)
{
    capture_.screen = RECT{-100, -50, 1000, 700};
    SetCursorPos(600, 500);
    Begin();
    KeyDown('M');
    EXPECT_TRUE(Canvas().SelectionMade());
    // The desktop from (0, 0) to (1280, 800) meets the picture in (0, 0) to (1000, 700) on the
    // screen. Taking away the picture's origin (-100, -50) gives (100, 50) to (1100, 750).
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{100, 50, 1100, 750}));
    // A picture beside the monitor: no change.
    EndAnySession();
    image_ = ImageRecord();
    // The picture starts at x = 2000, right of the 1280 pixels of the desktop, so the two have no
    // common area.
    capture_.screen = RECT{2000, 0, 2400, 300};
    Begin();
    KeyDown('M');
    EXPECT_FALSE(Canvas().SelectionMade());
}

TEST_F(CaptureSessionTest, FinishingHandsBackTheAnnotatedSelection)
{
    Begin();
    Select(RECT{100, 100, 300, 250});
    KeyDown('R');
    EXPECT_EQ(Canvas().Tool(), kToolRectangle);
    EXPECT_FALSE(IsRectEmpty(&Canvas().PanelRect()));
    Command(kCmdSwatchFirst);  // the settings carry over between sessions
    Command(kCmdPresetMedium);
    // The drag starts inside the selection, but with the rectangle tool it draws a shape where the
    // Select tool would move the selection.
    Drag(POINT{120, 120}, POINT{200, 200});
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    Command(kCmdFinish);
    ASSERT_EQ(image_.calls, 1);
    EXPECT_EQ(image_.code, 0u);
    EXPECT_EQ(image_.activeInside, 0u);
    EXPECT_EQ(image_.descriptor.width, 200u);
    EXPECT_EQ(image_.descriptor.height, 150u);
    // Rows of the result are packed without padding: 200 pixels of 4 bytes.
    EXPECT_EQ(image_.descriptor.stride, 800u);
    EXPECT_EQ(image_.descriptor.byteCount, 200u * 150 * 4);
    // Finds a pixel by selection coordinates: (20, 50) is at byte (50 * 200 + 20) * 4 = 40080. The
    // fixed 200 relies on the packed rows checked above.
    const auto at = [&](int x, int y) { return &image_.pixels[(static_cast<size_t>(y) * 200 + x) * 4]; };
    // Row 10 of the result is row 110 of the desktop, above the drawn outline. Column 199 is the
    // selection's last one, so overlay decoration left in the result would show there.
    for (int x : {5, 60, 199}) {
        const Bgra expected = DesktopPixel(100 + x, 110);
        EXPECT_EQ(at(x, 10)[0], expected.b);
        EXPECT_EQ(at(x, 10)[1], expected.g);
        EXPECT_EQ(at(x, 10)[3], 255);
    }
    // The outline from (20, 20) in the selection, in the default red.
    EXPECT_EQ(at(20, 50)[2], 255);
    EXPECT_EQ(at(20, 50)[1], 60);
    EXPECT_EQ(at(20, 50)[3], 255);
    // The window has to be gone as soon as the finish command returns.
    EXPECT_EQ(FindOwnWindow(L"LorvaAnnotationCanvas"), nullptr);
}

TEST_F(CaptureSessionTest, ARegionIsReportedInScreenCoordinates)
{
    capture_.screen = RECT{-300, -200, 500, 400};
    BeginRegion();
    EXPECT_TRUE(Canvas().RegionMode());
    Select(RECT{350, 250, 450, 350});
    // Only finish and cancel, no panel, and the letters do nothing but M.
    std::vector<int> children = VisibleChildren();
    // The ids were gathered in z-order. The expected list below is written in ascending order and
    // has to stay so.
    std::sort(children.begin(), children.end());
    EXPECT_EQ(children, std::vector<int>({kCmdFinish, kCmdCancel}));
    EXPECT_TRUE(IsRectEmpty(&Canvas().PanelRect()));
    // Plain R and A are ignored here, although with Ctrl the A key still selects the whole picture
    // in this mode.
    KeyDown('R');
    KeyDown('A');
    EXPECT_EQ(Canvas().Tool(), kToolSelect);
    KeyDown(VK_RIGHT);
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{351, 250, 451, 350}));
    // An arrow alone moves the selection by a pixel. With Shift the bottom edge alone moves, from
    // 350 to 351, which makes the selection 101 pixels high.
    HoldKey(VK_SHIFT, true);
    KeyDown(VK_DOWN);
    HoldKey(VK_SHIFT, false);
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{351, 250, 451, 351}));
    KeyDown(VK_RETURN);
    ASSERT_EQ(region_.calls, 1);
    EXPECT_EQ(region_.code, 0u);
    EXPECT_EQ(region_.activeInside, 0u);
    // The picture's origin is added: 351 - 300 = 51, 250 - 200 = 50, 451 - 300 = 151 and 351 - 200
    // = 151.
    EXPECT_TRUE(Equal(region_.rect, RECT{51, 50, 151, 151}));
}

TEST_F(CaptureSessionTest, CtrlASelectsTheWholePictureInRegionMode)
{
    BeginRegion();
    HoldKey(VK_CONTROL, true);
    KeyDown('A');
    HoldKey(VK_CONTROL, false);
    EXPECT_TRUE(Canvas().SelectionMade());
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), RECT{0, 0, 640, 400}));
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(region_.calls, 1);
    // Cancelling still reports to the caller, once, with code 6 and without a rectangle.
    EXPECT_EQ(region_.code, 6u);
    EXPECT_FALSE(region_.hadRect);
}

TEST_F(CaptureSessionTest, SwitchingToAnotherApplicationCancels)
{
    Begin();
    // Being activated must leave the session alone; the next message differs just in its wParam
    // and ends it.
    SendMessageW(Canvas().hwnd, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(Canvas().SessionRunning());
    SendMessageW(Canvas().hwnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(image_.calls, 1);
    EXPECT_EQ(image_.code, 6u);
    EXPECT_FALSE(image_.hadImage);
}

TEST_F(CaptureSessionTest, CancellingMessages)
{
    for (UINT message : {WM_CLOSE, WM_DISPLAYCHANGE, WM_CANCELMODE}) {
        // A record for each message, because each session must report exactly once. A local one is
        // enough: the report has arrived when SendMessageW returns.
        ImageRecord record;
        ASSERT_EQ(StartCapture(capture_, record), 0u);
        SendMessageW(Canvas().hwnd, message, 0, 0);
        EXPECT_EQ(record.calls, 1) << message;
        EXPECT_EQ(record.code, 6u) << message;
    }
}

TEST_F(CaptureSessionTest, TheRightButtonCancelsOnThePictureButNotFromTheToolbar)
{
    Begin();
    Select(RECT{100, 100, 300, 250});
    const RECT toolbar = Canvas().ToolbarRect();
    ASSERT_FALSE(IsRectEmpty(&toolbar));
    // Sent straight to the canvas with a position inside the toolbar. The release is over the
    // picture, so this checks that the place of the press decides and not that of the release.
    SendMessageW(Canvas().hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(toolbar.left + 1, toolbar.top + 1));
    SendMessageW(Canvas().hwnd, WM_RBUTTONUP, 0, MAKELPARAM(150, 150));
    EXPECT_TRUE(Canvas().SessionRunning());
    SendMessageW(Canvas().hwnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(150, 150));
    SendMessageW(Canvas().hwnd, WM_RBUTTONUP, 0, MAKELPARAM(150, 150));
    EXPECT_EQ(image_.calls, 1);
    EXPECT_EQ(image_.code, 6u);
}

TEST_F(CaptureSessionTest, TheLoupeMagnifiesThePixelsUnderThePointer)
{
    Begin();
    MouseMove(POINT{200, 150});
    ASSERT_TRUE(Canvas().LoupeOn());
    const auto shown = PrintCanvas();
    // The box at (220, 174), its 15 × 15 pixels from (193, 143) ten times larger from (3, 3).
    EXPECT_TRUE(SameColour(shown->At(221, 175), Bgra{0, 0, 0, 0}));
    // Offset 72 falls into magnified cell 7, counted from 0, and 193 + 7 = 200, 143 + 7 = 150: the
    // pixel under the pointer. It is also just beside the cross, which runs through offset 75 of
    // that cell.
    EXPECT_TRUE(SameColour(shown->At(220 + 3 + 72, 174 + 3 + 72), DesktopPixel(200, 150)));
    EXPECT_TRUE(SameColour(shown->At(220 + 3 + 5, 174 + 3 + 5), DesktopPixel(193, 143)));
    EXPECT_TRUE(SameColour(shown->At(220 + 78, 174 + 40), Bgra{215, 120, 0, 0}));  // the cross
    KeyDown('V');
    EXPECT_FALSE(Canvas().LoupeOn());
    const auto hidden = PrintCanvas();
    // With no candidate and no selection, the place the box covered shows the plain dimmed desktop
    // again.
    EXPECT_TRUE(SameColour(hidden->At(221, 175), Dim(DesktopPixel(221, 175))));
}

TEST_F(CaptureSessionTest, TheCKeyCopiesThePixelUnderThePointer)
{
    Begin();
    MouseMove(POINT{10, 20});
    KeyDown('C');
    const Bgra p = DesktopPixel(10, 20);
    wchar_t expected[16];
    swprintf(expected, 16, L"#%02X%02X%02X", p.r, p.g, p.b);
    EXPECT_EQ(ClipboardText(), expected);
    // Outside the picture there is no pixel to read, and black is copied instead.
    MouseMove(POINT{-5, -5});
    KeyDown('C');
    EXPECT_EQ(ClipboardText(), L"#000000");
}

TEST_F(CaptureSessionTest, ScrollCaptureNeedsASixteenPixelSelectionAndNoShapes)
{
    Begin();
    // 15 pixels wide and 200 high, so the width alone falls short of the minimum.
    Select(RECT{100, 100, 115, 300});
    Command(kCmdScrollCapture);
    EXPECT_EQ(capture_.scrollCalls, 0);
    EXPECT_TRUE(Canvas().SessionRunning());

    Select(RECT{300, 50, 500, 250});
    KeyDown('R');
    Drag(POINT{320, 70}, POINT{360, 110});
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    std::wstring message;
    // Registered before the command, because the command does not return until the message box is
    // closed. The callback runs in between, while the captured string is still alive.
    WhenModalAppears(L"#32770", [&](HWND box) {
        // The session survives its own message box.
        SendMessageW(Canvas().hwnd, WM_CANCELMODE, 0, 0);
        // Without the open box either of these two messages would end the session, as the
        // cancelling tests show.
        SendMessageW(Canvas().hwnd, WM_ACTIVATEAPP, FALSE, 0);
        for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
            wchar_t text[256] = {};
            GetWindowTextW(child, text, 256);
            if (wcsstr(text, L"scrolling") != nullptr) {
                message = text;
            }
        }
        // Posted and not sent, so the callback can return before the box handles its OK and
        // closes.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Command(kCmdScrollCapture);
    EXPECT_TRUE(ModalWasSeen());
    EXPECT_EQ(message, L"Start scrolling before adding annotations. Annotate the stitched image afterwards.");
    EXPECT_EQ(capture_.scrollCalls, 0);
    EXPECT_TRUE(Canvas().SessionRunning());
    EXPECT_FALSE(Canvas().Modal());
    EXPECT_EQ(image_.calls, 0);
}

TEST_F(CaptureSessionTest, AFailedScrollCaptureEndsTheSessionWithItsCode)
{
    capture_.screen = RECT{-300, -200, 500, 400};
    capture_.scrollResult = 3;
    Begin();
    Select(RECT{100, 100, 300, 300});
    Command(kCmdScrollCapture);
    EXPECT_EQ(capture_.scrollCalls, 1);
    // Screen coordinates: 100 - 300 = -200 and 100 - 200 = -100 for the corner, 0 and 100 for the
    // opposite one.
    EXPECT_TRUE(Equal(capture_.scrollRect, RECT{-200, -100, 0, 100}));
    ASSERT_EQ(image_.calls, 1);
    // The scroll capture's own code reaches the caller unchanged, and no image comes with it.
    EXPECT_EQ(image_.code, 3u);
    EXPECT_FALSE(image_.hadImage);
    EXPECT_TRUE(image_.canvasGoneInside);
    EXPECT_EQ(image_.activeInside, 0u);
}

TEST_F(CaptureSessionTest, AStartedScrollCaptureOwnsTheCompletion)
{
    capture_.snapRects = {RECT{20, 20, 220, 120}};
    Begin();
    Command(kCmdScrollCapture);  // no selection yet: the candidate under the pointer is taken
    EXPECT_EQ(capture_.scrollCalls, 1);
    EXPECT_TRUE(Equal(capture_.scrollRect, RECT{20, 20, 220, 120}));
    // The session is over, yet the caller has heard nothing: once the scroll capture has started,
    // the one report has to come from it.
    EXPECT_EQ(image_.calls, 0);
    EXPECT_EQ(Service().IsAnnotationSessionActive(), 0u);
    EXPECT_EQ(FindOwnWindow(L"LorvaAnnotationCanvas"), nullptr);
    // The plug-in finishes later with its stitched image.
    uint8_t pixel[4] = {1, 2, 3, 255};
    const ImageDescriptor stitched = {32, 1, 1, 4, pixel, 4};
    ASSERT_NE(capture_.scrollCompletion, nullptr);
    // The completion and context handed over with the start lead to the original caller's record,
    // although the canvas no longer exists. The pixel lives on this stack, so it has to be used
    // during the call.
    capture_.scrollCompletion(capture_.scrollContext, 0, &stitched);
    EXPECT_EQ(image_.calls, 1);
    EXPECT_EQ(image_.code, 0u);
}

TEST_F(CaptureSessionTest, NoScrollCaptureInRegionModeOrWithoutTheCallback)
{
    BeginRegion();
    Select(RECT{100, 100, 300, 300});
    Command(kCmdScrollCapture);
    EXPECT_EQ(capture_.scrollCalls, 0);
    EndAnySession();
    // Set before the session starts. The command then does nothing, and the session goes on.
    capture_.withScroll = false;
    Begin();
    Select(RECT{100, 100, 300, 300});
    Command(kCmdScrollCapture);
    EXPECT_TRUE(Canvas().SessionRunning());
}
