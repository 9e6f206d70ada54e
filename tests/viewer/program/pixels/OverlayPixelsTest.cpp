// The overlays of Lorva.exe read back from its window, through Direct2D (gpuAccel 1) and GDI
// (gpuAccel 0): the empty window's hint and a failed load's three lines in their colours; the
// filmstrip's cells of flat-colour pictures with the frame following Next, a click and the wheel on the
// band; the arrows only where a move is possible, and their clicks; the animation bar's buttons and
// wheel; a toast above the bar; over archives (from a copy of the program with the plug-in), the strip's
// numbered placeholders and the toasts of a solid archive and of damaged entries. Positions come from
// the same layout functions the viewer uses, at the window's DPI (the suite runs at 96 and at 144 dpi),
// over the view that the toolbar's band leaves. The theme is a custom light grey: the light scheme's
// plates and placeholders stand out from the window's background; the strip's cells are read in the
// light theme, where the band has a colour of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/Artifacts.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "imaging/ThumbRender.h"
#include "viewer/filmstrip/FilmstripLayout.h"
#include "viewer/overlays/OverlayLayout.h"
#include "viewer/overlays/OverlayPainter.h"
#include "viewer/render/GdiRenderer.h"
#include "viewer/support/ClientPixels.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PixelColours.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/support/PointerMoves.h"
#include "viewer/support/ProgramCopy.h"
#include "viewer/support/ViewerGeometry.h"

namespace t = lorva::test;
using t::ClientPixels;

namespace {

// The custom theme's colour: the window's and the band's background, light enough for the light
// scheme, and far enough from the hint's grey.
constexpr std::uint32_t kWindowBack = 0x909090;
// The light theme's window and band.
constexpr std::uint32_t kLightWindowBack = 0xFFFFFF;
constexpr std::uint32_t kLightBandBack = 0xF7F7F7;
constexpr int kTolerance = 4;

bool Near(std::uint32_t a, std::uint32_t b)
{
    return t::ChannelDistance(a, b) <= kTolerance;
}

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class OverlayPixelsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        t::WriteDwordValue(L"gpuAccel", static_cast<DWORD>(GetParam()));
        t::WriteDwordValue(L"colorTheme", 3);
        t::WriteDwordValue(L"customCaptionColor", kWindowBack);
        // A viewer window of an earlier test that is still going away would cover this test's window.
        t::PollUntil([] { return t::FindTopLevelWindows(t::kViewerClass).empty(); }, 10000);
    }
    void TearDown() override
    {
        // Closed rather than terminated, and waited for: a window of an ended test left on the screen
        // would cover the next test's window, whose pixels are copied from the screen.
        if (viewer_.Running()) {
            viewer_.Close();
            if (!viewer_.WaitForExit(15000).has_value()) {
                viewer_.Terminate();
            }
        }
        t::ClearLorvaKey();
    }

    HWND Start(const std::wstring& arguments)
    {
        if (!viewer_.Start(arguments)) {
            return nullptr;
        }
        HWND window = viewer_.WaitForWindow();
        if (window != nullptr) {
            GetClientRect(window, &client_);
            view_ = t::ViewRectOf(window);
            metrics_ = t::MetricsAtDpi(GetDpiForWindow(window));
            // Inside the window, away from every overlay: the moves the tests send are the only ones.
            t::ParkCursor(window, POINT{client_.right / 2 + 150, client_.bottom / 3});
        }
        return window;
    }
    HWND Open(const std::wstring& path, const std::wstring& titleStart)
    {
        HWND window = Start(L"\"" + path + L"\"");
        if (window == nullptr || !t::PollUntil([&] { return t::WindowTitle(window).rfind(titleStart, 0) == 0; })) {
            return nullptr;
        }
        return window;
    }
    bool TitleStarts(HWND window, const std::wstring& start)
    {
        return t::PollUntil([&] { return t::WindowTitle(window).rfind(start, 0) == 0; }, 15000);
    }

    t::TempFolder folder_;
    t::LorvaProcess viewer_;
    int S(int length) const { return lorva::ScaleMetric(metrics_, length); }

    // Opens an archive of the archive tests in `program` (a copy with the plug-in), waits for its first
    // entry and shows the filmstrip (hidden at first inside an archive).
    HWND OpenArchiveStrip(const t::ProgramCopy& program, const std::wstring& archive, const std::wstring& first)
    {
        if (!program.Complete()) {
            return nullptr;
        }
        viewer_.UseProgram(program.Exe());
        HWND window = Open(t::ArchiveFixture(archive), archive + L" \x203A " + first);
        if (window != nullptr) {
            viewer_.Send(window, WM_COMMAND, lorva::cmd::Filmstrip, 0);
        }
        return window;
    }
    // The medium strip's band and its cells over `count` items from the first.
    RECT StripBand() const { return lorva::FilmstripBandRect(client_, lorva::ThumbMetricsFor(1, &metrics_).band, 1); }
    std::vector<lorva::FilmstripCell> StripCells(size_t count) const
    {
        return lorva::LayoutFilmstripCells(client_, StripBand(), lorva::ThumbMetricsFor(1, &metrics_).edge,
                                           lorva::FilmstripGap(metrics_), 0, count);
    }

    RECT client_{};
    RECT view_{};  // the client area less the toolbar's band
    lorva::UiMetrics metrics_ = t::MetricsAtDpi(96);
};

TEST_P(OverlayPixelsTest, EmptyWindowShowsTheHintInGreyAtScreenDpi)
{
    HWND window = Start(L"");
    ASSERT_NE(window, nullptr);
    const std::uint32_t hint = t::RgbOf(lorva::kHintColour);
    const ClientPixels pixels =
        t::WaitForPixels(window, [&](const ClientPixels& p) { return !t::FindInkBands(p, hint, 24).empty(); });
    const std::vector<t::InkBand> bands = t::FindInkBands(pixels, hint, 24);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_NEAR((bands[0].left + bands[0].right) / 2.0, client_.right / 2.0, 4.0);
    EXPECT_NEAR((bands[0].top + bands[0].bottom) / 2.0, (view_.top + view_.bottom) / 2.0, 6.0);
    EXPECT_TRUE(t::FindInkBands(pixels, t::RgbOf(lorva::kLoadErrorColour), 24).empty());
}

TEST_P(OverlayPixelsTest, FailedLoadShowsThreeCentredLinesInLightRedAtScreenDpi)
{
    const std::wstring path = folder_.PathOf(L"broken.png");
    const std::string junk = "not a picture at all";
    ASSERT_TRUE(t::WriteFileBytes(path, std::vector<uint8_t>(junk.begin(), junk.end())));
    HWND window = Start(L"\"" + path + L"\"");
    ASSERT_NE(window, nullptr);
    const std::uint32_t red = t::RgbOf(lorva::kLoadErrorColour);
    const ClientPixels pixels =
        t::WaitForPixels(window, [&](const ClientPixels& p) { return t::FindInkBands(p, red, 24).size() == 3; });
    const std::vector<t::InkBand> bands = t::FindInkBands(pixels, red, 24);
    ASSERT_EQ(bands.size(), 3u);
    for (const t::InkBand& band : bands) {
        EXPECT_NEAR((band.left + band.right) / 2.0, client_.right / 2.0, 4.0);
    }
    EXPECT_TRUE(t::FindInkBands(pixels, t::RgbOf(lorva::kHintColour), 24).empty());
    EXPECT_EQ(t::WindowTitle(window), L"Lorva");
}

// Four flat-colour pictures with the strip shown: each cell shows its picture's colour, the current
// one is framed, and the frame follows Next, a click on a cell and the wheel over the band (which
// navigates although the wheel zooms elsewhere).
TEST_P(OverlayPixelsTest, FilmstripCellsFrameClickAndWheelAtScreenDpi)
{
    t::WriteDwordValue(L"filmstripVisible", 1);
    t::WriteDwordValue(L"colorTheme", 1);
    const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    const wchar_t* names[4] = {L"a.png", L"b.png", L"c.png", L"d.png"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(t::WritePng(folder_.PathOf(names[i]), t::SolidPicture(60, 30, 0xFF000000u | colours[i])));
    }
    HWND window = Open(folder_.PathOf(L"b.png"), L"b.png");
    ASSERT_NE(window, nullptr);
    const lorva::UiMetrics& m = metrics_;
    const lorva::ThumbMetrics sizes = lorva::ThumbMetricsFor(1, &m);
    const RECT band = lorva::FilmstripBandRect(client_, sizes.band, 1);
    const std::vector<lorva::FilmstripCell> cells =
        lorva::LayoutFilmstripCells(client_, band, sizes.edge, lorva::FilmstripGap(m), 1, 4);
    ASSERT_EQ(cells.size(), 4u);
    const std::uint32_t pen = t::RgbOf(lorva::kSelectionPenColour);
    // The picture (60 × 30) fills the square's width and half its height: the frame's top row lies
    // just above it.
    const int frameRow = (sizes.edge - lorva::ThumbContentSize(60, 30, sizes.edge).height) / 2 - 1;
    auto framed = [&](const ClientPixels& p, size_t i) {
        return p.At(Centre(cells[i].rect).x, cells[i].rect.top + frameRow) == pen;
    };
    const ClientPixels pixels = t::WaitForPixels(window, [&](const ClientPixels& p) {
        for (int i = 0; i < 4; ++i) {
            if (p.At(Centre(cells[i].rect).x, Centre(cells[i].rect).y) != colours[i]) {
                return false;
            }
        }
        return framed(p, 1);
    });
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pixels.At(Centre(cells[i].rect).x, Centre(cells[i].rect).y), colours[i]) << i;
        EXPECT_EQ(pixels.At(Centre(cells[i].rect).x, cells[i].rect.top + 10), kLightBandBack) << i;
    }
    EXPECT_TRUE(framed(pixels, 1));
    EXPECT_FALSE(framed(pixels, 0));
    EXPECT_EQ(pixels.At(band.left + 2, band.top + 2), kLightBandBack);
    // The picture is centred in the view between the toolbar and the band.
    const int middle = (view_.top + band.top) / 2;
    EXPECT_EQ(pixels.At(client_.right / 2, middle), colours[1]);
    EXPECT_EQ(pixels.At(client_.right / 2, middle + 16), kLightWindowBack);

    viewer_.Post(window, WM_KEYDOWN, VK_RIGHT, 0);
    ASSERT_TRUE(TitleStarts(window, L"c.png"));
    ClientPixels moved = t::WaitForPixels(window, [&](const ClientPixels& p) { return framed(p, 2); });
    EXPECT_TRUE(framed(moved, 2));
    EXPECT_FALSE(framed(moved, 1));

    t::ClickAt(window, Centre(cells[0].rect));
    ASSERT_TRUE(TitleStarts(window, L"a.png"));
    moved = t::WaitForPixels(window, [&](const ClientPixels& p) { return framed(p, 0); });
    EXPECT_TRUE(framed(moved, 0));

    // A click between the cells, in the band, does nothing (and does not pan the picture).
    t::ClickAt(window, POINT{cells[0].rect.left - 3, Centre(cells[0].rect).y});
    t::WheelAt(window, POINT{band.left + 4, band.top + 4}, -120);
    ASSERT_TRUE(TitleStarts(window, L"b.png"));
    t::WheelAt(window, POINT{band.left + 4, band.top + 4}, -240);
    ASSERT_TRUE(TitleStarts(window, L"d.png"));
    moved = t::WaitForPixels(window, [&](const ClientPixels& p) { return framed(p, 3); });
    EXPECT_TRUE(framed(moved, 3));

    // Command 40013 hides the strip; the view reaches the bottom again.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Filmstrip, 0);
    const ClientPixels hidden = t::WaitForPixels(window, [&](const ClientPixels& p) {
        return p.At(Centre(cells[3].rect).x, Centre(cells[3].rect).y) == kLightWindowBack &&
               p.At(client_.right / 2, (view_.top + client_.bottom) / 2) == colours[3];
    });
    EXPECT_EQ(hidden.At(Centre(cells[3].rect).x, Centre(cells[3].rect).y), kLightWindowBack);
    EXPECT_EQ(hidden.At(client_.right / 2, (view_.top + client_.bottom) / 2), colours[3]);
    EXPECT_EQ(t::ReadDwordValue(L"filmstripVisible"), std::optional<DWORD>(0));
}

// Three pictures, looping off: the left arrow never shows on the first, the right one does near the
// right side (plain, then hot over its plate), nothing shows in the middle, and the clicks move. The
// scheme is light: light plates over the grey window.
TEST_P(OverlayPixelsTest, ArrowsOnlyWhereAMoveIsPossibleAndTheirClicksAtScreenDpi)
{
    for (const wchar_t* name : {L"a.png", L"b.png", L"c.png"}) {
        ASSERT_TRUE(t::WritePng(folder_.PathOf(name), t::SolidPicture(40, 40, 0xFF808080u)));
    }
    HWND window = Open(folder_.PathOf(L"a.png"), L"a.png");
    ASSERT_NE(window, nullptr);
    const lorva::NavButtons arrows = lorva::NavButtonRects(view_, metrics_);
    const POINT leftPlate{arrows.left.left + 6, Centre(arrows.left).y};
    const POINT rightPlate{arrows.right.left + 6, Centre(arrows.right).y};
    const std::uint32_t plain = t::Blend(0xFAFAFA, 0x91, kWindowBack);
    const std::uint32_t hot = t::Blend(0xFAFAFA, 0xD7, kWindowBack);
    const int middle = (view_.top + view_.bottom) / 2;
    const POINT nearLeft{30, middle - 60};
    const POINT nearRight{client_.right - 30, middle - 60};

    // Near the left side of the first picture: no arrow.
    t::MoveMouseTo(window, nearLeft);
    Sleep(300);
    ClientPixels pixels(window);
    EXPECT_EQ(pixels.At(leftPlate.x, leftPlate.y), kWindowBack);
    // Near the right side: the right arrow, plain.
    t::MoveMouseTo(window, nearRight);
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(rightPlate.x, rightPlate.y), plain); });
    EXPECT_TRUE(Near(pixels.At(rightPlate.x, rightPlate.y), plain)) << std::hex << pixels.At(rightPlate.x, rightPlate.y);
    EXPECT_EQ(pixels.At(leftPlate.x, leftPlate.y), kWindowBack);
    // Over the arrow itself: hot.
    t::MoveMouseTo(window, POINT{rightPlate.x, rightPlate.y - 10});
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(rightPlate.x, rightPlate.y), hot); });
    EXPECT_TRUE(Near(pixels.At(rightPlate.x, rightPlate.y), hot)) << std::hex << pixels.At(rightPlate.x, rightPlate.y);
    // In the middle: none.
    t::MoveMouseTo(window, POINT{client_.right / 2 + 200, middle});
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return p.At(rightPlate.x, rightPlate.y) == kWindowBack; });
    EXPECT_EQ(pixels.At(rightPlate.x, rightPlate.y), kWindowBack);

    // A click where the first picture's left arrow would be does nothing; the right one moves on.
    t::ClickAt(window, Centre(arrows.left));
    Sleep(200);
    EXPECT_EQ(t::WindowTitle(window).rfind(L"a.png", 0), 0u);
    t::ClickAt(window, Centre(arrows.right));
    ASSERT_TRUE(TitleStarts(window, L"b.png"));
    // On the middle picture both sides move.
    t::MoveMouseTo(window, nearLeft);
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(leftPlate.x, leftPlate.y), plain); });
    EXPECT_TRUE(Near(pixels.At(leftPlate.x, leftPlate.y), plain));
    t::ClickAt(window, Centre(arrows.left));
    ASSERT_TRUE(TitleStarts(window, L"a.png"));
    // The last picture shows no right arrow, and its click does nothing.
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Next, 0);
    viewer_.Send(window, WM_COMMAND, lorva::cmd::Next, 0);
    ASSERT_TRUE(TitleStarts(window, L"c.png"));
    t::MoveMouseTo(window, nearRight);
    Sleep(300);
    pixels = ClientPixels(window);
    EXPECT_EQ(pixels.At(rightPlate.x, rightPlate.y), kWindowBack);
    t::ClickAt(window, Centre(arrows.right));
    Sleep(200);
    EXPECT_EQ(t::WindowTitle(window).rfind(L"c.png", 0), 0u);
    // Leaving the window takes the arrow away.
    t::MoveMouseTo(window, nearLeft);
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(leftPlate.x, leftPlate.y), plain); });
    viewer_.Send(window, WM_MOUSELEAVE, 0, 0);
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return p.At(leftPlate.x, leftPlate.y) == kWindowBack; });
    EXPECT_EQ(pixels.At(leftPlate.x, leftPlate.y), kWindowBack);
}

// An animation paused on its first frame (frames of ten seconds): the bar's next and previous buttons
// step, the play button starts and stops, the wheel over the bar steps, and a toast sits above the bar.
TEST_P(OverlayPixelsTest, AnimationBarButtonsWheelAndAToastAboveItAtScreenDpi)
{
    const std::wstring path = folder_.PathOf(L"anim.gif");
    ASSERT_TRUE(t::WriteGif(path, {4, 8, 1000, 0}));
    HWND window = Open(path, L"anim.gif");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(t::PollUntil([&] {
        const auto frame = t::FrameOfWindow(window);
        return frame && frame->position == 1 && frame->count == 4;
    }));
    const lorva::UiMetrics& m = metrics_;
    const lorva::AnimBarLayout bar = lorva::AnimControlLayout(view_, false, true, m);
    // The bar's plate in the light scheme.
    const std::uint32_t plate = t::Blend(0xFFFFFF, 0xE4, kWindowBack);
    const POINT plateAt{bar.counter.left + 1, bar.bar.top + 3};
    ClientPixels pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(plateAt.x, plateAt.y), plate); });
    EXPECT_TRUE(Near(pixels.At(plateAt.x, plateAt.y), plate)) << std::hex << pixels.At(plateAt.x, plateAt.y);
    EXPECT_EQ(pixels.At(bar.bar.left - 3, (bar.bar.top + bar.bar.bottom) / 2), kWindowBack);

    t::ClickAt(window, Centre(bar.play));  // pause
    t::ClickAt(window, Centre(bar.next));
    ASSERT_TRUE(t::PollUntil([&] { return t::FrameOfWindow(window)->position == 2; }));
    t::ClickAt(window, Centre(bar.next));
    ASSERT_TRUE(t::PollUntil([&] { return t::FrameOfWindow(window)->position == 3; }));
    t::ClickAt(window, Centre(bar.previous));
    ASSERT_TRUE(t::PollUntil([&] { return t::FrameOfWindow(window)->position == 2; }));
    t::WheelAt(window, POINT{bar.counter.left + 4, bar.bar.top + 4}, -120);
    ASSERT_TRUE(t::PollUntil([&] { return t::FrameOfWindow(window)->position == 3; }));
    t::WheelAt(window, POINT{bar.counter.left + 4, bar.bar.top + 4}, 240);
    ASSERT_TRUE(t::PollUntil([&] { return t::FrameOfWindow(window)->position == 1; }));
    // A click on the bar between its buttons neither steps nor pans.
    t::ClickAt(window, POINT{bar.counter.left + 4, bar.bar.top + 4});
    EXPECT_TRUE(t::FrameStaysFor(window, 300));

    // Hovering the next button lights its pill.
    const POINT pill{bar.next.left + 3, (bar.next.top + bar.next.bottom) / 2};
    t::MoveMouseTo(window, Centre(bar.next));
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(pill.x, pill.y), t::Blend(0x000000, 0x1E, plate)); });
    EXPECT_TRUE(Near(pixels.At(pill.x, pill.y), t::Blend(0x000000, 0x1E, plate))) << std::hex << pixels.At(pill.x, pill.y);

    // A streamed animation cannot step back from its first frame: the toast says so, above the bar.
    viewer_.Close();
    ASSERT_TRUE(viewer_.WaitForExit(15000).has_value());
    const std::wstring streamed = folder_.PathOf(L"stream.gif");
    ASSERT_TRUE(t::WriteGif(streamed, {2100, 4, 1000, 0}));
    window = Open(streamed, L"stream.gif");
    ASSERT_NE(window, nullptr);
    const lorva::AnimBarLayout wide = lorva::AnimControlLayout(view_, true, true, m);
    t::ClickAt(window, Centre(wide.previous));
    const int x = client_.right / 2;
    const std::uint32_t toastPlate = t::Blend(0xFFFFFF, 0xF2, kWindowBack);
    const int pillBottom = wide.bar.top - S(10);
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(x, pillBottom - 3), toastPlate); });
    EXPECT_TRUE(Near(pixels.At(x, pillBottom - 3), toastPlate)) << std::hex << pixels.At(x, pillBottom - 3);
    EXPECT_EQ(pixels.At(x, wide.bar.top - S(10) / 2), kWindowBack);   // the gap over the bar
    EXPECT_EQ(pixels.At(x, pillBottom - S(30) - 4), kWindowBack);      // above the pill
}

// The number of pixels of `rect` within `tolerance` of `colour`.
int CountNear(const ClientPixels& pixels, const RECT& rect, std::uint32_t colour, int tolerance)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            count += t::ChannelDistance(pixels.At(x, y), colour) <= tolerance ? 1 : 0;
        }
    }
    return count;
}

// A solid 7z of five flat pictures: showing the strip says that thumbnails fill as you browse (a toast
// above the band), the entries not shown yet are placeholders carrying their numbers, and Next fills
// the next cell with its picture.
TEST_P(OverlayPixelsTest, SolidArchiveStripNumbersItsPlaceholdersAndSaysWhyAtScreenDpi)
{
    t::ProgramCopy program(true);
    HWND window = OpenArchiveStrip(program, L"solid.7z", L"s1.png");
    ASSERT_NE(window, nullptr);
    const std::vector<lorva::FilmstripCell> cells = StripCells(5);
    ASSERT_EQ(cells.size(), 5u);
    const RECT band = StripBand();
    const std::uint32_t placeholder = 0xFFFFFF;  // the light scheme's field background
    const std::uint32_t number = 0x5F5F5F;       // its secondary text
    const int x = client_.right / 2;
    const int pillBottom = band.top - S(20);
    const std::uint32_t toastPlate = t::Blend(0xFFFFFF, 0xF2, kWindowBack);
    ClientPixels pixels = t::WaitForPixels(window, [&](const ClientPixels& p) {
        return p.At(Centre(cells[0].rect).x, Centre(cells[0].rect).y) == 0xD04040 &&
               p.At(cells[1].rect.left + 3, cells[1].rect.top + 3) == placeholder &&
               Near(p.At(x, pillBottom - 3), toastPlate);
    });
    EXPECT_EQ(pixels.At(Centre(cells[0].rect).x, Centre(cells[0].rect).y), 0xD04040u);
    EXPECT_TRUE(Near(pixels.At(x, pillBottom - 3), toastPlate)) << std::hex << pixels.At(x, pillBottom - 3);
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(pixels.At(cells[i].rect.left + 3, cells[i].rect.top + 3), placeholder) << i;
        EXPECT_GT(CountNear(pixels, cells[i].rect, number, 30), 5) << "no number in cell " << i;
    }
    EXPECT_EQ(CountNear(pixels, cells[0].rect, number, 30), 0);

    viewer_.Send(window, WM_COMMAND, lorva::cmd::Next, 0);
    ASSERT_TRUE(TitleStarts(window, L"solid.7z \x203A s2.png"));
    pixels = t::WaitForPixels(window, [&](const ClientPixels& p) {
        return p.At(Centre(cells[1].rect).x, Centre(cells[1].rect).y) == 0x40A040;
    });
    EXPECT_EQ(pixels.At(Centre(cells[1].rect).x, Centre(cells[1].rect).y), 0x40A040u);
    EXPECT_EQ(CountNear(pixels, cells[1].rect, number, 30), 0);
}

// An archive whose entries cannot be decoded: after five failures in a row the workers stop, a toast
// says so, and the failed entries keep their numbered placeholders.
TEST_P(OverlayPixelsTest, DamagedArchiveEntriesStopTheStripWithAToastAtScreenDpi)
{
    t::ProgramCopy program(true);
    HWND window = OpenArchiveStrip(program, L"broken.zip", L"a-good.png");
    ASSERT_NE(window, nullptr);
    const std::vector<lorva::FilmstripCell> cells = StripCells(7);
    ASSERT_EQ(cells.size(), 7u);
    const RECT band = StripBand();
    const int x = client_.right / 2;
    const int pillBottom = band.top - S(20);
    const std::uint32_t toastPlate = t::Blend(0xFFFFFF, 0xF2, kWindowBack);
    const ClientPixels pixels =
        t::WaitForPixels(window, [&](const ClientPixels& p) { return Near(p.At(x, pillBottom - 3), toastPlate); });
    EXPECT_TRUE(Near(pixels.At(x, pillBottom - 3), toastPlate)) << std::hex << pixels.At(x, pillBottom - 3);
    EXPECT_EQ(pixels.At(Centre(cells[0].rect).x, Centre(cells[0].rect).y), 0x40A040u);
    for (size_t i = 1; i < 7; ++i) {
        EXPECT_EQ(pixels.At(cells[i].rect.left + 3, cells[i].rect.top + 3), 0xFFFFFFu) << i;
        EXPECT_GT(CountNear(pixels, cells[i].rect, 0x5F5F5F, 30), 5) << "no number in cell " << i;
    }
}

// Pictures of the strip over a solid archive (numbered placeholders, the toast) in the light and the
// dark scheme, saved as filmstrip-archive-<dpi>-<scheme>-<path>.png.
TEST_P(OverlayPixelsTest, ArchivePlaceholderPicturesAtScreenDpi)
{
    t::ProgramCopy program(true);
    for (const DWORD theme : {1u, 2u}) {
        t::WriteDwordValue(L"colorTheme", theme);
        HWND window = OpenArchiveStrip(program, L"solid.7z", L"s1.png");
        ASSERT_NE(window, nullptr);
        const int pillBottom = StripBand().top - S(20);
        const std::uint32_t back = theme == 2 ? 0x202020u : kLightWindowBack;
        t::WaitForPixels(window, [&](const ClientPixels& p) { return p.At(client_.right / 2, pillBottom - 3) != back; });
        EXPECT_TRUE(t::SaveAsArtifact(ClientPixels(window), L"filmstrip-archive-" + std::to_wstring(metrics_.dpi) +
                                                                (theme == 2 ? L"-dark-" : L"-light-") +
                                                                (GetParam() ? L"d2d" : L"gdi") + L".png"));
        viewer_.Close();
        ASSERT_TRUE(viewer_.WaitForExit(15000).has_value());
        t::PollUntil([] { return t::FindTopLevelWindows(t::kViewerClass).empty(); }, 10000);
    }
}

INSTANTIATE_TEST_SUITE_P(GpuAccel, OverlayPixelsTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param ? "Direct2D" : "Gdi"; });

}  // namespace
