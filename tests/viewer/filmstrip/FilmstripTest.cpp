// The filmstrip band painted from a thumbnail cache seeded with flat-colour pictures: cells blitted
// from the cache, placeholders inset by 2 for the others, the current item framed around its picture,
// and the missing thumbnails asked for nearest the current item first.
#include "viewer/filmstrip/Filmstrip.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "framework/platform/GdiHolders.h"
#include "imaging/FolderFileList.h"
#include "imaging/ThumbCache.h"
#include "viewer/render/GdiRenderer.h"
#include "viewer/support/ReadbackCanvas.h"

namespace lorva {
namespace {

using test::ReadbackCanvas;
using test::RgbOf;

constexpr COLORREF kBand = 0x303030;
constexpr COLORREF kPlaceholder = 0x2D2D2D;

class FilmstripTest : public ::testing::Test {
protected:
    FilmstripTest()
        : thumbs_(64, Hooks()), pen_(CreatePen(PS_SOLID, 2, kSelectionPenColour)), brush_(CreateSolidBrush(kBand))
    {
        for (int i = 0; i < 10; ++i) {
            list_.paths.push_back(L"C:\\pictures\\" + std::to_wstring(i) + L".png");
        }
    }

    ThumbCache::Hooks Hooks()
    {
        ThumbCache::Hooks hooks;
        hooks.renderFile = [this](const std::wstring& key, IWICImagingFactory*, int32_t, COLORREF) {
            std::lock_guard<std::mutex> lock(mutex_);
            asked_.push_back(key);
            return ThumbImage{};
        };
        hooks.driveProbe = [](wchar_t) { return false; };
        return hooks;
    }

    // A thumbnail of a flat picture of width × height for item `index`.
    void Seed(size_t index, int32_t width, int32_t height, uint32_t bgr)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF000000u | bgr);
        ASSERT_TRUE(thumbs_.AddThumbFromPixels(list_.paths[index], reinterpret_cast<const uint8_t*>(pixels.data()),
                                               width, height, false));
    }

    FilmstripPaint Paint(const RECT& client)
    {
        FilmstripPaint paint;
        paint.client = client;
        paint.band = FilmstripBandRect(client, 104, 1);
        paint.sizes = ThumbMetrics{80, 104};
        paint.gap = 6;
        paint.bandBrush = brush_.Get();
        paint.bandColour = kBand;
        paint.selectionPen = pen_.Get();
        paint.placeholder = kPlaceholder;
        paint.numberColour = 0xA6A6A6;
        return paint;
    }

    std::vector<std::wstring> Asked()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

    FolderFileList list_;
    ThumbCache thumbs_;
    Filmstrip strip_{list_, thumbs_};
    GdiObject<HPEN> pen_;
    GdiObject<HBRUSH> brush_;
    std::mutex mutex_;
    std::vector<std::wstring> asked_;
};

TEST_F(FilmstripTest, CellsPlaceholdersFrameAndRequest)
{
    const RECT client{0, 0, 1100, 736};
    list_.current = 1;
    thumbs_.SetThumbSize(80, kBand);
    Seed(0, 40, 40, 0x0000FF);   // blue, square
    Seed(1, 80, 40, 0x00FF00);   // green, wide: 80 × 40 inside its square
    Seed(2, 20, 40, 0xFF0000);   // red, tall
    ReadbackCanvas canvas(1100, 736, 0x000000);
    strip_.Paint(canvas.Dc(), Paint(client));

    const std::vector<FilmstripCell>& cells = strip_.Cells();
    ASSERT_EQ(cells.size(), 10u);  // 10 × 86 fits: centred
    EXPECT_EQ(cells[0].rect.left, (1100 - 860) / 2);
    const RECT& blue = cells[0].rect;
    EXPECT_EQ(canvas.Pixel(blue.left + 40, blue.top + 40), 0x0000FFu);
    EXPECT_EQ(canvas.Pixel(blue.left - 3, blue.top + 40), RgbOf(kBand));  // the gap
    EXPECT_EQ(canvas.Pixel(cells[2].rect.left + 40, cells[2].rect.top + 40), 0xFF0000u);
    EXPECT_EQ(canvas.Pixel(cells[2].rect.left + 10, cells[2].rect.top + 40), RgbOf(kBand));  // letterbox
    EXPECT_EQ(canvas.Pixel(0, 640), RgbOf(kBand));
    EXPECT_EQ(canvas.Pixel(0, 631), 0x000000u);  // above the band

    // The current item's frame hugs its 80 × 40 picture (rows 20..59 of the cell).
    const RECT& green = cells[1].rect;
    const uint32_t pen = RgbOf(kSelectionPenColour);
    EXPECT_EQ(canvas.Pixel(green.left + 40, green.top + 40), 0x00FF00u);
    EXPECT_EQ(canvas.Pixel(green.left + 40, green.top + 19), pen);
    EXPECT_EQ(canvas.Pixel(green.left + 40, green.top + 60), pen);
    EXPECT_EQ(canvas.Pixel(green.left + 40, green.top + 10), RgbOf(kBand));

    // A cell without its thumbnail: the placeholder inset by 2.
    const RECT& missing = cells[5].rect;
    EXPECT_EQ(canvas.Pixel(missing.left + 2, missing.top + 2), RgbOf(kPlaceholder));
    EXPECT_EQ(canvas.Pixel(missing.left + 1, missing.top + 40), RgbOf(kBand));
    EXPECT_EQ(canvas.Pixel(missing.right - 3, missing.bottom - 3), RgbOf(kPlaceholder));
    EXPECT_EQ(canvas.Pixel(missing.right - 2, missing.bottom - 3), RgbOf(kBand));

    // The missing ones, nearest the current item first, the seeded ones left out.
    ASSERT_TRUE([&] {
        for (int i = 0; i < 500 && Asked().size() < 7; ++i) {
            Sleep(10);
        }
        return Asked().size() == 7;
    }());
    const std::vector<std::wstring> expected = {list_.paths[3], list_.paths[4], list_.paths[5], list_.paths[6],
                                                list_.paths[7], list_.paths[8], list_.paths[9]};
    EXPECT_EQ(Asked(), expected);
}

// The frame around a current item without its thumbnail yet hugs the placeholder; the strip starts 8
// pixels from the left when the list does not fit.
TEST_F(FilmstripTest, CurrentPlaceholderIsFramedAndLongListsStartAtTheLeft)
{
    const RECT client{0, 0, 500, 400};
    list_.current = 9;
    ReadbackCanvas canvas(500, 400, 0x000000);
    strip_.Paint(canvas.Dc(), Paint(client));
    const std::vector<FilmstripCell>& cells = strip_.Cells();
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells.front().rect.left, 8);
    EXPECT_EQ(cells.back().index, 9u);
    const RECT& current = cells.back().rect;
    EXPECT_EQ(canvas.Pixel(current.left + 40, current.top + 1), RgbOf(kSelectionPenColour));
    EXPECT_EQ(canvas.Pixel(current.left + 40, current.top + 3), RgbOf(kPlaceholder));
    EXPECT_EQ(strip_.HitTest(POINT{current.left + 5, current.top + 5}), 9);
    EXPECT_EQ(strip_.HitTest(POINT{current.left - 2, current.top + 5}), -1);
}

}  // namespace
}  // namespace lorva
