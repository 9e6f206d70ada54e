// The Direct2D window target on a plain window of this process: the picture is uploaded once per
// generation, and a picture it cannot take is left to GDI.
#include "viewer/render/D2DRenderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorva {
namespace {

class WindowTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        pixels_.assign(16 * 8, 0xFF336699u);
        scene_.image.bits = reinterpret_cast<const std::uint8_t*>(pixels_.data());
        scene_.image.width = 16;
        scene_.image.height = 8;
        scene_.image.generation = 1;
        scene_.destination = RECT{0, 0, 16, 8};
    }
    void TearDown() override
    {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }

    HWND window_ = nullptr;
    std::vector<std::uint32_t> pixels_;
    RenderScene scene_;
};

TEST_F(WindowTarget, UploadsOncePerGeneration)
{
    D2DRenderer renderer;
    ASSERT_TRUE(renderer.RenderToWindow(window_, 64, 48, scene_));
    EXPECT_TRUE(renderer.RenderToWindow(window_, 64, 48, scene_));
    EXPECT_EQ(renderer.UploadCount(), 1u);
    scene_.image.generation = 2;  // an edit of the same size: copied into the same bitmap
    EXPECT_TRUE(renderer.RenderToWindow(window_, 64, 48, scene_));
    EXPECT_EQ(renderer.UploadCount(), 2u);
    EXPECT_TRUE(renderer.RenderToWindow(window_, 32, 24, scene_));  // a resized target keeps the bitmap
    EXPECT_EQ(renderer.UploadCount(), 2u);
    scene_.showCheckerboard = true;
    EXPECT_TRUE(renderer.RenderToWindow(window_, 32, 24, scene_));
}

TEST_F(WindowTarget, APictureWithoutBitsIsLeftToGdiAndAnEmptyWindowIsDrawn)
{
    D2DRenderer renderer;
    scene_.image.bits = nullptr;
    EXPECT_FALSE(renderer.RenderToWindow(window_, 64, 48, scene_));
    scene_.image = DisplayPixels{};
    EXPECT_TRUE(renderer.RenderToWindow(window_, 64, 48, scene_));
    EXPECT_FALSE(renderer.RenderToWindow(window_, 0, 48, scene_));
}

}  // namespace
}  // namespace lorva
