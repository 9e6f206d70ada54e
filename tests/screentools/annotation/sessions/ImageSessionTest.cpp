// Image sessions: the picture stays selected whole, the result keeps the picture's transparency,
// deactivation only takes the canvas off the top, the in-place text editor (commit, discard, paste,
// emptied texts, moving a text), numbers and the numbered cursor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CanvasHarness.h"
#include "screentools/annotation/CanvasLayout.h"
#include "screentools/annotation/NumberPlacement.h"

using namespace annotation;
using namespace annotation::test;

namespace {

// Small enough to be shown at scale 1 on the test desktop, so picture and canvas coordinates
// differ by an offset alone. The tests' pixel positions depend on that.
constexpr uint32_t kWidth = 400;
constexpr uint32_t kHeight = 300;

// Left half fully transparent (colour bytes kept), right half opaque; or opaque throughout.
std::vector<uint8_t> Picture(bool transparent)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            // The casts wrap at 256, so column 300 has the blue value 44. Tests compare against
            // this array and do not work the value out again.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 100;
            // The && binds before the ?:, so alpha is 0 just where both conditions hold: columns 0
            // to 199 of a transparent picture.
            p[3] = transparent && x < kWidth / 2 ? 0 : 255;
        }
    }
    return pixels;
}

// Keeps the source picture beside the record of the result, so a test can compare the two pixel by
// pixel. The record's address is given to the service, which is why TearDown ends the session
// before the members are destroyed.
class ImageSessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Service().CancelAnnotationSession(), 0u); }
    void TearDown() override { EndAnySession(); }

    void Open(bool transparent)
    {
        picture_ = Picture(transparent);
        // A wider stride than the rows need: the service copies row by row.
        std::vector<uint8_t> padded(static_cast<size_t>(kWidth * 4 + 12) * kHeight, 0xEE);
        for (uint32_t y = 0; y < kHeight; ++y) {
            // Source rows are 1600 bytes apart and target rows 1612, so row 1 goes from byte 1600
            // to byte 1612. The 12 bytes between rows keep 0xEE and would show up as wrong pixels
            // if the stride were ignored.
            std::copy_n(&picture_[static_cast<size_t>(y) * kWidth * 4], kWidth * 4, &padded[y * (kWidth * 4 + 12)]);
        }
        // The descriptor points into a local buffer that is gone when Open returns, so the session
        // must have taken its copy by then.
        const ImageDescriptor image = {32, kWidth, kHeight, kWidth * 4 + 12, padded.data(), padded.size()};
        ASSERT_EQ(Service().OpenImageForAnnotation(&image, RecordImage, &record_), 0u);
        // Tool settings carry over from one session to the next. Without the reset, the colours
        // and sizes expected below would depend on the tests run before.
        ResetDrawingSettings();
    }
    // Valid only after a finished session: before that the record has no pixels to index. It
    // counts on result rows packed without padding.
    const uint8_t* Result(uint32_t x, uint32_t y) const
    {
        return &record_.pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
    }
    const uint8_t* Original(uint32_t x, uint32_t y) const
    {
        return &picture_[(static_cast<size_t>(y) * kWidth + x) * 4];
    }
    void Type(HWND edit, const wchar_t* text)
    {
        for (const wchar_t* c = text; *c != L'\0'; ++c) {
            // Characters go straight to the control, without key-down messages. Enter and Esc need
            // a WM_KEYDOWN, which the tests send themselves.
            SendMessageW(edit, WM_CHAR, *c, 1);
        }
    }
    std::wstring EditText(HWND edit)
    {
        // Longer text is cut to 255 characters, so the test of the length limit asks for the text
        // length instead.
        wchar_t text[256] = {};
        GetWindowTextW(edit, text, 256);
        return text;
    }

    std::vector<uint8_t> picture_;
    ImageRecord record_;
};

bool Equal(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

void PutOnClipboard(const std::wstring& text)
{
    // On failure this leaves the helper and not the test, which then goes on with the old
    // clipboard content.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Clipboard data has to be in a movable block, with room for the terminating null.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    wchar_t* data = static_cast<wchar_t*>(GlobalLock(block));
    std::copy(text.begin(), text.end(), data);
    data[text.size()] = L'\0';
    GlobalUnlock(block);
    // The system owns the block once this succeeds, so it must not be freed here. It was unlocked
    // before being handed over.
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

}  // namespace

TEST_F(ImageSessionTest, ThePictureIsFittedAboveTheToolbarsBand)
{
    Open(false);
    const ImageMapping mapping = Canvas().Mapping();
    EXPECT_DOUBLE_EQ(mapping.scale, 1.0);
    // 440, the picture centred across the 1280 pixels of the desktop.
    EXPECT_EQ(mapping.originX, (1280 - 400) / 2);
    // A band of 112 pixels is kept free below, so the picture is centred in the rest: (800 - 300 -
    // 112) / 2 = 194.
    EXPECT_EQ(mapping.originY, (800 - 300 - 112) / 2);
    // The toolbar centred under the picture, the Select tool without a panel.
    const RECT toolbar = Canvas().ToolbarRect();
    // 194 + 300 + 6 = 500, the same gap of six pixels as below a selection in a capture session.
    EXPECT_EQ(toolbar.top, mapping.originY + 300 + 6);
    EXPECT_EQ(toolbar.left, (1280 - (toolbar.right - toolbar.left)) / 2);
    // Holds whether the button was not created at all or is merely hidden.
    EXPECT_EQ(Canvas().Child(kCmdScrollCapture) != nullptr && IsWindowVisible(Canvas().Child(kCmdScrollCapture)), false);
    const auto shown = PrintCanvas();
    const Bgra background = shown->At(10, 10);
    EXPECT_EQ(background.r, 30);
    EXPECT_EQ(background.g, 31);
    EXPECT_EQ(background.b, 36);
    const Bgra inside = shown->At(mapping.originX + 300, mapping.originY + 100);
    EXPECT_EQ(inside.b, Original(300, 100)[0]);
    EXPECT_EQ(inside.g, Original(300, 100)[1]);
}

TEST_F(ImageSessionTest, TheResultKeepsTheTransparencyOfTheUntouchedPixels)
{
    Open(true);
    KeyDown('R');
    // The outline crosses column 200, where the picture turns from transparent to opaque, so one
    // shape covers both cases.
    Drag(ClientOf(POINT{50, 50}), ClientOf(POINT{350, 250}));
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    KeyDown(VK_RETURN);
    ASSERT_EQ(record_.calls, 1);
    ASSERT_EQ(record_.code, 0u);
    EXPECT_EQ(record_.descriptor.width, kWidth);
    EXPECT_EQ(record_.descriptor.height, kHeight);
    // 1600, although the picture came in with rows of 1612 bytes: the input's padding is not
    // carried over.
    EXPECT_EQ(record_.descriptor.stride, kWidth * 4);
    // Points outside and inside the outline, in both halves. (199, 0) is in the last transparent
    // column, (399, 299) is the last pixel, and the two inside the rectangle show that it is not
    // filled.
    for (POINT p : {POINT{10, 10}, POINT{100, 150}, POINT{300, 150}, POINT{399, 299}, POINT{199, 0}}) {
        // The four bytes are compared together, so the colour kept under an alpha of 0 has to
        // survive as well, not just the alpha.
        EXPECT_EQ(std::vector<uint8_t>(Result(p.x, p.y), Result(p.x, p.y) + 4),
                  std::vector<uint8_t>(Original(p.x, p.y), Original(p.x, p.y) + 4))
            << p.x << "," << p.y;
    }
    // The outline over the transparent and over the opaque half: opaque, in its colour.
    for (POINT p : {POINT{50, 150}, POINT{350, 150}, POINT{100, 50}}) {
        // At (50, 150) and (100, 50) the picture had alpha 0, so the drawing itself must have made
        // these pixels opaque.
        EXPECT_EQ(Result(p.x, p.y)[3], 255) << p.x;
        EXPECT_EQ(Result(p.x, p.y)[2], 255) << p.x;
        EXPECT_EQ(Result(p.x, p.y)[1], 60) << p.x;
    }
}

TEST_F(ImageSessionTest, AnOpaquePictureComesBackOpaque)
{
    Open(false);
    KeyDown('H');  // the marker is translucent, but over an opaque picture
    Drag(ClientOf(POINT{20, 20}), ClientOf(POINT{200, 20}));
    KeyDown(VK_RETURN);
    ASSERT_EQ(record_.code, 0u);
    // Starts at the first alpha byte and goes from pixel to pixel. ASSERT stops at the first wrong
    // one instead of reporting up to 120000.
    for (size_t i = 3; i < record_.pixels.size(); i += 4) {
        ASSERT_EQ(record_.pixels[i], 255) << i;
    }
    EXPECT_EQ(Result(300, 200)[0], Original(300, 200)[0]);
    // (100, 20) lies in the middle of the stroke, so a changed blue byte proves that the marker
    // was drawn and the alpha check above was not passed by an empty drawing.
    EXPECT_NE(Result(100, 20)[0], Original(100, 20)[0]);
}

TEST_F(ImageSessionTest, TheSelectionStaysOnTheWholePicture)
{
    Open(false);
    const RECT whole = {0, 0, static_cast<long>(kWidth), static_cast<long>(kHeight)};
    // In a capture session these three drags would resize or move the selection. Here it stands
    // for the whole picture and must not follow.
    Drag(ClientOf(POINT{0, 150}), ClientOf(POINT{200, 150}));      // the left edge
    Drag(ClientOf(POINT{399, 299}), ClientOf(POINT{300, 200}));    // the bottom-right corner
    Drag(ClientOf(POINT{200, 150}), ClientOf(POINT{250, 180}));    // inside
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), whole));
    // With and without Shift, since the two do different things to a selection that can be
    // changed: one moves it, the other moves an edge.
    for (UINT key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
        KeyDown(key);
        HoldKey(VK_SHIFT, true);
        KeyDown(key);
        HoldKey(VK_SHIFT, false);
    }
    KeyDown('M');
    HoldKey(VK_CONTROL, true);
    KeyDown('A');
    HoldKey(VK_CONTROL, false);
    EXPECT_TRUE(Equal(Canvas().SelectionRect(), whole));
    // The drags must not have turned into shapes either.
    EXPECT_TRUE(Canvas().Document().Shapes().empty());
    EXPECT_TRUE(Canvas().SessionRunning());
}

TEST_F(ImageSessionTest, DeactivationOnlyTakesTheCanvasOffTheTop)
{
    Open(false);
    HWND canvas = Canvas().hwnd;
    // The same message cancels a capture session; an image session has to live on so the user can
    // work in another window meanwhile.
    SendMessageW(canvas, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(Canvas().SessionRunning());
    EXPECT_EQ(GetWindowLongPtrW(canvas, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    // Activated again it asks to be top-most again; Wine 8 does not put a window that owns a top-most
    // popup (the tooltips) back on top, so only the session's survival is checked here.
    SendMessageW(canvas, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(Canvas().SessionRunning());
    EXPECT_EQ(record_.calls, 0);
}

TEST_F(ImageSessionTest, EscInTheEditorDiscardsTheTextAndKeepsTheSession)
{
    Open(false);
    KeyDown('T');
    Click(ClientOf(POINT{100, 100}));
    HWND edit = Canvas().EditControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_TRUE(Canvas().TextEditing());
    Type(edit, L"abc");
    EXPECT_EQ(EditText(edit), L"abc");
    // A real key press delivers both messages. The editor has to use up the pair, or Esc would
    // reach the session and cancel it along with the text.
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
    SendMessageW(edit, WM_CHAR, 0x1B, 1);
    Pump();
    EXPECT_EQ(Canvas().EditControl(), nullptr);
    // The control must really be destroyed and not just forgotten by the canvas.
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_FALSE(Canvas().TextEditing());
    EXPECT_TRUE(Canvas().Document().Shapes().empty());
    EXPECT_TRUE(Canvas().SessionRunning());
    // With the editor gone, the same key now belongs to the canvas and ends the session with code
    // 6.
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(record_.calls, 1);
    EXPECT_EQ(record_.code, 6u);
}

TEST_F(ImageSessionTest, EnterInTheEditorCommitsAtTheClickedOrigin)
{
    Open(false);
    KeyDown('T');
    Click(ClientOf(POINT{100, 120}));
    HWND edit = Canvas().EditControl();
    ASSERT_NE(edit, nullptr);
    // An empty control has no first character: its formatting rectangle's corner is on the origin.
    RECT format = {};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    POINT corner = {format.left, format.top};
    // EM_GETRECT answers in the control's own coordinates; the click was given in the canvas's.
    MapWindowPoints(edit, Canvas().hwnd, &corner, 1);
    const POINT origin = ClientOf(POINT{100, 120});
    EXPECT_EQ(corner.x, origin.x);
    EXPECT_EQ(corner.y, origin.y);
    Type(edit, L"hi");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    SendMessageW(edit, WM_CHAR, L'\r', 1);
    Pump();
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    const AnnotationShape& text = Canvas().Document().Shapes()[0];
    EXPECT_EQ(text.kind, static_cast<uint32_t>(kToolText));
    EXPECT_EQ(text.text, L"hi");
    EXPECT_EQ(text.box.x1, 100);
    EXPECT_EQ(text.box.y1, 120);
    // Equal to x1: the box of a text records where it starts and has no width of its own.
    EXPECT_EQ(text.box.x2, 100);
    EXPECT_TRUE(Canvas().SessionRunning());
    // Opened on an existing text, the first character itself lies on the origin.
    KeyDown('S');
    // Three pixels right of and six below the origin, so that the click hits the text.
    Click(ClientOf(POINT{103, 126}));
    edit = Canvas().EditControl();
    ASSERT_NE(edit, nullptr);
    const LRESULT first = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    ASSERT_NE(first, -1);
    // The position comes packed in two words. The casts to short keep a negative coordinate
    // negative.
    corner = POINT{static_cast<short>(LOWORD(first)), static_cast<short>(HIWORD(first))};
    MapWindowPoints(edit, Canvas().hwnd, &corner, 1);
    EXPECT_EQ(corner.x, origin.x);
    EXPECT_EQ(corner.y, origin.y);
}

TEST_F(ImageSessionTest, PastingTwoLinesInsertsTheFirst)
{
    Open(false);
    KeyDown('T');
    Click(ClientOf(POINT{100, 100}));
    HWND edit = Canvas().EditControl();
    ASSERT_NE(edit, nullptr);
    // Text already in the control shows that pasting adds at the caret and does not replace what
    // is there.
    Type(edit, L">");
    PutOnClipboard(L"first line\r\nsecond line");
    SendMessageW(edit, WM_PASTE, 0, 0);
    // The text is cut before the line break, so the break itself is not inserted either.
    EXPECT_EQ(EditText(edit), L">first line");
    PutOnClipboard(std::wstring(5000, L'x'));
    SendMessageW(edit, WM_PASTE, 0, 0);
    // The 11 characters already there count towards the limit. A paste that is too long fills up
    // the remaining room instead of being refused.
    EXPECT_EQ(static_cast<size_t>(GetWindowTextLengthW(edit)), AnnotationDocument::kMaxTextLength);
}

TEST_F(ImageSessionTest, EditingAnExistingTextAndEmptyingIt)
{
    Open(false);
    KeyDown('T');
    Click(ClientOf(POINT{100, 100}));
    Type(Canvas().EditControl(), L"old");
    KeyDown(VK_RETURN);  // Enter on the canvas commits too
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    EXPECT_EQ(Canvas().Document().Shapes()[0].text, L"old");
    // Kept to show below that an edit without effect leaves no undo step behind.
    const size_t undo = Canvas().Document().UndoDepth();

    // A press on the text without moving opens the editor on a copy of it.
    KeyDown('S');
    Click(ClientOf(POINT{104, 108}));
    HWND edit = Canvas().EditControl();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(EditText(edit), L"old");
    // Opening the text also switches from the Select tool to the tool of the shape's kind.
    EXPECT_EQ(Canvas().Tool(), kToolText);
    // Committing an emptied text neither deletes the shape nor stores an empty one: the old text
    // stays, as if the edit had been discarded.
    SetWindowTextW(edit, L"");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    EXPECT_EQ(Canvas().Document().Shapes()[0].text, L"old");
    EXPECT_EQ(Canvas().Document().UndoDepth(), undo);

    Click(ClientOf(POINT{104, 108}));
    edit = Canvas().EditControl();
    ASSERT_NE(edit, nullptr);
    SetWindowTextW(edit, L"new");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
    Pump();
    // Still one shape: the commit replaces the text in place and adds no second one.
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    EXPECT_EQ(Canvas().Document().Shapes()[0].text, L"new");
}

TEST_F(ImageSessionTest, DraggingATextMovesIt)
{
    Open(false);
    KeyDown('T');
    Click(ClientOf(POINT{100, 100}));
    Type(Canvas().EditControl(), L"move");
    KeyDown(VK_RETURN);
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    // The shape moves by the pointer's way, (50, 30), so its origin goes from (100, 100) to (150,
    // 130). The text tool is still chosen, and a press on an existing text takes hold of it rather
    // than starting a new one.
    Drag(ClientOf(POINT{105, 108}), ClientOf(POINT{155, 138}));
    EXPECT_EQ(Canvas().EditControl(), nullptr);
    ASSERT_EQ(Canvas().Document().Shapes().size(), 1u);
    EXPECT_EQ(Canvas().Document().Shapes()[0].box.x1, 150);
    EXPECT_EQ(Canvas().Document().Shapes()[0].box.y1, 130);
    // A move within the system's drag distance is a press: the editor opens.
    Drag(ClientOf(POINT{155, 138}), ClientOf(POINT{156, 139}));
    // The text now lies under (155, 138), and a move of one pixel each way is too small to count
    // as a drag.
    EXPECT_NE(Canvas().EditControl(), nullptr);
}

TEST_F(ImageSessionTest, NumbersCountOnAndKeepTheirCentre)
{
    Open(false);
    KeyDown('N');
    Click(ClientOf(POINT{50, 50}));
    Click(ClientOf(POINT{150, 50}));
    Click(ClientOf(POINT{250, 50}));
    ASSERT_EQ(Canvas().Document().Shapes().size(), 3u);
    EXPECT_EQ(Canvas().Document().Shapes()[1].text, L"2");
    const POINT centre = NumberInkCentre(Canvas().Document().Shapes()[1]);
    // The centre is worked out from the shape's stored position and size, so one pixel of rounding
    // is allowed.
    EXPECT_NEAR(centre.x, 150, 1);
    EXPECT_NEAR(centre.y, 50, 1);
    // Select number 2 and make it larger: its centre stays.
    KeyDown('S');
    Click(ClientOf(POINT{150, 50}));
    // Index 1 is the second shape, since indices start at 0.
    EXPECT_EQ(Canvas().SelectedShape(), 1);
    EXPECT_EQ(Canvas().Tool(), kToolNumber);
    Command(kCmdPresetLarge);
    EXPECT_EQ(Canvas().Document().Shapes()[1].textSize, 32);
    const POINT moved = NumberInkCentre(Canvas().Document().Shapes()[1]);
    // The stored position has to change together with the size; otherwise the larger digit would
    // grow away from the clicked point.
    EXPECT_NEAR(moved.x, 150, 1);
    EXPECT_NEAR(moved.y, 50, 1);
    // Deleting it does not bring its number back.
    KeyDown(VK_DELETE);
    ASSERT_EQ(Canvas().Document().Shapes().size(), 2u);
    KeyDown('N');
    Click(ClientOf(POINT{150, 200}));
    // Two shapes are left, yet the next number is 4: counting goes on from the numbers given out,
    // not from the number of shapes.
    EXPECT_EQ(Canvas().Document().Shapes().back().text, L"4");
    // Undo brings number 2 back and takes 4 away.
    HoldKey(VK_CONTROL, true);
    // The first undo removes number 4, the second reverses the deletion and puts number 2 back at
    // its old index 1, between its neighbours.
    KeyDown('Z');
    KeyDown('Z');
    HoldKey(VK_CONTROL, false);
    ASSERT_EQ(Canvas().Document().Shapes().size(), 3u);
    EXPECT_EQ(Canvas().Document().Shapes()[1].text, L"2");
}

TEST_F(ImageSessionTest, TheNumberCursorShowsTheNextNumber)
{
    Open(false);
    KeyDown('N');
    NumberCursorCache& cursors = Canvas().NumberCursors();
    const HCURSOR first = Canvas().CursorAt(ClientOf(POINT{200, 150}));
    // The index is one less than the number shown: 0 stands for the cursor with 1, and after two
    // clicks 2 stands for the one with 3.
    EXPECT_TRUE(cursors.Holds(0));
    EXPECT_NE(first, LoadCursorW(nullptr, IDC_ARROW));
    Click(ClientOf(POINT{50, 50}));
    Click(ClientOf(POINT{100, 50}));
    Canvas().CursorAt(ClientOf(POINT{200, 150}));
    EXPECT_TRUE(cursors.Holds(2));
    // Over the toolbar the arrow, outside the picture's selection the cross.
    const RECT toolbar = Canvas().ToolbarRect();
    // System cursors are shared, so loading one again gives the same handle and the handles can be
    // compared.
    EXPECT_EQ(Canvas().CursorAt(POINT{toolbar.left + 1, toolbar.top + 1}), LoadCursorW(nullptr, IDC_ARROW));
    EXPECT_EQ(Canvas().CursorAt(POINT{5, 5}), LoadCursorW(nullptr, IDC_CROSS));
    // A change of the system settings empties the cache: the cursor is built again.
    const size_t builds = cursors.Builds();
    Canvas().CursorAt(ClientOf(POINT{200, 150}));
    // The second request for the same number is served from the cache.
    EXPECT_EQ(cursors.Builds(), builds);
    SendMessageW(Canvas().hwnd, WM_SETTINGCHANGE, 0, 0);
    // The cursor for number 1 is gone too, so the whole cache was emptied and not just the entry
    // in use.
    EXPECT_FALSE(cursors.Holds(0));
    Canvas().CursorAt(ClientOf(POINT{200, 150}));
    EXPECT_TRUE(cursors.Holds(2));
    EXPECT_GT(cursors.Builds(), builds);
}

TEST_F(ImageSessionTest, UndoIsDisabledUntilTheFirstShape)
{
    Open(false);
    HWND undo = Canvas().Child(kCmdUndo);
    HWND redo = Canvas().Child(kCmdRedo);
    ASSERT_NE(undo, nullptr);
    // With an empty history neither direction is possible. The drag then enables undo, and undoing
    // that one step swaps the two buttons.
    EXPECT_FALSE(IsWindowEnabled(undo));
    EXPECT_FALSE(IsWindowEnabled(redo));
    KeyDown('E');
    Drag(ClientOf(POINT{20, 20}), ClientOf(POINT{80, 60}));
    EXPECT_TRUE(IsWindowEnabled(undo));
    Command(kCmdUndo);
    EXPECT_FALSE(IsWindowEnabled(undo));
    EXPECT_TRUE(IsWindowEnabled(redo));
    // A disabled button draws its icon in grey, an enabled one in light grey.
    PixelBuffer buffer(30, 30);
    // Both values must have the same type for the braced list, hence the cast and the 0u.
    for (UINT state : {static_cast<UINT>(ODS_DISABLED), 0u}) {
        DRAWITEMSTRUCT item = {};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kCmdLine;
        item.itemState = state;
        item.hwndItem = Canvas().Child(kCmdLine);
        // The button draws into a memory bitmap, where its pixels can be read back without being
        // on the screen.
        item.hDC = buffer.Dc();
        item.rcItem = RECT{0, 0, 30, 30};
        // Windows sends the drawing request of an owner-drawn button to its parent, so the canvas
        // does the painting. The grey follows the state in the request; the real button's state is
        // left alone.
        SendMessageW(Canvas().hwnd, WM_DRAWITEM, kCmdLine, reinterpret_cast<LPARAM>(&item));
        // The line runs through the middle from bottom-left to top-right.
        const Bgra middle = buffer.At(15, 14);
        EXPECT_NEAR(middle.r, state != 0 ? 95 : 230, 3) << state;
        const Bgra corner = buffer.At(1, 1);
        // The background is the same in both states; just the icon changes its shade.
        EXPECT_EQ(corner.r, 40);
    }
}
