// Where the toolbar and the settings panel go, at 96 and 144 dpi: which buttons each mode and tool
// shows, below, above or inside the selection, wrapping on a narrow window.
#include <gtest/gtest.h>

#include <algorithm>

#include "screentools/annotation/AnnotationShape.h"
#include "screentools/annotation/CanvasLayout.h"

using namespace annotation;

namespace {

// Feeds window sizes, selections and tools to ComputeCanvasLayout and checks the rectangles it
// returns. Input() fills the record with a 1280 x 800 window at 96 dpi unless told otherwise, and
// a test switches on region or image mode afterwards where it needs one. The result holds the
// toolbar band, the panel band and one item for each button or control, which Find() looks up by
// id. Expected sizes are built from a button side of 30, a padding of 4 and a gap of 6, and grow
// by half at 144 dpi.
CanvasLayoutInput Input(int32_t tool, RECT selection, uint32_t dpi = 96, int32_t width = 1280, int32_t height = 800)
{
    CanvasLayoutInput input;
    input.tool = tool;
    input.selection = selection;
    input.clientWidth = width;
    input.clientHeight = height;
    input.dpi = dpi;
    return input;
}

// Returns a pointer into the layout's own list, so the layout must outlive it. Null means the
// control is not shown, which several tests check for.
const CanvasLayoutItem* Find(const CanvasLayout& layout, int32_t id)
{
    for (const CanvasLayoutItem& item : layout.items) {
        if (item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

bool Inside(const RECT& inner, const RECT& outer)
{
    // Shared edges count as inside, since a control may fill its band up to the border.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

}  // namespace

TEST(CanvasLayoutTest, RegionModeShowsOnlyFinishAndCancel)
{
    CanvasLayoutInput input = Input(kToolRectangle, RECT{100, 100, 600, 400});
    // Region mode overrides the tool: the Rectangle tool is selected, and still there is neither a
    // settings panel nor a drawing button.
    input.regionMode = true;
    const CanvasLayout layout = ComputeCanvasLayout(input);
    ASSERT_EQ(layout.items.size(), 2u);
    EXPECT_EQ(layout.items[0].id, kCmdFinish);
    EXPECT_EQ(layout.items[1].id, kCmdCancel);
    EXPECT_TRUE(IsRectEmpty(&layout.panel));
    // Two buttons and the padding, right-aligned to the selection, below it.
    EXPECT_EQ(layout.toolbar.right - layout.toolbar.left, 2 * 30 + 8);
    EXPECT_EQ(layout.toolbar.right, 600);
    EXPECT_EQ(layout.toolbar.top, 406);
}

TEST(CanvasLayoutTest, ToolbarOrderAndTheScrollCaptureButton)
{
    const std::vector<int32_t> capture = ToolbarButtonOrder(false, false);
    const std::vector<int32_t> image = ToolbarButtonOrder(true, false);
    EXPECT_EQ(capture.size(), 17u);
    // Image mode has one button fewer, and the count below shows that scroll capture is the one
    // left out.
    EXPECT_EQ(image.size(), 16u);
    EXPECT_EQ(std::count(image.begin(), image.end(), kCmdScrollCapture), 0);
    // The ids do not run in screen order: 118 comes after 102 and 119 after 104. Sorting the
    // buttons by id would rearrange the toolbar.
    const int32_t expected[] = {100, 101, 102, 118, 103, 104, 119, 105, 106, 107, 115, 120, 108, 109, 116, 112, 113};
    EXPECT_TRUE(std::equal(capture.begin(), capture.end(), std::begin(expected)));
}

TEST(CanvasLayoutTest, SelectAndSpotlightHaveNoPanelTextHasTheWidestOne)
{
    for (int32_t tool : {kToolSelect, kToolSpotlight}) {
        const CanvasLayout layout = ComputeCanvasLayout(Input(tool, RECT{100, 100, 900, 400}));
        EXPECT_TRUE(IsRectEmpty(&layout.panel)) << tool;
        // The controls have to be missing from the item list as well; an empty panel rectangle
        // alone could leave swatches that still react to clicks.
        EXPECT_EQ(Find(layout, kCmdSwatchFirst), nullptr);
    }
    for (uint32_t dpi : {96u, 144u}) {
        // Sizes grow with dpi / 96: at 144 dpi the button side 30 becomes 45 and the padding 4
        // becomes 6.
        const int32_t B = dpi == 96 ? 30 : 45;
        const int32_t P = dpi == 96 ? 4 : 6;
        const CanvasLayout text = ComputeCanvasLayout(Input(kToolText, RECT{100, 100, 900, 300}, dpi));
        // At 96 dpi this is 8 + 19 x 30 = 578, and at 144 dpi 12 + 19 x 45 = 867. The pen's panel
        // below is three button widths narrower and has neither the font button nor the size
        // label.
        EXPECT_EQ(text.panel.right - text.panel.left, 2 * P + 19 * B) << dpi;
        ASSERT_NE(Find(text, kCmdFont), nullptr);
        ASSERT_NE(Find(text, kCtlSizeLabel), nullptr);
        EXPECT_EQ(Find(text, kCtlSizeLabel)->rect.right - Find(text, kCtlSizeLabel)->rect.left, 2 * B);
        EXPECT_EQ(Find(text, kCtlSizeTrackbar)->rect.right - Find(text, kCtlSizeTrackbar)->rect.left, 3 * B);
        const CanvasLayout pen = ComputeCanvasLayout(Input(kToolPen, RECT{100, 100, 900, 300}, dpi));
        EXPECT_EQ(pen.panel.right - pen.panel.left, 2 * P + 16 * B);
        EXPECT_EQ(Find(pen, kCmdFont), nullptr);
        EXPECT_EQ(Find(pen, kCtlSizeLabel), nullptr);
        // One row of panel items, the gap below the toolbar, every item inside its band.
        EXPECT_EQ(pen.panel.top, pen.toolbar.bottom + (dpi == 96 ? 6 : 9));
        EXPECT_EQ(pen.panel.bottom - pen.panel.top, 2 * P + B);
        for (const CanvasLayoutItem& item : pen.items) {
            // An item belongs to one band or the other, so a control placed in the gap between
            // them fails.
            EXPECT_TRUE(Inside(item.rect, pen.toolbar) || Inside(item.rect, pen.panel)) << item.id;
        }
    }
}

TEST(CanvasLayoutTest, TheNumberAndSpotlightButtonsCarryTheirStyleButtons)
{
    for (uint32_t dpi : {96u, 144u}) {
        const CanvasLayout layout = ComputeCanvasLayout(Input(kToolNumber, RECT{100, 100, 1100, 300}, dpi));
        const int32_t B = dpi == 96 ? 30 : 45;
        const int32_t A = dpi == 96 ? 16 : 24;
        // Both tools with a style menu follow the same rule: the arrow starts exactly where its
        // button ends, without a gap.
        for (auto [tool, style] : {std::pair{kCmdNumber, kCmdNumberStyle}, std::pair{kCmdSpotlight, kCmdSpotlightStyle}}) {
            const CanvasLayoutItem* button = Find(layout, tool);
            const CanvasLayoutItem* arrow = Find(layout, style);
            ASSERT_NE(button, nullptr);
            ASSERT_NE(arrow, nullptr);
            EXPECT_EQ(button->rect.right - button->rect.left, B);
            EXPECT_EQ(arrow->rect.left, button->rect.right);
            EXPECT_EQ(arrow->rect.right - arrow->rect.left, A);
        }
        // 17 buttons, two of them with style buttons, in one row.
        EXPECT_EQ(layout.toolbar.right - layout.toolbar.left, 17 * B + 2 * A + 2 * (dpi == 96 ? 4 : 6));
        EXPECT_EQ(layout.toolbar.bottom - layout.toolbar.top, B + 2 * (dpi == 96 ? 4 : 6));
    }
}

TEST(CanvasLayoutTest, ToolbarBelowAboveOrInsideTheSelection)
{
    // Room below.
    const CanvasLayout below = ComputeCanvasLayout(Input(kToolPen, RECT{200, 100, 1000, 400}));
    EXPECT_EQ(below.toolbar.top, 406);
    EXPECT_EQ(below.toolbar.right, 1000);
    EXPECT_EQ(below.panel.left, below.toolbar.left);
    // Touching the screen's bottom: above the selection, the panel under the toolbar.
    const CanvasLayout above = ComputeCanvasLayout(Input(kToolPen, RECT{200, 300, 1000, 800}));
    EXPECT_LT(above.panel.bottom, 300);
    // The panel takes the place next to the selection and ends at 294, one gap above it; the
    // toolbar sits higher still.
    EXPECT_EQ(above.panel.bottom + 6, 300);
    // Covering the whole screen: inside, at the bottom.
    const CanvasLayout inside = ComputeCanvasLayout(Input(kToolPen, RECT{0, 0, 1280, 800}));
    // With no room outside, the bands are stacked upwards from the bottom edge, one gap away from
    // it.
    EXPECT_EQ(inside.panel.bottom, 800 - 6);
    EXPECT_GE(inside.toolbar.top, 0);
    EXPECT_EQ(inside.toolbar.right, 1280);
    // A selection at the left edge keeps the toolbar on the screen.
    const CanvasLayout left = ComputeCanvasLayout(Input(kToolSelect, RECT{0, 100, 50, 200}));
    // Aligning the 550 wide toolbar to the selection's right edge at 50 would put its left at
    // -500, so it is pushed back to 0.
    EXPECT_EQ(left.toolbar.left, 0);
}

TEST(CanvasLayoutTest, ImageModeCentresTheToolbarAndPanel)
{
    CanvasLayoutInput input = Input(kToolRectangle, RECT{440, 194, 840, 494});
    input.imageMode = true;
    const CanvasLayout layout = ComputeCanvasLayout(input);
    const int32_t width = layout.toolbar.right - layout.toolbar.left;
    // Without scroll capture the toolbar is 520 wide and starts at 380. Aligned to the picture's
    // right edge at 840 it would start at 320, so this tells the two rules apart.
    EXPECT_EQ(layout.toolbar.left, (1280 - width) / 2);
    // The panel is centred by its own width and does not take over the toolbar's left edge.
    EXPECT_EQ(layout.panel.left, (1280 - (layout.panel.right - layout.panel.left)) / 2);
    EXPECT_EQ(Find(layout, kCmdScrollCapture), nullptr);
}

TEST(CanvasLayoutTest, ANarrowWindowWrapsTheToolbar)
{
    const CanvasLayout layout = ComputeCanvasLayout(Input(kToolSelect, RECT{0, 0, 200, 100}, 96, 220, 600));
    // The padding on both sides is taken off first, leaving 212 for the buttons of a row.
    const int32_t rowLimit = 220 - 8;
    int32_t rows = 0;
    // Differs from the first item's top, so that item opens the first row. Counting changes of the
    // top works because the items are listed row by row.
    long lastTop = -1;
    for (const CanvasLayoutItem& item : layout.items) {
        EXPECT_LE(item.rect.right, layout.toolbar.left + 4 + rowLimit);
        if (item.rect.top != lastTop) {
            ++rows;
            lastTop = item.rect.top;
        }
    }
    // The widths add up to 510 + 32 = 542. Two rows hold at most 424, so three is the smallest
    // number possible.
    EXPECT_EQ(rows, 3);  // 17 buttons of 30 and two arrows of 16 in rows of at most 212
    EXPECT_EQ(layout.toolbar.bottom - layout.toolbar.top, 3 * 30 + 8);
    // A style button stays on its tool's row.
    EXPECT_EQ(Find(layout, kCmdNumber)->rect.top, Find(layout, kCmdNumberStyle)->rect.top);
}
