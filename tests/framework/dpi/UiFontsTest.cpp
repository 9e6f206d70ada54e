/*
 * Checks how font heights are worked out from a DPI, a point size, a text scale and a percentage,
 * how system fonts are read and rescaled, and how a per-DPI cache builds, keeps and hands over its
 * GDI fonts. The height tests feed hand-made metrics to the compute functions, while the cache
 * tests call Ensure for a DPI before they read that DPI's entry. The text scale is process-wide,
 * so the tests that change it put it back to 1.0. The window test takes the accessors that need
 * only a window, then follows one font through ApplyUiFont and RefreshUiFonts down to a grandchild
 * control.
 */
#include "framework/dpi/UiFonts.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "framework/dpi/SystemFonts.h"
#include "framework/dpi/WindowDpi.h"

namespace {

// The defaults stand for no change: 100 percent leaves the height alone, and an override of 0
// means there is none, so fontPercent and textScale count.
lorva::UiMetrics Metrics(UINT dpi, int basePointSize, double textScale, int fontPercent = 100, int percentOverride = 0)
{
    lorva::UiMetrics metrics;
    metrics.dpi = dpi;
    metrics.basePointSize = basePointSize;
    metrics.textScale = textScale;
    metrics.fontPercent = fontPercent;
    metrics.percentOverride = percentOverride;
    return metrics;
}

// GetObjectW returns the number of bytes it copied and 0 for a handle that is no longer a GDI
// object, so the size comparison doubles as a liveness test. GDI may reuse a handle value, so a
// true result proves a live font, not that it is still the same one.
bool FontAlive(HFONT font)
{
    LOGFONTW logFont{};
    return font && GetObjectW(font, sizeof(logFont), &logFont) == sizeof(logFont);
}

// The structure starts zeroed, so a dead handle gives 0, which no expected height equals. Negative
// values are character heights in pixels.
LONG HeightOf(HFONT font)
{
    LOGFONTW logFont{};
    GetObjectW(font, sizeof(logFont), &logFont);
    return logFont.lfHeight;
}

// With a point size set, baseHeight plays no part: 14 points at 96 dpi give 96 / 72 * 14 = 18.67,
// so -19 although the base is -12. The override replaces both percentage and text scale: 12 * 150
// / 100 = 18, with the scale of 3.0 ignored. One point at 1 dpi would round to 0 and is lifted to
// 1 pixel.
TEST(UiFontHeights, UiFontFromPointSizeOrFromTheMessageFont)
{
    struct Case {
        lorva::UiMetrics metrics;
        LONG baseHeight;
        LONG height;
    } const cases[] = {
        // basePointSize set: -floor(dpi / 72 * points * percent / 100 * scale + 0.5).
        {Metrics(144, 9, 1.5), -18, -27},
        {Metrics(96, 9, 1.25), -12, -15},
        {Metrics(96, 14, 1.0), -12, -19},     // 18.67
        {Metrics(192, 14, 1.0), -24, -37},    // 37.33
        {Metrics(96, 9, 2.0, 150), -12, -36}, // fontPercent applies
        {Metrics(96, 9, 3.0, 100, 150), -12, -18}, // the override replaces the factor
        {Metrics(1, 1, 1.0), -1, -1},         // never below 1 pixel
        // basePointSize 0: the message font's own height, times fontPercent.
        {Metrics(96, 0, 1.0), -12, -12},
        {Metrics(144, 0, 1.0), -18, -18},
        {Metrics(96, 0, 1.0, 150), -12, -18},
        {Metrics(96, 0, 1.0, 125), -13, -16}, // -16.25 + 0.5 floors to -16
        {Metrics(96, 0, 1.0, 150), -13, -19}, // -19.5 + 0.5 = -19
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ComputeUiFontHeight(c.metrics, c.baseHeight), c.height)
            << "dpi " << c.metrics.dpi << " points " << c.metrics.basePointSize << " scale " << c.metrics.textScale;
    }
}

// The title is 16 points whatever the base point size: 96 / 72 * 16 = 21.33, and 32 at 144 dpi.
// The text scale applies, so 21.33 * 1.5 is 32 again, and an override of 50 takes the place of the
// scale of 3.0.
TEST(UiFontHeights, TitleAndSymbolFonts)
{
    struct Case {
        lorva::UiMetrics metrics;
        LONG title;
    } const cases[] = {
        {Metrics(96, 0, 1.0), -21},       // 21.33
        {Metrics(144, 0, 1.0), -32},
        {Metrics(192, 0, 1.0), -43},      // 42.67
        {Metrics(96, 9, 1.5), -32},
        {Metrics(96, 0, 1.0, 200), -21},  // fontPercent does not apply
        {Metrics(96, 9, 3.0, 100, 50), -11}, // 10.67 with the override
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ComputeTitleFontHeight(c.metrics), c.title) << c.metrics.dpi << " " << c.metrics.textScale;
    }
    // The symbol font is three halves of the given height, with the sign kept. -15 * 3 / 2 is -45
    // / 2, which C++ truncates toward zero to -22, and 13 gives 39 / 2 = 19.
    EXPECT_EQ(lorva::ComputeSymbolFontHeight(-12), -18);
    EXPECT_EQ(lorva::ComputeSymbolFontHeight(-15), -22);  // integer arithmetic truncates
    EXPECT_EQ(lorva::ComputeSymbolFontHeight(13), 19);
}

TEST(SystemFonts, KindsOutsideTheRangeGiveNothing)
{
    for (int kind : {0, 6, -1}) {
        // A non-null start value shows that the function itself writes null for a bad kind instead
        // of leaving the caller's variable alone.
        HFONT font = reinterpret_cast<HFONT>(1);
        const LOGFONTW logFont = lorva::GetSystemUiLogFont(kind, 96, &font);
        EXPECT_EQ(font, nullptr);
        EXPECT_EQ(logFont.lfHeight, 0);
        EXPECT_EQ(logFont.lfFaceName[0], L'\0');
    }
}

TEST(SystemFonts, MessageFontFollowsTheDpi)
{
    HFONT font = nullptr;
    // A font returned through the pointer belongs to the caller, who deletes it below. The next
    // call leaves the pointer out and takes only the description.
    const LOGFONTW at96 = lorva::GetSystemUiLogFont(lorva::kMessageFont, 96, &font);
    const LOGFONTW at192 = lorva::GetSystemUiLogFont(lorva::kMessageFont, 192);
    // A height of 0 at both DPIs would satisfy the doubling check at the end, so it is ruled out
    // first.
    ASSERT_NE(at96.lfHeight, 0);
    EXPECT_NE(at96.lfFaceName[0], L'\0');
    EXPECT_TRUE(FontAlive(font));
    DeleteObject(font);
    // Twice the DPI, twice the height (within MulDiv's rounding).
    EXPECT_NEAR(at192.lfHeight, at96.lfHeight * 2, 1);
}

TEST(SystemFonts, ScalingToAnotherDpi)
{
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWidth = 0;
    // The target DPI comes before the source DPI: -12 * 144 / 96 = -18. The later steps work on
    // the same structure, so each expected value builds on the one before.
    lorva::ScaleLogFontToDpi(&font, 144, 96);
    EXPECT_EQ(font.lfHeight, -18);
    EXPECT_EQ(font.lfWidth, 0);  // a zero width stays zero
    font.lfWidth = 5;
    // From 144 to 192 dpi, -18 becomes -24 and the width 5 becomes 5 * 192 / 144 = 6.67.
    lorva::ScaleLogFontToDpi(&font, 192, 144);
    EXPECT_EQ(font.lfHeight, -24);
    EXPECT_EQ(font.lfWidth, 7);  // MulDiv rounds 6.67
    lorva::ScaleLogFontToDpi(&font, 0, 96);  // no DPI: unchanged
    lorva::ScaleLogFontToDpi(&font, 96, 0);
    EXPECT_EQ(font.lfHeight, -24);
}

// A fresh cache for each test, at the unscaled factor.
class UiFontCacheTest : public ::testing::Test {
protected:
    // The scale outlives a single test, and a value left by another one would change the heights
    // the cache builds.
    void SetUp() override { lorva::SetUiTextScale(1.0); }
    // GoogleTest runs this even after a failed ASSERT has left the test body early, so a raised
    // scale does not leak into later tests.
    void TearDown() override { lorva::SetUiTextScale(1.0); }

    // GoogleTest creates a new fixture object for each test, so the cache starts without entries.
    lorva::UiFontCache cache;
};

TEST_F(UiFontCacheTest, BuildsEveryFontOfAnEntry)
{
    cache.Ensure(nullptr, 96);
    const lorva::UiFontSet& main = cache.MainSet(96);
    // An assertion, because the lines below read the handles and sizes of this set and mean
    // nothing if one of its fonts is missing.
    ASSERT_TRUE(main.Complete());
    EXPECT_TRUE(cache.LargeSet(96).Complete());
    EXPECT_TRUE(FontAlive(cache.SymbolFont(96)));
    EXPECT_TRUE(FontAlive(cache.TitleFont(96)));
    EXPECT_GT(main.uiLineHeight, 0);
    EXPECT_GT(main.monoLineHeight, 0);
    EXPECT_EQ(main.uiLogFont.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_EQ(main.uiLogFont.lfWidth, 0);
    // Unscaled text: the message font's own height.
    EXPECT_EQ(main.uiLogFont.lfHeight, main.baseLogFont.lfHeight);
    EXPECT_EQ(HeightOf(cache.LargeSet(96).uiFont), -19);  // 14 pt at 96 dpi
    EXPECT_EQ(HeightOf(cache.TitleFont(96)), -21);
    // Derived from the main font's height as the cache reports it, since that height depends on
    // the system's message font: -12 would give -18.
    EXPECT_EQ(HeightOf(cache.SymbolFont(96)), main.uiLogFont.lfHeight * 3 / 2);

    LOGFONTW mono{};
    // Reading the description back from the handle checks the font that was really created, not
    // just what the cache noted about it.
    GetObjectW(main.monoFont, sizeof(mono), &mono);
    EXPECT_STREQ(mono.lfFaceName, L"Consolas");
    EXPECT_EQ(mono.lfPitchAndFamily, FIXED_PITCH | FF_MODERN);
    EXPECT_EQ(mono.lfHeight, main.uiLogFont.lfHeight);
}

TEST_F(UiFontCacheTest, AskingTwiceAtOneDpiBuildsOnce)
{
    cache.Ensure(nullptr, 96);
    const HFONT first = cache.MainSet(96).uiFont;
    // The count is compared with itself later, not with a fixed number, so the test does not
    // depend on how many builds the first Ensure counts.
    const unsigned builds = cache.BuildCount();
    cache.Ensure(nullptr, 96);
    EXPECT_EQ(cache.BuildCount(), builds);
    EXPECT_EQ(cache.MainSet(96).uiFont, first);
}

TEST_F(UiFontCacheTest, AnotherDpiGetsItsOwnEntryAndLeavesTheFirstFontsAlive)
{
    cache.Ensure(nullptr, 96);
    const HFONT font96 = cache.MainSet(96).uiFont;
    const HFONT title96 = cache.TitleFont(96);
    // This reference is still read after the next Ensure, so adding an entry for another DPI must
    // not move the existing ones.
    const lorva::UiMetrics& metrics96 = cache.Metrics(96);

    cache.Ensure(nullptr, 192);
    const HFONT font192 = cache.MainSet(192).uiFont;
    EXPECT_NE(font192, font96);
    EXPECT_TRUE(FontAlive(font96));   // the 96-dpi window's font was not deleted
    EXPECT_TRUE(FontAlive(title96));
    EXPECT_EQ(cache.MainSet(96).uiFont, font96);
    EXPECT_EQ(metrics96.dpi, 96u);     // the reference handed out still describes 96 dpi
    EXPECT_EQ(cache.Metrics(192).dpi, 192u);
    // Both heights are rounded to whole pixels on their own, so doubling may be one pixel off.
    EXPECT_NEAR(HeightOf(font192), HeightOf(font96) * 2, 1);
    EXPECT_EQ(HeightOf(cache.TitleFont(192)), -43);

    // Going back to the first DPI rebuilds nothing.
    const unsigned builds = cache.BuildCount();
    cache.Ensure(nullptr, 96);
    cache.Ensure(nullptr, 192);
    EXPECT_EQ(cache.BuildCount(), builds);
}

TEST_F(UiFontCacheTest, ATextScaleChangeRebuildsAndHandsTheOldFontsToTheReceivers)
{
    cache.Ensure(nullptr, 144);
    // The handles are noted before the scale changes, because after the next Ensure the cache
    // returns the new ones.
    const HFONT oldMain = cache.MainSet(144).uiFont;
    const HFONT oldLarge = cache.LargeSet(144).uiFont;
    const HFONT oldTitle = cache.TitleFont(144);
    const HFONT oldSymbol = cache.SymbolFont(144);

    lorva::SetUiTextScale(1.5);
    lorva::UiFontSet receivedMain, receivedLarge;
    HFONT receivedSymbol = nullptr, receivedTitle = nullptr;
    // The order is main set, large set, symbol font, title font. The pointers refer to locals that
    // must outlive the Ensure call.
    const lorva::UiFontReceivers receivers{&receivedMain, &receivedLarge, &receivedSymbol, &receivedTitle};
    cache.Ensure(nullptr, 144, &receivers);

    const lorva::UiMetrics& metrics = cache.Metrics(144);
    EXPECT_DOUBLE_EQ(metrics.textScale, 1.5);
    // A zero would mean unscaled text, and the expected height below would then come out as 0.
    ASSERT_NE(metrics.basePointSize, 0);
    // 2.0 is 144 / 72. With a base of 9 points this is 27 + 0.5, cut to 27 and negated to -27.
    const LONG expected = -static_cast<LONG>(2.0 * metrics.basePointSize * 1.5 + 0.5);
    EXPECT_EQ(cache.MainSet(144).uiLogFont.lfHeight, expected);
    EXPECT_EQ(HeightOf(cache.MainSet(144).uiFont), expected);
    EXPECT_EQ(HeightOf(cache.LargeSet(144).uiFont), -42);  // 2 * 14 * 1.5
    EXPECT_EQ(HeightOf(cache.TitleFont(144)), -48);         // 2 * 16 * 1.5

    // The replaced fonts went to the receivers, alive, for the caller to delete.
    EXPECT_EQ(receivedMain.uiFont, oldMain);
    EXPECT_EQ(receivedLarge.uiFont, oldLarge);
    EXPECT_EQ(receivedTitle, oldTitle);
    EXPECT_EQ(receivedSymbol, oldSymbol);
    EXPECT_TRUE(FontAlive(receivedMain.uiFont));
    EXPECT_TRUE(FontAlive(receivedMain.monoFont));
    lorva::DeleteUiFontSet(&receivedMain);
    lorva::DeleteUiFontSet(&receivedLarge);
    DeleteObject(receivedSymbol);
    DeleteObject(receivedTitle);
}

TEST_F(UiFontCacheTest, ARebuildWithTheSameFontsKeepsTheHandles)
{
    cache.Ensure(nullptr, 96);
    const HFONT main = cache.MainSet(96).uiFont;
    const HFONT large = cache.LargeSet(96).uiFont;
    const HFONT symbol = cache.SymbolFont(96);
    const HFONT title = cache.TitleFont(96);
    const unsigned builds = cache.BuildCount();

    // The metrics stay the same, so without this call Ensure would find a valid entry and build
    // nothing.
    cache.Invalidate();
    lorva::UiFontSet receivedMain, receivedLarge;
    HFONT receivedSymbol = nullptr, receivedTitle = nullptr;
    const lorva::UiFontReceivers receivers{&receivedMain, &receivedLarge, &receivedSymbol, &receivedTitle};
    cache.Ensure(nullptr, 96, &receivers);

    EXPECT_GT(cache.BuildCount(), builds);  // it did rebuild...
    EXPECT_EQ(cache.MainSet(96).uiFont, main);  // ...and kept what had not changed
    EXPECT_EQ(cache.LargeSet(96).uiFont, large);
    EXPECT_EQ(cache.SymbolFont(96), symbol);
    EXPECT_EQ(cache.TitleFont(96), title);
    // Empty receivers tell the caller that nothing was replaced. A handle reported here while the
    // cache still uses it would be deleted under the windows that show it.
    EXPECT_EQ(receivedMain.uiFont, nullptr);
    EXPECT_EQ(receivedLarge.uiFont, nullptr);
    EXPECT_EQ(receivedSymbol, nullptr);
    EXPECT_EQ(receivedTitle, nullptr);
}

TEST(UiFonts, ProcessWideAccessorsAndApplyingToChildren)
{
    lorva::SetUiTextScale(1.0);
    HWND parent = CreateWindowExW(0, L"STATIC", L"parent", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent, nullptr);
    HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD, 0, 0, 50, 20, parent, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    // A control two levels down shows that ApplyUiFont reaches all descendants in this tree, not
    // just direct children.
    HWND grandchild = CreateWindowExW(0, L"BUTTON", L"grandchild", WS_CHILD, 0, 0, 40, 10, child, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(grandchild, nullptr);

    const HFONT font = lorva::GetUiFont(parent);
    ASSERT_TRUE(FontAlive(font));
    EXPECT_EQ(lorva::GetUiFonts(parent).uiFont, font);
    EXPECT_EQ(lorva::GetUiMetrics(parent).dpi, lorva::GetWindowDpi(parent));
    EXPECT_TRUE(FontAlive(lorva::GetLargeUiFont(parent)));
    EXPECT_NE(lorva::GetLargeUiFont(parent), font);
    EXPECT_TRUE(FontAlive(lorva::GetTitleFont(parent)));
    EXPECT_TRUE(FontAlive(lorva::GetSymbolFont(parent)));

    lorva::ApplyUiFont(parent);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)), font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(grandchild, WM_GETFONT, 0, 0)), font);

    // A text-scale change: the refreshed font reaches the windows, the old one is gone.
    lorva::SetUiTextScale(2.0);
    // No receivers are passed here, so the refresh itself has to hand out the new font and then
    // delete the old one, as the checks below expect.
    lorva::RefreshUiFonts(parent);
    const HFONT scaled = lorva::GetUiFont(parent);
    EXPECT_NE(scaled, font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(grandchild, WM_GETFONT, 0, 0)), scaled);
    EXPECT_FALSE(FontAlive(font));
    lorva::SetUiTextScale(1.0);
    // Brings the process-wide fonts back to the unscaled factor while the parent window still
    // exists.
    lorva::RefreshUiFonts(parent);
    // Destroying the parent also destroys the child and the grandchild.
    DestroyWindow(parent);
}

TEST(UiFonts, InheritedCaptionColor)
{
    COLORREF color = 0;
    // The flag decides, not the colour: a real colour given with false still leaves the getter
    // returning false.
    lorva::SetInheritedCaptionColor(false, RGB(1, 2, 3));
    EXPECT_FALSE(lorva::GetInheritedCaptionColor(&color));
    lorva::SetInheritedCaptionColor(true, RGB(10, 20, 30));
    EXPECT_TRUE(lorva::GetInheritedCaptionColor(&color));
    EXPECT_EQ(color, RGB(10, 20, 30));
    // The colour is process-wide, so it is cleared again for whatever runs after this test.
    lorva::SetInheritedCaptionColor(false, 0);
}

} // namespace
