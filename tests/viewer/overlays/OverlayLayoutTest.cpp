// The overlays' rectangles at 96 and 144 dpi: the arrows, the animation bar (narrow and wide counter,
// with and without the play button) and its hit test, the crop frame on screen, its size label and
// toolbar, the toast's pill, and the empty window's text.
#include "viewer/overlays/OverlayLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "viewer/support/PixelColours.h"

namespace lorva {
namespace {

std::vector<LONG> R(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

const RECT kView96{0, 0, 1100, 736};
const RECT kView144{0, 0, 1650, 1104};

TEST(OverlayLayout, NavigationArrowsAt96And144Dpi)
{
    const NavButtons a = NavButtonRects(kView96, test::MetricsAtDpi(96));
    EXPECT_EQ(R(a.left), (std::vector<LONG>{18, 346, 62, 390}));
    EXPECT_EQ(R(a.right), (std::vector<LONG>{1038, 346, 1082, 390}));
    const NavButtons b = NavButtonRects(kView144, test::MetricsAtDpi(144));
    EXPECT_EQ(R(b.left), (std::vector<LONG>{27, 519, 93, 585}));
    EXPECT_EQ(R(b.right), (std::vector<LONG>{1557, 519, 1623, 585}));
    // A view below a top band: centred in the view, not in the client area.
    const NavButtons c = NavButtonRects(RECT{0, 104, 1100, 736}, test::MetricsAtDpi(96));
    EXPECT_EQ(c.left.top, 420 - 22);
}

TEST(OverlayLayout, AnimationBarAt96Dpi)
{
    const AnimBarLayout playing = AnimControlLayout(kView96, false, true, test::MetricsAtDpi(96));
    // W = 3 × 28 + 2 × 4 + 66 + 10 + 6 + 8 = 182, centred; bottom 16 above the view's.
    EXPECT_EQ(R(playing.bar), (std::vector<LONG>{459, 684, 641, 720}));
    EXPECT_EQ(R(playing.previous), (std::vector<LONG>{467, 688, 495, 716}));
    EXPECT_EQ(R(playing.play), (std::vector<LONG>{499, 688, 527, 716}));
    EXPECT_EQ(R(playing.next), (std::vector<LONG>{531, 688, 559, 716}));
    EXPECT_EQ(R(playing.counter), (std::vector<LONG>{565, 684, 629, 720}));
    EXPECT_TRUE(playing.hasPlay);

    // Without the play button: W = 2 × (28 + 8) + 66 + 8 = 146, next at the right end.
    const AnimBarLayout still = AnimControlLayout(kView96, false, false, test::MetricsAtDpi(96));
    EXPECT_EQ(R(still.bar), (std::vector<LONG>{477, 684, 623, 720}));
    EXPECT_EQ(R(still.previous), (std::vector<LONG>{485, 688, 513, 716}));
    EXPECT_EQ(R(still.next), (std::vector<LONG>{587, 688, 615, 716}));
    EXPECT_EQ(R(still.counter), (std::vector<LONG>{517, 684, 583, 720}));
    EXPECT_FALSE(still.hasPlay);

    // A wide counter (a stream, 1000 frames or more) adds 30.
    const AnimBarLayout wide = AnimControlLayout(kView96, true, true, test::MetricsAtDpi(96));
    EXPECT_EQ(wide.bar.right - wide.bar.left, 212);
}

TEST(OverlayLayout, AnimationBarAt144Dpi)
{
    const AnimBarLayout playing = AnimControlLayout(kView144, false, true, test::MetricsAtDpi(144));
    // H 54, B 42, P 12, G 6, N 99: W = 126 + 12 + 99 + 15 + 9 + 12 = 273.
    EXPECT_EQ(R(playing.bar), (std::vector<LONG>{689, 1026, 962, 1080}));
    EXPECT_EQ(R(playing.previous), (std::vector<LONG>{701, 1032, 743, 1074}));
    EXPECT_EQ(R(playing.play), (std::vector<LONG>{749, 1032, 791, 1074}));
    EXPECT_EQ(R(playing.next), (std::vector<LONG>{797, 1032, 839, 1074}));
    EXPECT_EQ(R(playing.counter), (std::vector<LONG>{848, 1026, 944, 1080}));
}

TEST(OverlayLayout, WideCounterAndHitTest)
{
    EXPECT_FALSE(WideFrameCounter(false, 999, 998));
    EXPECT_TRUE(WideFrameCounter(false, 1500, 0));  // a GIF of 1500 frames
    EXPECT_TRUE(WideFrameCounter(false, 0, 999));
    EXPECT_TRUE(WideFrameCounter(true, 3, 0));

    const AnimBarLayout playing = AnimControlLayout(kView96, false, true, test::MetricsAtDpi(96));
    EXPECT_EQ(AnimControlHitTest(playing, POINT{467, 688}), 0);
    EXPECT_EQ(AnimControlHitTest(playing, POINT{494, 715}), 0);
    EXPECT_EQ(AnimControlHitTest(playing, POINT{495, 700}), -1);  // the gap
    EXPECT_EQ(AnimControlHitTest(playing, POINT{510, 700}), 1);
    EXPECT_EQ(AnimControlHitTest(playing, POINT{540, 700}), 2);
    EXPECT_EQ(AnimControlHitTest(playing, POINT{600, 700}), -1);  // the counter
    const AnimBarLayout still = AnimControlLayout(kView96, false, false, test::MetricsAtDpi(96));
    EXPECT_EQ(AnimControlHitTest(still, POINT{510, 700}), 0);
    EXPECT_EQ(AnimControlHitTest(still, POINT{550, 700}), -1);  // no play button
    EXPECT_EQ(AnimControlHitTest(still, POINT{600, 700}), 2);
}

TEST(OverlayLayout, CropFrameOnScreenAndItsLabel)
{
    EXPECT_EQ(R(CropScreenRect(RECT{100, 80, 900, 720}, 0.5, POINT{10, 20})), (std::vector<LONG>{60, 60, 460, 380}));
    EXPECT_EQ(R(CropScreenRect(RECT{1, 1, 3, 3}, 0.5, POINT{0, 0})), (std::vector<LONG>{1, 1, 2, 2}));  // halves away

    const UiMetrics m = test::MetricsAtDpi(96);
    const SIZE text{80, 16};  // box 96 × 24
    // Room above the frame: 8 above it.
    EXPECT_EQ(R(CropLabelBox(RECT{200, 300, 600, 500}, text, kView96, m)), (std::vector<LONG>{200, 268, 296, 292}));
    // A frame touching the view's top edge gets its label inside.
    EXPECT_EQ(R(CropLabelBox(RECT{200, 0, 600, 500}, text, kView96, m)), (std::vector<LONG>{200, 8, 296, 32}));
    // Near the right edge it moves left to end 8 before it; near the left edge it starts 8 after it.
    EXPECT_EQ(CropLabelBox(RECT{1050, 300, 1090, 500}, text, kView96, m).right, 1092);
    EXPECT_EQ(CropLabelBox(RECT{-40, 300, 90, 500}, text, kView96, m).left, 8);

    const UiMetrics m144 = test::MetricsAtDpi(144);
    const SIZE text144{120, 24};  // box 144 × 36
    EXPECT_EQ(R(CropLabelBox(RECT{300, 450, 900, 750}, text144, kView144, m144)),
              (std::vector<LONG>{300, 402, 444, 438}));
}

TEST(OverlayLayout, CropToolbarAt96And144Dpi)
{
    const CropToolbarGeometry a = CropToolbarLayout(kView96, test::MetricsAtDpi(96));
    // 350 of buttons, 5 gaps of 6 and 10 more before OK: x0 = (1100 - 390) / 2 = 355; top = 736 - 22 - 30.
    const std::vector<std::vector<LONG>> buttons96 = {{355, 684, 411, 714}, {417, 684, 465, 714},
                                                      {471, 684, 519, 714}, {525, 684, 579, 714},
                                                      {595, 684, 667, 714}, {673, 684, 745, 714}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(R(a.buttons[i]), buttons96[i]) << i;
    }
    EXPECT_EQ(R(a.panel), (std::vector<LONG>{347, 678, 753, 720}));

    const CropToolbarGeometry b = CropToolbarLayout(kView144, test::MetricsAtDpi(144));
    // Widths 84 72 72 81 108 108 (525), gaps 9, extra 15: x0 = (1650 - 45 - 15 - 525) / 2 = 532.
    EXPECT_EQ(R(b.buttons[0]), (std::vector<LONG>{532, 1026, 616, 1071}));
    EXPECT_EQ(R(b.buttons[3]), (std::vector<LONG>{787, 1026, 868, 1071}));
    EXPECT_EQ(R(b.buttons[4]), (std::vector<LONG>{892, 1026, 1000, 1071}));
    EXPECT_EQ(R(b.buttons[5]), (std::vector<LONG>{1009, 1026, 1117, 1071}));
    EXPECT_EQ(R(b.panel), (std::vector<LONG>{520, 1017, 1129, 1080}));
}

TEST(OverlayLayout, ToastSitsAboveTheBarOrTheViewsBottom)
{
    const UiMetrics m = test::MetricsAtDpi(96);
    const SIZE text{200, 16};
    EXPECT_EQ(R(ToastBox(kView96, text, false, 0, m)), (std::vector<LONG>{436, 686, 664, 716}));
    const AnimBarLayout bar = AnimControlLayout(kView96, false, true, m);
    const RECT above = ToastBox(kView96, text, true, bar.bar.top, m);
    EXPECT_EQ(R(above), (std::vector<LONG>{436, 644, 664, 674}));
    EXPECT_LT(above.bottom, bar.bar.top);
    // A long text is cut to the view's width less 48 (then inset by 14 on each side).
    EXPECT_EQ(ToastBox(kView96, SIZE{5000, 16}, false, 0, m).right - ToastBox(kView96, SIZE{5000, 16}, false, 0, m).left,
              1052 + 28);
    // A narrow view still allows 120; a short one keeps the toast 10 below the view's top.
    const RECT narrow{0, 0, 100, 40};
    const RECT small = ToastBox(narrow, SIZE{500, 16}, false, 0, m);
    EXPECT_EQ(small.right - small.left, 148);
    EXPECT_EQ(small.top, 10);
    // A taller text grows the pill beyond 30.
    const RECT tall = ToastBox(kView96, SIZE{200, 24}, false, 0, m);
    EXPECT_EQ(tall.bottom - tall.top, 38);

    const UiMetrics m144 = test::MetricsAtDpi(144);
    // Insets of 21 and 11: 342 × 46, 30 above the view's bottom.
    EXPECT_EQ(R(ToastBox(kView144, SIZE{300, 24}, false, 0, m144)), (std::vector<LONG>{654, 1028, 996, 1074}));
}

TEST(OverlayLayout, EmptyWindowTextIsCentredInTheNarrowedView)
{
    const UiMetrics m = test::MetricsAtDpi(96);
    const RECT area = EmptyTextArea(kView96, m);
    EXPECT_EQ(R(area), (std::vector<LONG>{32, 0, 1068, 736}));
    EXPECT_EQ(R(EmptyTextPlacement(area, 60)), (std::vector<LONG>{32, 338, 1068, 398}));
    EXPECT_EQ(R(EmptyTextPlacement(area, 900)), (std::vector<LONG>{32, 0, 1068, 736}));
    // A view of at most 64 pixels is not narrowed.
    EXPECT_EQ(R(EmptyTextArea(RECT{0, 0, 64, 100}, m)), (std::vector<LONG>{0, 0, 64, 100}));
    EXPECT_EQ(R(EmptyTextArea(kView144, test::MetricsAtDpi(144))), (std::vector<LONG>{48, 0, 1602, 1104}));
}

}  // namespace
}  // namespace lorva
