// Crop mode's state object: entering and leaving, the presets, a drag from press to release with the
// capture it takes, and that ending or committing the mode gives a drag's capture back.
#include "viewer/crop/CropMode.h"

#include <gtest/gtest.h>

namespace {

using namespace lorva;

// A plain hidden window of this thread, for the capture.
class CaptureWindow {
public:
    CaptureWindow()
    {
        window_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    ~CaptureWindow()
    {
        if (window_ != nullptr) {
            DestroyWindow(window_);
        }
    }
    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

bool Equal(const RECT& a, const RECT& b)
{
    return EqualRect(&a, &b) != FALSE;
}

TEST(CropMode, EnteringStartsFreeWithTheInsetRectangle)
{
    CropMode crop;
    EXPECT_FALSE(crop.Active());
    crop.SetAspect(kCropAspect16x9, 1000, 800);
    crop.SetHoveredButton(3);
    crop.Enter(1000, 800);
    EXPECT_TRUE(crop.Active());
    EXPECT_TRUE(Equal(crop.State().rect, RECT{100, 80, 900, 720}));
    EXPECT_EQ(crop.State().aspect, kCropAspectFree);
    EXPECT_EQ(crop.State().hoverButton, -1);
    EXPECT_FALSE(crop.Dragging());

    crop.SetAspect(kCropAspectSquare, 1000, 800);
    EXPECT_EQ(crop.State().aspect, kCropAspectSquare);
    EXPECT_TRUE(Equal(crop.State().rect, RECT{180, 80, 820, 720}));
    // Without a picture the mode is stored and the rectangle kept.
    crop.SetAspect(kCropAspect4x3, 0, 0);
    EXPECT_EQ(crop.State().aspect, kCropAspect4x3);
    EXPECT_TRUE(Equal(crop.State().rect, RECT{180, 80, 820, 720}));
    // Back to free keeps the shape.
    crop.SetAspect(kCropAspectFree, 1000, 800);
    EXPECT_TRUE(Equal(crop.State().rect, RECT{180, 80, 820, 720}));

    crop.End();
    EXPECT_FALSE(crop.Active());
}

TEST(CropMode, ADragHoldsTheCaptureFromPressToRelease)
{
    CaptureWindow window;
    ASSERT_NE(window.Handle(), nullptr);
    CropMode crop;
    crop.Enter(1000, 800);
    crop.BeginDrag(window.Handle(), kCropHandleNone, POINT{0, 0});  // a press beside the handles
    EXPECT_FALSE(crop.Dragging());
    EXPECT_EQ(GetCapture(), nullptr);

    crop.BeginDrag(window.Handle(), kCropHandleBottomRight, POINT{450, 360});
    EXPECT_TRUE(crop.Dragging());
    EXPECT_EQ(GetCapture(), window.Handle());
    crop.DragTo(POINT{470, 370}, 0.5, 1000, 800);
    EXPECT_TRUE(Equal(crop.State().rect, RECT{100, 80, 940, 740}));
    crop.DragTo(POINT{430, 350}, 0.5, 1000, 800);  // always measured from the press
    EXPECT_TRUE(Equal(crop.State().rect, RECT{100, 80, 860, 700}));
    EXPECT_TRUE(crop.EndDrag());
    EXPECT_FALSE(crop.Dragging());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(crop.EndDrag());
    crop.DragTo(POINT{0, 0}, 1.0, 1000, 800);  // no drag: nothing moves
    EXPECT_TRUE(Equal(crop.State().rect, RECT{100, 80, 860, 700}));
}

TEST(CropMode, EndingOrCommittingReleasesADragsCapture)
{
    CaptureWindow window;
    ASSERT_NE(window.Handle(), nullptr);
    CropMode crop;
    crop.Enter(1000, 800);
    crop.BeginDrag(window.Handle(), kCropHandleMove, POINT{500, 400});
    ASSERT_EQ(GetCapture(), window.Handle());
    crop.End();
    EXPECT_FALSE(crop.Active());
    EXPECT_FALSE(crop.Dragging());
    EXPECT_EQ(GetCapture(), nullptr);

    crop.Enter(1000, 800);
    crop.BeginDrag(window.Handle(), kCropHandleMove, POINT{500, 400});
    crop.DragTo(POINT{900, 900}, 1.0, 1000, 800);
    const RECT cut = crop.TakeCommitRect(1000, 800);
    EXPECT_TRUE(Equal(cut, RECT{200, 160, 1000, 800}));
    EXPECT_FALSE(crop.Active());
    EXPECT_EQ(GetCapture(), nullptr);

    // A capture the mode did not take stays where it is.
    crop.Enter(1000, 800);
    SetCapture(window.Handle());
    crop.End();
    EXPECT_EQ(GetCapture(), window.Handle());
    ReleaseCapture();
}

TEST(CropMode, TheCommitCutsInsideThePicture)
{
    CropMode crop;
    crop.Enter(5, 5);
    crop.SetAspect(kCropAspectSquare, 5, 5);  // 8 x 8 on a 5 x 5 picture
    EXPECT_TRUE(Equal(crop.TakeCommitRect(5, 5), RECT{0, 0, 5, 5}));
}

TEST(CropMode, ButtonsAndHover)
{
    CropMode crop;
    RECT buttons[kCropButtonCount] = {};
    for (int32_t i = 0; i < kCropButtonCount; ++i) {
        buttons[i] = RECT{100 + 40 * i, 500, 130 + 40 * i, 520};
    }
    crop.PlaceButtons(buttons);
    EXPECT_EQ(crop.ButtonAt(POINT{265, 510}), kCropButtonOk);
    EXPECT_EQ(crop.ButtonAt(POINT{90, 510}), -1);
    EXPECT_TRUE(crop.SetHoveredButton(2));
    EXPECT_FALSE(crop.SetHoveredButton(2));
    EXPECT_EQ(crop.State().hoverButton, 2);
    crop.End();
    EXPECT_EQ(crop.State().hoverButton, -1);
}

}  // namespace
