// Pictures of every overlay and of the filmstrip's sizes and edges, at 96 and 144 dpi in the dark and
// the light scheme, saved as build/tests/artifacts/overlays-<dpi>-<scheme>.png for a person to look
// at. The test checks only that each sheet was drawn and written; the painting itself is checked by
// OverlayPainterTest and FilmstripTest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/dpi/UiFonts.h"
#include "framework/platform/GdiHolders.h"
#include "framework/theme/AccentPalette.h"
#include "imaging/CurrentImage.h"
#include "imaging/FolderFileList.h"
#include "imaging/ThumbCache.h"
#include "support/Artifacts.h"
#include "viewer/filmstrip/Filmstrip.h"
#include "viewer/overlays/OverlayPainter.h"
#include "viewer/render/GdiRenderer.h"
#include "viewer/support/ReadbackCanvas.h"

namespace lorva {
namespace {

struct Sheet {
    int dpi;
    bool dark;
};

class OverlaySheetTest : public ::testing::TestWithParam<Sheet> {
protected:
    void SetUp() override { ASSERT_TRUE(CurrentImage::StartGdiplus()); }
};

int Scaled(int length, int dpi)
{
    return length * dpi / 96;
}

RECT Panel(int left, int top, int right, int bottom, int dpi)
{
    return RECT{Scaled(left, dpi), Scaled(top, dpi), Scaled(right, dpi), Scaled(bottom, dpi)};
}

// A filmstrip band of `count` items with the current one at `current`: every item but `missing` has a
// thumbnail of a flat colour in one of a few proportions.
void PaintStrip(HDC dc, const RECT& client, const RECT& band, int thumbSize, size_t count, size_t current,
                size_t missing, const OverlayStyle& style, HBRUSH bandBrush, HPEN pen)
{
    static const uint32_t kColours[] = {0xD04040, 0x40A040, 0x4060D0, 0xD0B030, 0x9040C0, 0x30B0B0};
    static const int kShapes[][2] = {{30, 20}, {20, 30}, {10, 10}, {40, 10}, {16, 9}, {9, 16}};
    FolderFileList list;
    for (size_t i = 0; i < count; ++i) {
        list.paths.push_back(L"C:\\sheet\\" + std::to_wstring(i) + L".png");
    }
    list.current = current;
    ThumbCache::Hooks hooks;
    hooks.renderFile = [](const std::wstring&, IWICImagingFactory*, int32_t, COLORREF) { return ThumbImage{}; };
    hooks.driveProbe = [](wchar_t) { return false; };
    ThumbCache thumbs(512, hooks);
    const ThumbMetrics sizes = ThumbMetricsFor(thumbSize, &style.metrics);
    constexpr COLORREF kBand = 0x303030;
    thumbs.SetThumbSize(sizes.edge, kBand);
    for (size_t i = 0; i < count; ++i) {
        if (i == missing) {
            continue;
        }
        const int w = kShapes[i % 6][0], h = kShapes[i % 6][1];
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, 0xFF000000u | kColours[i % 6]);
        thumbs.AddThumbFromPixels(list.paths[i], reinterpret_cast<const uint8_t*>(pixels.data()), w, h, false);
    }
    Filmstrip strip(list, thumbs);
    FilmstripPaint paint;
    paint.client = client;
    paint.band = band;
    paint.sizes = sizes;
    paint.gap = FilmstripGap(style.metrics);
    paint.bandBrush = bandBrush;
    paint.bandColour = kBand;
    paint.selectionPen = pen;
    paint.placeholder = style.palette.fieldBack;
    paint.numberColour = style.palette.textSecondary;
    paint.font = style.font;
    strip.Paint(dc, paint);
    thumbs.Stop();
}

TEST_P(OverlaySheetTest, EveryOverlayAndTheStripsSizesAndEdges)
{
    const Sheet sheet = GetParam();
    const int dpi = sheet.dpi;
    UiFontCache fonts;
    fonts.Ensure(nullptr, static_cast<UINT>(dpi));
    OverlayStyle style;
    style.dark = sheet.dark;
    style.palette = BuildUiPalette(sheet.dark, DefaultAccentPalette());
    style.darkPalette = BuildUiPalette(true, DefaultAccentPalette());
    style.metrics = fonts.Metrics(static_cast<UINT>(dpi));
    style.font = fonts.MainSet(static_cast<UINT>(dpi)).uiFont;
    style.largeFont = fonts.LargeSet(static_cast<UINT>(dpi)).uiFont;
    const COLORREF window = sheet.dark ? 0x202020 : 0xFFFFFF;

    test::ReadbackCanvas canvas(Scaled(1100, dpi), Scaled(1640, dpi), window);
    HDC dc = canvas.Dc();
    auto separator = [&](int y) { canvas.Fill(RECT{0, Scaled(y, dpi) - 1, canvas.Width(), Scaled(y, dpi)}, 0x808080); };

    // The empty window: the hint on the left, a failed load's three lines on the right.
    PaintEmptyWindowText(dc, Panel(0, 0, 550, 200, dpi), L"Open an image (Ctrl+O) or drag & drop a file", kHintColour,
                         style);
    PaintEmptyWindowText(dc, Panel(550, 0, 1100, 200, dpi),
                         L"broken.png\nThis file appears to be damaged or not supported\nPress Left / Right to "
                         L"switch images",
                         kLoadErrorColour, style);
    separator(200);

    // The arrows: rounded plates (left hot), then circles (pageButtonStyle 1, right hot).
    const RECT rounded = Panel(0, 200, 550, 380, dpi);
    const RECT circles = Panel(550, 200, 1100, 380, dpi);
    const NavButtons a = NavButtonRects(rounded, style.metrics);
    const NavButtons b = NavButtonRects(circles, style.metrics);
    PaintNavButton(dc, a.left, true, true, false, style);
    PaintNavButton(dc, a.right, false, false, false, style);
    PaintNavButton(dc, b.left, true, false, true, style);
    PaintNavButton(dc, b.right, false, true, true, style);
    separator(380);

    // The animation bar: playing, next hovered, a toast above it; paused at a stream's first frame with
    // a wide counter and a toast of its own.
    const RECT playingView = Panel(0, 380, 550, 620, dpi);
    AnimBarScene playing;
    playing.layout = AnimControlLayout(playingView, false, true, style.metrics);
    playing.playing = true;
    playing.hovered = 2;
    playing.currentFrame = 4;
    playing.frameCount = 12;
    PaintAnimationBar(dc, playing, style);
    PaintToast(dc, L"Solid/stream archive: background thumbnail scan disabled", playingView, true,
               playing.layout.bar.top, style);
    const RECT pausedView = Panel(550, 380, 1100, 620, dpi);
    AnimBarScene paused;
    paused.layout = AnimControlLayout(pausedView, true, true, style.metrics);
    paused.canStepBack = false;
    paused.hovered = 1;
    paused.currentFrame = 0;
    paused.countKnown = false;
    PaintAnimationBar(dc, paused, style);
    PaintToast(dc, L"Already at the first frame", pausedView, true, paused.layout.bar.top, style);
    separator(620);

    // Without a bar the toast sits above the view's bottom; a still's bar has no play button.
    const RECT stillView = Panel(0, 620, 550, 760, dpi);
    AnimBarScene still;
    still.layout = AnimControlLayout(stillView, false, false, style.metrics);
    still.currentFrame = 1;
    still.frameCount = 3;
    PaintAnimationBar(dc, still, style);
    PaintToast(dc, L"High-cost entries detected; background thumbnail preload aborted.", Panel(550, 620, 1100, 760, dpi),
               false, 0, style);
    separator(760);

    // Crop mode over a picture: 16:9 chosen, Cancel hovered; the frame touches the view's top edge so
    // its label sits inside.
    const RECT cropView = Panel(0, 760, 1100, 1160, dpi);
    const RECT picture = Panel(150, 760, 950, 1140, dpi);
    canvas.Fill(picture, 0x7A9AB0);
    canvas.Fill(Panel(450, 860, 650, 1000, dpi), 0x3050A0);
    CropOverlayScene crop;
    crop.view = cropView;
    crop.image = picture;
    crop.crop = Panel(250, 760, 850, 1098, dpi);
    crop.cropWidth = 1920;
    crop.cropHeight = 1080;
    crop.aspect = 3;
    crop.hoveredButton = 5;
    const wchar_t* labels[6] = {L"Free", L"1:1", L"4:3", L"16:9", L"OK", L"Cancel"};
    std::copy(labels, labels + 6, crop.labels);
    PaintCropOverlay(dc, crop, style);
    separator(1160);

    // The filmstrip in its three sizes, six items centred (the fifth without its thumbnail yet), and a
    // list of 500 at both ends.
    BrushHolder bandBrush(CreateSolidBrush(0x303030));
    GdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, kSelectionPenColour));
    int top = 1160;
    for (int thumbSize = 0; thumbSize <= 2; ++thumbSize) {
        const ThumbMetrics sizes = ThumbMetricsFor(thumbSize, nullptr);
        const RECT client = Panel(0, top, 1100, top + sizes.band, dpi);
        const RECT band = FilmstripBandRect(client, ThumbMetricsFor(thumbSize, &style.metrics).band, 1);
        PaintStrip(dc, client, band, thumbSize, 6, 2, 4, style, bandBrush.Get(), pen.Get());
        top += sizes.band + 4;
    }
    const RECT startClient = Panel(0, top, 550, top + 104, dpi);
    PaintStrip(dc, startClient, FilmstripBandRect(startClient, ThumbMetricsFor(1, &style.metrics).band, 1), 1, 500, 0,
               3, style, bandBrush.Get(), pen.Get());
    const RECT endClient = Panel(550, top, 1100, top + 104, dpi);
    PaintStrip(dc, endClient, FilmstripBandRect(endClient, ThumbMetricsFor(1, &style.metrics).band, 1), 1, 500, 499,
               497, style, bandBrush.Get(), pen.Get());

    const std::wstring path = test::ArtifactsFolder() + L"overlays-" + std::to_wstring(dpi) + (sheet.dark ? L"-dark" : L"-light") +
                              L".png";
    DeleteFileW(path.c_str());
    ASSERT_TRUE(canvas.SavePng(path));
    EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

INSTANTIATE_TEST_SUITE_P(Sheets, OverlaySheetTest,
                         ::testing::Values(Sheet{96, true}, Sheet{96, false}, Sheet{144, true}, Sheet{144, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.dpi) + (info.param.dark ? "Dark" : "Light");
                         });

}  // namespace
}  // namespace lorva
