// The tools on a selected picture: widths and colours between tools, the width step, square drags,
// the Magnifier's source and view, colours applied to a selected shape, moving and deleting shapes,
// undo and redo by keys, and the modal style menus and choosers (found and dismissed while open).
#include <gtest/gtest.h>

#include <vector>

#include "CanvasHarness.h"
#include "screentools/annotation/CanvasLayout.h"

using namespace annotation;
using namespace annotation::test;

namespace {

constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;

// Every test starts in an image session over a plain picture. Its selection is the whole picture
// from the start, so tools work without a selecting drag, and coordinates up to (400, 300) are
// image pixels that ClientOf converts.
class CanvasToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Service().CancelAnnotationSession(), 0u);
        // One value for every byte makes the picture a uniform grey, so a picked colour does not
        // depend on which pixel is hit.
        pixels_.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0x90);
        const ImageDescriptor image = {32, kWidth, kHeight, kWidth * 4, pixels_.data(), pixels_.size()};
        ASSERT_EQ(Service().OpenImageForAnnotation(&image, RecordImage, &record_), 0u);
        // Needs the session opened above, since the settings are changed by commands sent to its
        // canvas.
        ResetDrawingSettings();
    }
    void TearDown() override { EndAnySession(); }

    // Refers to the canvas's live list, so each call shows the current state after a drag, an undo
    // or a deletion.
    const std::vector<AnnotationShape>& Shapes() const { return Canvas().Document().Shapes(); }

    std::vector<uint8_t> pixels_;
    ImageRecord record_;
};

// The keys are queued for the loop of the open menu, which takes them after the timer's action has
// returned.
void PostKeys(HWND window, std::initializer_list<UINT> keys)
{
    for (UINT key : keys) {
        PostMessageW(window, WM_KEYDOWN, key, 1);
        PostMessageW(window, WM_KEYUP, key, 0xC0000001);
    }
}

}  // namespace

// Shows that the marker keeps a colour apart from the pen's, and that the one size trackbar is
// given a new range and position with each tool.
TEST_F(CanvasToolsTest, MarkerAndPenWidths)
{
    Command(kCmdMarker);
    EXPECT_EQ(Canvas().Tool(), kToolMarker);
    EXPECT_EQ(Canvas().Width(), 16);
    EXPECT_EQ(Canvas().Color(), RGB(255, 220, 60));
    Command(kCmdPen);
    EXPECT_EQ(Canvas().Width(), 12);
    // Swatch commands are numbered in a row, so this is the fifth one. It is chosen under the pen,
    // and the marker still has its yellow afterwards.
    Command(kCmdSwatchFirst + 4);
    EXPECT_EQ(Canvas().Color(), RGB(45, 150, 240));
    Command(kCmdMarker);
    EXPECT_EQ(Canvas().Width(), 16);
    EXPECT_EQ(Canvas().Color(), RGB(255, 220, 60));
    // Sizes follow the tool's range: the trackbar shows it.
    HWND trackbar = Canvas().Child(kCtlSizeTrackbar);
    ASSERT_NE(trackbar, nullptr);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMIN, 0, 0), 4);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), 48);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), 16);
    Command(kCmdPresetLarge);
    EXPECT_EQ(Canvas().Width(), 28);
    Command(kCmdText);
    // The same control is asked again: changing the tool resets its range and does not replace the
    // window.
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETRANGEMAX, 0, 0), 144);
    EXPECT_EQ(SendMessageW(trackbar, TBM_GETPOS, 0, 0), Canvas().TextSize());
    wchar_t label[32] = {};
    GetWindowTextW(Canvas().Child(kCtlSizeLabel), label, 32);
    // Built from the current size, because ResetDrawingSettings does not set the text size and an
    // earlier session may have changed it.
    EXPECT_EQ(std::wstring(label), std::to_wstring(Canvas().TextSize()) + L" px");
}

TEST_F(CanvasToolsTest, TheWidthStepCycles)
{
    Command(kCmdPen);
    Command(kCmdPresetSmall);
    EXPECT_EQ(Canvas().Width(), 1);
    // Each command adds 2 until 9, after which the width wraps to 1.
    for (int32_t expected : {3, 5, 7, 9, 1}) {
        Command(kCmdWidthStep);
        EXPECT_EQ(Canvas().Width(), expected);
    }
    wchar_t text[64] = {};
    GetWindowTextW(Canvas().Child(kCmdWidthStep), text, 64);
    // The button's caption follows the setting. The comparison needs the English texts to be in
    // use.
    EXPECT_STREQ(text, L"Width: 1");
    // From 10 (set on the trackbar) the step goes back to 1.
    HWND trackbar = Canvas().Child(kCtlSizeTrackbar);
    SendMessageW(trackbar, TBM_SETPOS, TRUE, 10);
    // Setting a trackbar's position by message does not notify its parent, so the notification a
    // user's drag would cause is sent by hand.
    SendMessageW(Canvas().hwnd, WM_HSCROLL, TB_THUMBPOSITION, reinterpret_cast<LPARAM>(trackbar));
    EXPECT_EQ(Canvas().Width(), 10);
    Command(kCmdWidthStep);
    EXPECT_EQ(Canvas().Width(), 1);
}

// A square's side is the longer of the two distances, cut to the room that is left. From (390, 10)
// to (399, 200) the distances are 9 and 190, but only 9 columns remain up to the last one, 399, so
// the box ends at (399, 19).
TEST_F(CanvasToolsTest, ShiftDragsSquaresLimitedByTheSelection)
{
    KeyDown('R');
    HoldKey(VK_SHIFT, true);
    Drag(ClientOf(POINT{390, 10}), ClientOf(POINT{399, 200}), MK_SHIFT);
    HoldKey(VK_SHIFT, false);
    ASSERT_EQ(Shapes().size(), 1u);
    const RECT box = NormalizedBox(Shapes()[0].box);
    EXPECT_EQ(box.left, 390);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 399);
    EXPECT_EQ(box.bottom, 19);
    // Releasing Shift during the drag frees the shape again.
    MouseMove(ClientOf(POINT{100, 100}));
    MouseDown(ClientOf(POINT{100, 100}));
    HoldKey(VK_SHIFT, true);
    MouseMove(ClientOf(POINT{150, 120}), MK_LBUTTON | MK_SHIFT);
    // The distances are 50 and 20. The longer one counts, so y2 is 100 + 50 = 150 and not the
    // pointer's 120.
    EXPECT_EQ(Canvas().InProgressShape().box.y2, 150);
    HoldKey(VK_SHIFT, false);
    // No mouse move follows the release, so the key message alone must make the canvas work out
    // the shape again from the last pointer position.
    KeyUp(VK_SHIFT);
    EXPECT_EQ(Canvas().InProgressShape().box.y2, 120);
    MouseUp(ClientOf(POINT{150, 120}));
    EXPECT_EQ(Shapes().size(), 2u);
}

TEST_F(CanvasToolsTest, TheMagnifiersSourceAndView)
{
    KeyDown('Z');
    EXPECT_EQ(Canvas().Tool(), kToolMagnifier);
    Drag(ClientOf(POINT{10, 10}), ClientOf(POINT{12, 12}));  // a 2 x 2 source: nothing
    EXPECT_TRUE(Shapes().empty());
    Drag(ClientOf(POINT{10, 10}), ClientOf(POINT{390, 290}));
    ASSERT_EQ(Shapes().size(), 1u);
    // The drag covers 380 x 280, but a source is held to half the selection in each direction: 200
    // x 150 of 400 x 300.
    EXPECT_EQ(Shapes()[0].sourceBox.right - Shapes()[0].sourceBox.left, 200);  // half the selection
    EXPECT_EQ(Shapes()[0].sourceBox.bottom - Shapes()[0].sourceBox.top, 150);
    Command(kCmdUndo);
    Drag(ClientOf(POINT{350, 20}), ClientOf(POINT{390, 50}));
    ASSERT_EQ(Shapes().size(), 1u);
    const RECT view = NormalizedBox(Shapes()[0].box);
    // The source is 40 wide, its view twice that, with a gap of 12 between them. On the right it
    // would end at 390 + 12 + 80 = 482, past 400, so it goes to the left and starts at 258.
    EXPECT_EQ(view.left, 350 - 80 - 12);  // no room on the right: on the left of the source
    EXPECT_EQ(view.top, 20);
    EXPECT_EQ(view.right - view.left, 80);
    // The view and the source move separately, within the selection.
    Drag(ClientOf(POINT{300, 50}), ClientOf(POINT{310, 60}));
    EXPECT_EQ(NormalizedBox(Shapes()[0].box).left, 268);
    EXPECT_EQ(Shapes()[0].sourceBox.left, 350);
    // This press is inside the source. The movement is (149, -11): the right edge would reach 539
    // and is held at 400, while the top goes from 20 to 9.
    Drag(ClientOf(POINT{351, 21}), ClientOf(POINT{500, 10}));
    EXPECT_EQ(Shapes()[0].sourceBox.right, 400);
    EXPECT_EQ(Shapes()[0].sourceBox.top, 9);
    EXPECT_EQ(NormalizedBox(Shapes()[0].box).left, 268);
}

TEST_F(CanvasToolsTest, ASelectedShapeTakesColourAndSizeAsOneUndoStep)
{
    KeyDown('E');
    Drag(ClientOf(POINT{20, 20}), ClientOf(POINT{120, 80}));
    ASSERT_EQ(Shapes().size(), 1u);
    KeyDown('S');
    // The middle of the left side is where the ellipse's outline touches its box. Selecting the
    // shape there also brings its tool back.
    Click(ClientOf(POINT{20, 50}));
    EXPECT_EQ(Canvas().SelectedShape(), 0);
    EXPECT_EQ(Canvas().Tool(), kToolEllipse);
    const size_t undo = Canvas().Document().UndoDepth();
    Command(kCmdSwatchFirst + 5);
    EXPECT_EQ(Shapes()[0].color, RGB(170, 70, 200));
    Command(kCmdPresetLarge);
    EXPECT_EQ(Shapes()[0].width, 7);
    // Two changes give two steps, one for the colour and one for the size, so each can be undone
    // by itself.
    EXPECT_EQ(Canvas().Document().UndoDepth(), undo + 2);
    HoldKey(VK_CONTROL, true);
    // With Ctrl held this is undo; without it the same key chooses the Magnifier. One press takes
    // back only the size, from 7 to 3.
    KeyDown('Z');
    EXPECT_EQ(Shapes()[0].width, 3);
    KeyDown('Y');
    HoldKey(VK_CONTROL, false);
    EXPECT_EQ(Shapes()[0].width, 7);
}

TEST_F(CanvasToolsTest, TheSelectToolMovesAndDeletesShapes)
{
    KeyDown('R');
    Drag(ClientOf(POINT{20, 20}), ClientOf(POINT{120, 80}));
    KeyDown('S');
    // The press is on the left edge and the drag is (40, 20), so the left side goes from 20 to 60
    // and the bottom from 80 to 100.
    Drag(ClientOf(POINT{20, 50}), ClientOf(POINT{60, 70}));
    ASSERT_EQ(Shapes().size(), 1u);
    EXPECT_EQ(Shapes()[0].box.x1, 60);
    EXPECT_EQ(Shapes()[0].box.y2, 100);
    EXPECT_EQ(Canvas().SelectedShape(), 0);
    KeyDown(VK_DELETE);
    EXPECT_TRUE(Shapes().empty());
    Command(kCmdUndo);
    EXPECT_EQ(Shapes().size(), 1u);
    // A press away from every shape selects nothing.
    Click(ClientOf(POINT{300, 250}));
    EXPECT_EQ(Canvas().SelectedShape(), -1);
}

// Changing the tool or finishing in the middle of a drag would leave the gesture without its
// context, so E and Enter do nothing. Esc still works and cancels the whole session, not only the
// drag.
TEST_F(CanvasToolsTest, KeysAreIgnoredDuringAGestureButEsc)
{
    KeyDown('R');
    MouseDown(ClientOf(POINT{50, 50}));
    MouseMove(ClientOf(POINT{80, 80}), MK_LBUTTON);
    KeyDown('E');
    KeyDown(VK_RETURN);
    EXPECT_EQ(Canvas().Tool(), kToolRectangle);
    EXPECT_TRUE(Canvas().SessionRunning());
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(record_.calls, 1);
    EXPECT_EQ(record_.code, 6u);
}

TEST_F(CanvasToolsTest, TheNumberStyleMenuChoosesAStyle)
{
    Command(kCmdNumber);
    // Must be set before the command below, which returns only when the menu has closed. By the
    // time the checks run, the choice has been made.
    WhenModalAppears(L"#32768", [](HWND menu) {
        EXPECT_TRUE(Canvas().Modal());
        // A loss of activation normally cancels the session; the check after the menu shows that
        // this one did not.
        SendMessageW(Canvas().hwnd, WM_ACTIVATEAPP, FALSE, 0);  // ignored while the menu is open
        PostKeys(menu, {VK_DOWN, VK_RETURN});
    });
    Command(kCmdNumberStyle);
    ASSERT_TRUE(ModalWasSeen());
    EXPECT_TRUE(Canvas().SessionRunning());
    EXPECT_FALSE(Canvas().Modal());
    // One press of the down key reaches the first item, the plain style.
    EXPECT_EQ(Canvas().NumberStyleSetting(), static_cast<int32_t>(kNumberPlain));
    EXPECT_EQ(Canvas().Tool(), kToolNumber);
    wchar_t text[128] = {};
    GetWindowTextW(Canvas().Child(kCmdNumber), text, 128);
    EXPECT_STREQ(text, L"Number \u2014 Plain number");
    // Back to the filled circle, the third item.
    ChooseInNextMenu(3);
    Command(kCmdNumberStyle);
    EXPECT_EQ(Canvas().NumberStyleSetting(), static_cast<int32_t>(kNumberFilledCircle));
}

TEST_F(CanvasToolsTest, TheSpotlightStyleMenuTogglesFeather)
{
    Command(kCmdSpotlight);
    // The setting is read first because it carries over between sessions, so the test checks for a
    // change and not for a fixed value.
    const bool feather = Canvas().FeatherSetting();
    ChooseInNextMenu(3);  // the feather item, past the separator
    Command(kCmdSpotlightStyle);
    ASSERT_TRUE(ModalWasSeen());
    EXPECT_EQ(Canvas().FeatherSetting(), !feather);
    EXPECT_EQ(Canvas().Tool(), kToolSpotlight);
    // A dismissed menu changes nothing.
    WhenModalAppears(L"#32768", [](HWND) { EndMenu(); });
    Command(kCmdSpotlightStyle);
    EXPECT_EQ(Canvas().FeatherSetting(), !feather);
    // Turns the feather off again if the test has left it on, since the reset in SetUp does not
    // cover it.
    if (Canvas().FeatherSetting()) {
        ChooseInNextMenu(3);
        Command(kCmdSpotlightStyle);
    }
    EXPECT_FALSE(Canvas().FeatherSetting());
}

TEST_F(CanvasToolsTest, ACancelledFontChooserChangesNothing)
{
    Command(kCmdText);
    const int32_t size = Canvas().TextSize();
    const std::wstring face = Canvas().FontFace();
    WhenModalAppears(L"#32770", [](HWND dialog) {
        EXPECT_TRUE(Canvas().Modal());
        // Posted, so that the timer's action returns before the dialog handles the cancel and
        // closes.
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kCmdFont);
    ASSERT_TRUE(ModalWasSeen());
    EXPECT_EQ(Canvas().TextSize(), size);
    EXPECT_EQ(Canvas().FontFace(), face);
    EXPECT_FALSE(Canvas().Modal());
    EXPECT_TRUE(Canvas().SessionRunning());
}

TEST_F(CanvasToolsTest, DeactivationUnderTheColourChooserKeepsACapture)
{
    // Only one session can run at a time, so the image session from SetUp has to end before the
    // capture can start.
    EndAnySession();
    FakeCapture capture;
    capture.screen = RECT{0, 0, 640, 400};
    ImageRecord record;
    ASSERT_EQ(StartCapture(capture, record), 0u);
    // Makes the selection. The coordinates are client ones, used directly because no image mapping
    // is needed here.
    Drag(POINT{100, 100}, POINT{300, 300});
    const COLORREF colour = Canvas().Color();
    bool runningUnderIt = false;
    WhenModalAppears(L"#32770", [&](HWND dialog) {
        SendMessageW(Canvas().hwnd, WM_ACTIVATEAPP, FALSE, 0);
        // Noted inside the modal loop and checked after it, since the session has to survive at
        // the moment of deactivation and not only by the end.
        runningUnderIt = Canvas().SessionRunning();
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    Command(kCmdCustomColor);
    ASSERT_TRUE(ModalWasSeen());
    EXPECT_TRUE(runningUnderIt);
    EXPECT_TRUE(Canvas().SessionRunning());
    EXPECT_EQ(Canvas().Color(), colour);
    EXPECT_EQ(record.calls, 0);
    // Once it is closed, deactivation cancels again.
    SendMessageW(Canvas().hwnd, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.code, 6u);
}

// Picking lasts for one press. The press takes the colour and ends the mode and its loupe, and
// although the pen is the current tool it draws nothing.
TEST_F(CanvasToolsTest, PickingAColourTakesThePixelUnderThePress)
{
    Command(kCmdPen);
    Command(kCmdPickColor);
    EXPECT_TRUE(Canvas().PickColorMode());
    EXPECT_TRUE(Canvas().LoupeOn());
    Click(ClientOf(POINT{200, 150}));
    EXPECT_FALSE(Canvas().PickColorMode());
    EXPECT_FALSE(Canvas().LoupeOn());
    EXPECT_EQ(Canvas().Color(), RGB(0x90, 0x90, 0x90));
    EXPECT_TRUE(Shapes().empty());
}
