// The Number tool's cursor: its badge texts, one build per slot kept until the DPI changes or the cache
// is emptied, and what a built cursor holds (size, hotspot, a transparent mask-free colour bitmap).
#include <gtest/gtest.h>

#include <vector>

#include "screentools/annotation/NumberCursor.h"

using namespace annotation;

TEST(NumberCursorTest, BadgeTexts)
{
    // Labels are looked up by zero-based slot, so slot 0 reads 1 and slot 8 reads 9.
    EXPECT_STREQ(NumberCursorLabel(0), L"1");
    EXPECT_STREQ(NumberCursorLabel(8), L"9");
    // The tenth and last slot serves every number from 10 up, which is why the cache test below
    // gets one cursor for both 10 and 57.
    EXPECT_STREQ(NumberCursorLabel(9), L"+1");
}

TEST(NumberCursorTest, OneBuildPerSlotUntilTheDpiChangesOrTheCacheEmpties)
{
    NumberCursorCache cache;
    // The system's shared arrow serves only as a comparison: a handle different from it shows that
    // the cache returned a cursor of its own.
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR one = cache.Get(1, 96);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, arrow);
    EXPECT_TRUE(cache.Holds(0));
    EXPECT_EQ(cache.Get(1, 96), one);
    EXPECT_EQ(cache.Get(0, 96), one);  // numbers below 1 share the first slot
    HCURSOR ten = cache.Get(10, 96);
    EXPECT_NE(ten, one);
    EXPECT_EQ(cache.Get(57, 96), ten);
    EXPECT_TRUE(cache.Holds(9));
    EXPECT_FALSE(cache.Holds(1));
    EXPECT_EQ(cache.Dpi(), 96u);

    // One request at another DPI is enough to drop the whole old set: slot 1 is filled for 144,
    // while slots 0 and 9, built for 96, are empty again.
    cache.Get(2, 144);
    EXPECT_EQ(cache.Dpi(), 144u);
    EXPECT_TRUE(cache.Holds(1));
    EXPECT_FALSE(cache.Holds(0));
    EXPECT_FALSE(cache.Holds(9));

    cache.Get(3, 2000);  // clamped to 768
    EXPECT_EQ(cache.Dpi(), 768u);
    cache.Clear();
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_FALSE(cache.Holds(slot));
    }
}

TEST(NumberCursorTest, ACursorIsTheArrowWithABadgeBesideIt)
{
    for (const SIZE size : {SIZE{32, 32}, SIZE{48, 48}}) {
        // The arrow size is passed in rather than read from the system, so the expected bitmap
        // sizes hold on any machine: 32 x 32 gives 48 x 40, and 48 x 48 gives 64 x 56.
        HCURSOR cursor = BuildNumberCursor(0, 96, size);
        ASSERT_NE(cursor, nullptr);
        ICONINFO info = {};
        // GetIconInfo hands out new copies of the bitmaps, which the caller owns. They are deleted
        // at the end of each round.
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        ICONINFO arrow = {};
        GetIconInfo(LoadCursorW(nullptr, IDC_ARROW), &arrow);
        BITMAP color = {};
        ASSERT_NE(info.hbmColor, nullptr);
        GetObjectW(info.hbmColor, sizeof(color), &color);
        EXPECT_EQ(color.bmWidth, size.cx + 16);
        EXPECT_EQ(color.bmHeight, size.cy + 8);
        EXPECT_EQ(color.bmBitsPixel, 32);
        // Its pixels: transparent below the arrow and left of the badge, the badge's dark fill inside it.
        std::vector<uint8_t> pixels(static_cast<size_t>(color.bmWidth) * color.bmHeight * 4);
        BITMAPINFO request = {};
        request.bmiHeader.biSize = sizeof(request.bmiHeader);
        request.bmiHeader.biWidth = color.bmWidth;
        // A negative height asks for rows from the top down, so that row 0 is the top one and the
        // lookup below needs no flipping.
        request.bmiHeader.biHeight = -color.bmHeight;
        request.bmiHeader.biPlanes = 1;
        request.bmiHeader.biBitCount = 32;
        request.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        ASSERT_EQ(GetDIBits(screen, info.hbmColor, 0, color.bmHeight, pixels.data(), &request, DIB_RGB_COLORS),
                  color.bmHeight);
        ReleaseDC(nullptr, screen);
        const auto at = [&](int x, int y) { return &pixels[(static_cast<size_t>(y) * color.bmWidth + x) * 4]; };
        EXPECT_EQ(at(0, color.bmHeight - 1)[3], 0);
        // The sample point moves with the arrow: (23, 26) for size 32 and (34, 34) for size 48.
        const uint8_t* fill = at(2 * size.cx / 3 + 2, size.cy / 2 + 10);
        EXPECT_EQ(fill[3], 255);
        EXPECT_NEAR(fill[0], 38, 2);
        EXPECT_NEAR(fill[1], 34, 2);
        EXPECT_NEAR(fill[2], 32, 2);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        // A monochrome cursor has no colour bitmap, as its mask holds both planes, so this handle
        // may be null.
        if (arrow.hbmColor != nullptr) {
            DeleteObject(arrow.hbmColor);
        }
        DeleteObject(arrow.hbmMask);
        DestroyCursor(cursor);
    }
}
