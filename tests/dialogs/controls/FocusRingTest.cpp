/*
 * Checks the focus ring in two halves: whether it paints anything at a given size, found by
 * counting changed pixels in a small bitmap, and whether the focus and the UI state flags call for
 * it.
 */
#include "dialogs/controls/FocusRing.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/DialogTestSupport.h"
#include "dialogs/controls/ControlSupport.h"

using namespace lorva;

namespace {

// Draws a ring of w × h into a 40 × 40 white bitmap and counts the pixels it changed.
int RingPixels(float w, float h)
{
    Gdiplus::Bitmap bitmap(40, 40, PixelFormat32bppARGB);
    {
        // The inner scope destroys the Graphics before GetPixel reads the bitmap, so the drawing
        // is complete and nothing else is using it.
        Gdiplus::Graphics graphics(&bitmap);
        graphics.Clear(Gdiplus::Color(255, 255, 255, 255));
        DrawFocusRing(graphics, 2, 2, w, h, 5, GetUiPalette(false));
    }
    int changed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            Gdiplus::Color c;
            bitmap.GetPixel(x, y, &c);
            changed += c.GetValue() != 0xFFFFFFFF;
        }
    return changed;
}

} // namespace

TEST(FocusRing, NothingUnderSixBySix)
{
    EXPECT_EQ(RingPixels(5.9f, 30), 0);
    // One short side is enough to suppress the ring: 30 × 5 draws nothing, while exactly 6 × 6
    // draws.
    EXPECT_EQ(RingPixels(30, 5), 0);
    EXPECT_GT(RingPixels(6, 6), 0);
    EXPECT_GT(RingPixels(30, 20), 0);
}

TEST(FocusRing, ShownOnlyWithFocusAndCues)
{
    EXPECT_TRUE(controls::ShouldDrawFocusRing(true, 0));
    // UISF_HIDEACCEL concerns the underlined access keys, so on its own it must not hide the ring.
    EXPECT_TRUE(controls::ShouldDrawFocusRing(true, UISF_HIDEACCEL));
    EXPECT_FALSE(controls::ShouldDrawFocusRing(true, UISF_HIDEFOCUS));
    EXPECT_FALSE(controls::ShouldDrawFocusRing(true, UISF_HIDEFOCUS | UISF_HIDEACCEL));
    EXPECT_FALSE(controls::ShouldDrawFocusRing(false, 0));
}
