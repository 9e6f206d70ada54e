// The toolbar's icons: drawn four times larger and reduced block by block, in the foreground over the
// button's background.
#include <gtest/gtest.h>

#include <vector>

#include "screentools/annotation/ToolbarIcons.h"

using namespace annotation;

namespace {

const uint8_t* Pixel(const std::vector<uint8_t>& icon, int width, int x, int y)
{
    return &icon[(static_cast<size_t>(y) * width + x) * 4];
}

}  // namespace

TEST(ToolbarIconsTest, ReductionIsTheRoundedBlockMean)
{
    // A 2 x 1 output from 8 x 4 samples: the first block all 10, the second 0..15 in one channel.
    std::vector<uint8_t> big(8 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &big[(static_cast<size_t>(y) * 8 + x) * 4];
            p[0] = x < 4 ? 10 : static_cast<uint8_t>(y * 4 + (x - 4));
            p[1] = 255;
            p[2] = x < 4 ? 1 : 0;
        }
    }
    uint8_t out[8];
    ReduceFourfold(big.data(), 2, 1, out);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[4], (120 + 8) / 16);
}

TEST(ToolbarIconsTest, LineRunsCornerToCornerOverTheBackground)
{
    const std::vector<uint8_t> icon =
        RenderToolbarIcon(ToolbarIcon::Line, 20, 20, RGB(255, 255, 255), RGB(0, 0, 0));
    ASSERT_EQ(icon.size(), 20u * 20 * 4);
    EXPECT_GT(Pixel(icon, 20, 10, 9)[1], 150);
    EXPECT_EQ(Pixel(icon, 20, 0, 0)[1], 0);
    EXPECT_EQ(Pixel(icon, 20, 19, 19)[1], 0);
    for (size_t i = 3; i < icon.size(); i += 4) {
        ASSERT_EQ(icon[i], 255);
    }
}

TEST(ToolbarIconsTest, MosaicSquaresMixForegroundIntoBackground)
{
    const std::vector<uint8_t> icon =
        RenderToolbarIcon(ToolbarIcon::Mosaic, 20, 20, RGB(255, 255, 255), RGB(0, 0, 0));
    // Row by row the weights 150, 225, 185 / 235, 180, 255 / 205, 255, 130 out of 255.
    EXPECT_EQ(Pixel(icon, 20, 3, 3)[0], 150);
    EXPECT_EQ(Pixel(icon, 20, 9, 3)[0], 225);
    EXPECT_EQ(Pixel(icon, 20, 9, 9)[0], 180);
    EXPECT_EQ(Pixel(icon, 20, 15, 15)[0], 130);
    EXPECT_EQ(Pixel(icon, 20, 6, 6)[0], 0);  // the gaps between the squares
}

TEST(ToolbarIconsTest, DotsAndTheTextIcon)
{
    const std::vector<uint8_t> dot = RenderToolbarIcon(ToolbarIcon::Dot, 13, 13, RGB(255, 60, 60), RGB(40, 40, 40));
    EXPECT_EQ(Pixel(dot, 13, 6, 6)[2], 255);
    EXPECT_EQ(Pixel(dot, 13, 6, 6)[1], 60);
    EXPECT_EQ(Pixel(dot, 13, 0, 0)[2], 40);
    const std::vector<uint8_t> text =
        RenderToolbarIcon(ToolbarIcon::Text, 16, 16, RGB(230, 230, 230), RGB(40, 40, 40));
    EXPECT_EQ(Pixel(text, 16, 4, 1)[0], 230);   // the bar
    EXPECT_EQ(Pixel(text, 16, 7, 10)[0], 230);  // the stem
    EXPECT_EQ(Pixel(text, 16, 3, 10)[0], 40);
    EXPECT_TRUE(RenderToolbarIcon(ToolbarIcon::Arrow, 0, 20, 0, 0).empty());
}
