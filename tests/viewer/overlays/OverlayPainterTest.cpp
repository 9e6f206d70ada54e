// Each overlay drawn into a bitmap and read back: flat colours of plates and interiors (Wine's GDI+
// draws shapes without anti-aliasing, so only the insides of shapes are compared, within a small
// tolerance for GDI+'s blending), where the text lands, and what changes with hover, the play state,
// the scheme and the arrow style.
#include "viewer/overlays/OverlayPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "framework/dpi/UiFonts.h"
#include "framework/theme/AccentPalette.h"
#include "imaging/CurrentImage.h"
#include "viewer/support/ReadbackCanvas.h"

namespace lorva {
namespace {

using test::Blend;
using test::FindInkBands;
using test::ChannelDistance;
using test::ReadbackCanvas;
using test::RgbOf;

constexpr COLORREF kBack = 0x101010;
constexpr int kTolerance = 3;

class OverlayPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CurrentImage::StartGdiplus());
        fonts_.Ensure(nullptr, 96);
    }

    OverlayStyle Style(bool dark)
    {
        OverlayStyle style;
        style.dark = dark;
        style.palette = BuildUiPalette(dark, DefaultAccentPalette());
        style.darkPalette = BuildUiPalette(true, DefaultAccentPalette());
        style.metrics.dpi = 96;
        style.metrics.basePointSize = 0;
        style.metrics.fontPercent = 100;
        style.font = fonts_.MainSet(96).uiFont;
        style.largeFont = fonts_.LargeSet(96).uiFont;
        return style;
    }

    SIZE TextSize(HFONT font, const wchar_t* text)
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        DeleteDC(dc);
        return SIZE{r.right, r.bottom};
    }

    UiFontCache fonts_;
};

// A failed load shows three centred lines in light red; without an error the hint in grey.
TEST_F(OverlayPainterTest, EmptyWindowTextLinesAreCentredInTheirColour)
{
    const RECT view{0, 0, 800, 400};
    {
        ReadbackCanvas canvas(800, 400, kBack);
        PaintEmptyWindowText(canvas.Dc(), view,
                             L"broken.png\nThis file appears to be damaged or not supported\nPress Left / Right",
                             kLoadErrorColour, Style(true));
        const std::vector<test::InkBand> bands = FindInkBands(canvas, RgbOf(kLoadErrorColour), 24);
        ASSERT_EQ(bands.size(), 3u);
        for (const test::InkBand& band : bands) {
            EXPECT_NEAR((band.left + band.right) / 2.0, 400.0, 4.0);
        }
        EXPECT_NEAR((bands.front().top + bands.back().bottom) / 2.0, 200.0, 6.0);
        EXPECT_LT(bands[0].right - bands[0].left, bands[1].right - bands[1].left);
        EXPECT_TRUE(FindInkBands(canvas, RgbOf(kHintColour), 24).empty());
    }
    {
        ReadbackCanvas canvas(800, 400, kBack);
        PaintEmptyWindowText(canvas.Dc(), view, L"Open an image (Ctrl+O) or drag & drop a file", kHintColour,
                             Style(false));
        const std::vector<test::InkBand> bands = FindInkBands(canvas, RgbOf(kHintColour), 24);
        ASSERT_EQ(bands.size(), 1u);
        EXPECT_NEAR((bands[0].left + bands[0].right) / 2.0, 400.0, 4.0);
    }
}

TEST_F(OverlayPainterTest, NavigationArrowPlateChevronHotAndCircle)
{
    const RECT rect{20, 100, 64, 144};  // 44 × 44, centre (42, 122), e = 8.36
    struct Case {
        bool dark, hot;
        uint32_t plate, alpha;
    } cases[] = {{true, false, 0x202020, 0x91}, {true, true, 0x202020, 0xD7}, {false, false, 0xFAFAFA, 0x91},
                 {false, true, 0xFAFAFA, 0xD7}};
    for (const Case& c : cases) {
        ReadbackCanvas canvas(100, 200, kBack);
        PaintNavButton(canvas.Dc(), rect, true, c.hot, false, Style(c.dark));
        const uint32_t plate = Blend(c.plate, c.alpha, RgbOf(kBack));
        EXPECT_LE(ChannelDistance(canvas.Pixel(26, 122), plate), kTolerance) << c.dark << c.hot;
        EXPECT_LE(ChannelDistance(canvas.Pixel(24, 104), plate), kTolerance) << "rounded corner inside";
        EXPECT_EQ(canvas.Pixel(18, 122), RgbOf(kBack));
        // The chevron's tip points left: ink at (cx - 0.65 e, cy), plate where a right arrow's tip is.
        const uint32_t ink = c.dark ? 0xF5F5F5u : 0x1E1E1Eu;
        EXPECT_LT(ChannelDistance(canvas.Pixel(37, 122), ink), ChannelDistance(plate, ink) / 2);
        EXPECT_LE(ChannelDistance(canvas.Pixel(48, 122), plate), kTolerance);
    }
    // Pointing right, and a circle plate (pageButtonStyle 1): the square's corner stays empty.
    ReadbackCanvas canvas(100, 200, kBack);
    PaintNavButton(canvas.Dc(), rect, false, false, true, Style(true));
    EXPECT_EQ(canvas.Pixel(24, 104), RgbOf(kBack));
    EXPECT_LE(ChannelDistance(canvas.Pixel(26, 122), Blend(0x202020, 0x91, RgbOf(kBack))), kTolerance);
    EXPECT_LT(ChannelDistance(canvas.Pixel(47, 122), 0xF5F5F5), 0x60);
    EXPECT_GT(ChannelDistance(canvas.Pixel(36, 122), 0xF5F5F5), 0x60);
}

TEST_F(OverlayPainterTest, AnimationBarPlateButtonsAndHover)
{
    const RECT view{0, 0, 600, 400};
    const OverlayStyle style = Style(true);
    AnimBarScene scene;
    scene.layout = AnimControlLayout(view, false, true, style.metrics);
    scene.frameCount = 8;
    scene.currentFrame = 2;
    const AnimBarLayout& l = scene.layout;
    const uint32_t plate = Blend(RgbOf(style.palette.surface), 0xD2, RgbOf(kBack));
    const int midY = (l.bar.top + l.bar.bottom) / 2;
    const int playX = (l.play.left + l.play.right) / 2;

    ReadbackCanvas paused(600, 400, kBack);
    PaintAnimationBar(paused.Dc(), scene, style);
    EXPECT_LE(ChannelDistance(paused.Pixel(l.counter.left + 1, l.bar.top + 3), plate), kTolerance);
    EXPECT_EQ(paused.Pixel(l.bar.left - 2, midY), RgbOf(kBack));
    EXPECT_LE(ChannelDistance(paused.Pixel(l.next.left + 3, midY), plate), kTolerance);  // not hovered
    // Paused: the play triangle covers the button's centre.
    EXPECT_LT(ChannelDistance(paused.Pixel(playX, midY), RgbOf(style.palette.text)), 0x30);

    scene.playing = true;
    scene.hovered = 2;
    ReadbackCanvas playing(600, 400, kBack);
    PaintAnimationBar(playing.Dc(), scene, style);
    // Playing: two bars with a gap at the centre.
    EXPECT_LE(ChannelDistance(playing.Pixel(playX, midY), plate), kTolerance);
    EXPECT_LT(ChannelDistance(playing.Pixel(playX - 3, midY), RgbOf(style.palette.text)), 0x30);
    // The hovered button's pill.
    EXPECT_LE(ChannelDistance(playing.Pixel(l.next.left + 3, midY), Blend(0xFFFFFF, 0x37, plate)), kTolerance);

    // A stream that cannot step back shows the previous button dimmed.
    const int tipX = static_cast<int>((l.previous.left + l.previous.right) / 2.0f - 0.6f * 0.19f * 28 + 0.5f);
    scene.canStepBack = false;
    scene.hovered = -1;
    ReadbackCanvas dimmed(600, 400, kBack);
    PaintAnimationBar(dimmed.Dc(), scene, style);
    const int enabledInk = ChannelDistance(paused.Pixel(tipX, midY), plate);
    const int dimmedInk = ChannelDistance(dimmed.Pixel(tipX, midY), plate);
    EXPECT_GT(enabledInk, 0x60);
    EXPECT_LT(dimmedInk, enabledInk / 2 + 8);
    EXPECT_GT(dimmedInk, 0x10);
}

TEST_F(OverlayPainterTest, ToastPillInBothSchemesAndAboveTheBar)
{
    const RECT view{0, 0, 600, 400};
    const wchar_t* text = L"Solid archive";
    for (bool dark : {true, false}) {
        const OverlayStyle style = Style(dark);
        const SIZE size = TextSize(style.font, text);
        const RECT box = ToastBox(view, size, false, 0, style.metrics);
        ReadbackCanvas canvas(600, 400, kBack);
        PaintToast(canvas.Dc(), text, view, false, 0, style);
        const uint32_t plate = Blend(RgbOf(style.palette.surface), dark ? 0xE8 : 0xF2, RgbOf(kBack));
        const int midY = (box.top + box.bottom) / 2;
        EXPECT_LE(ChannelDistance(canvas.Pixel(box.left + (box.bottom - box.top) / 2, box.top + 3), plate), kTolerance)
            << dark;
        EXPECT_LE(ChannelDistance(canvas.Pixel(box.left + 6, midY), plate), kTolerance);
        EXPECT_EQ(canvas.Pixel(box.left - 2, midY), RgbOf(kBack));
        EXPECT_EQ(canvas.Pixel(box.right + 1, midY), RgbOf(kBack));
        EXPECT_FALSE(FindInkBands(canvas, RgbOf(style.palette.text), 40).empty());
    }
    // Over an animation the toast sits above the control bar.
    const OverlayStyle style = Style(true);
    const AnimBarLayout bar = AnimControlLayout(view, false, true, style.metrics);
    ReadbackCanvas canvas(600, 400, kBack);
    PaintToast(canvas.Dc(), text, view, true, bar.bar.top, style);
    const RECT box = ToastBox(view, TextSize(style.font, text), true, bar.bar.top, style.metrics);
    EXPECT_LT(box.bottom, bar.bar.top);
    EXPECT_NE(canvas.Pixel(box.left + 6, (box.top + box.bottom) / 2), RgbOf(kBack));
    EXPECT_EQ(canvas.Pixel(300, bar.bar.top + 2), RgbOf(kBack));
}

TEST_F(OverlayPainterTest, CropOverlayDimsThirdsHandlesLabelAndToolbar)
{
    constexpr COLORREF grey = 0x808080;
    const OverlayStyle style = Style(true);
    CropOverlayScene scene;
    scene.view = RECT{0, 0, 800, 600};
    scene.image = RECT{0, 0, 800, 600};
    scene.crop = RECT{200, 150, 600, 450};
    scene.cropWidth = 400;
    scene.cropHeight = 300;
    scene.aspect = 0;
    const wchar_t* labels[6] = {L"Free", L"1:1", L"4:3", L"16:9", L"OK", L"Cancel"};
    std::copy(labels, labels + 6, scene.labels);
    ReadbackCanvas canvas(800, 600, grey);
    PaintCropOverlay(canvas.Dc(), scene, style);
    const uint32_t dimmed = Blend(0x000000, 0x96, RgbOf(grey));
    EXPECT_LE(ChannelDistance(canvas.Pixel(100, 100), dimmed), kTolerance);   // above and left
    EXPECT_LE(ChannelDistance(canvas.Pixel(700, 300), dimmed), kTolerance);   // right
    EXPECT_LE(ChannelDistance(canvas.Pixel(400, 500), dimmed), kTolerance);   // below
    EXPECT_EQ(canvas.Pixel(300, 200), RgbOf(grey));                           // inside the frame
    EXPECT_LE(ChannelDistance(canvas.Pixel(333, 200), Blend(0xFFFFFF, 0x6E, RgbOf(grey))), kTolerance);  // a third
    EXPECT_LE(ChannelDistance(canvas.Pixel(300, 250), Blend(0xFFFFFF, 0x6E, RgbOf(grey))), kTolerance);
    EXPECT_EQ(canvas.Pixel(201, 151), 0xFFFFFFu);  // the top-left handle
    EXPECT_EQ(canvas.Pixel(400, 151), 0xFFFFFFu);  // the top edge's handle
    EXPECT_EQ(canvas.Pixel(599, 449), 0xFFFFFFu);  // bottom-right

    // The size label above the frame, on the dimmed surround.
    const RECT label = CropLabelBox(scene.crop, TextSize(style.font, L"400 \u00D7 300 px"), scene.view, style.metrics);
    EXPECT_LT(label.bottom, scene.crop.top);
    EXPECT_LE(ChannelDistance(canvas.Pixel(label.left + 2, label.top + 2), Blend(0x181818, 0xD2, dimmed)), kTolerance);

    // The toolbar: its panel, the OK button in the dark accent, the selected aspect (Free).
    const CropToolbarGeometry toolbar = CropToolbarLayout(scene.view, style.metrics);
    const int midY = (toolbar.buttons[0].top + toolbar.buttons[0].bottom) / 2;
    const uint32_t panel = Blend(0x1E1E1E, 0xE4, dimmed);
    EXPECT_LE(ChannelDistance(canvas.Pixel(toolbar.panel.left + 4, midY), panel), kTolerance);
    EXPECT_LE(ChannelDistance(canvas.Pixel(toolbar.buttons[4].left + 3, midY), RgbOf(style.darkPalette.accent)),
              kTolerance);
    EXPECT_LE(ChannelDistance(canvas.Pixel(toolbar.buttons[0].left + 3, midY), 0x444444), kTolerance);
    EXPECT_LE(ChannelDistance(canvas.Pixel(toolbar.buttons[1].left + 3, midY), panel), kTolerance);

    // A frame of 20 × 20 pixels has no thirds; one touching the view's top has its label inside.
    scene.crop = RECT{200, 0, 220, 20};
    scene.cropWidth = scene.cropHeight = 20;
    ReadbackCanvas small(800, 600, grey);
    PaintCropOverlay(small.Dc(), scene, style);
    EXPECT_EQ(small.Pixel(215, 6), RgbOf(grey));  // where the thirds would cross, clear of handles and label
    EXPECT_EQ(small.Pixel(206, 5), RgbOf(grey));
    const RECT inside = CropLabelBox(scene.crop, TextSize(style.font, L"20 \u00D7 20 px"), scene.view, style.metrics);
    EXPECT_GT(inside.top, scene.crop.top);
}

}  // namespace
}  // namespace lorva
