/*
 * Builds mouse cursors that show the arrow with a numbered badge, and keeps them per slot for
 * reuse. NumberCursorCache::Get clamps the DPI, asks CursorSizeForDpi for the arrow's size,
 * empties the cache if either differs from the stored pair, then builds the wanted slot on first
 * use. BuildNumberCursor has DrawFourfold paint the same picture on black and on white, works out
 * opacity from the difference, and averages each 4 by 4 group into one pixel with premultiplied
 * alpha.
 */
#include "screentools/annotation/NumberCursor.h"

#include <algorithm>
#include <vector>

#include "framework/platform/DynamicApi.h"
#include "screentools/annotation/CanvasRules.h"

namespace annotation {

using lorva::DibSection;
using lorva::FontHolder;
using lorva::MemoryDc;
using lorva::PenHolder;
using lorva::BrushHolder;
using lorva::SelectedObject;

const wchar_t* NumberCursorLabel(int slot)
{
    static const wchar_t* const kLabels[10] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"+1"};
    // Clamping keeps the index inside the table, so slot -1 reads "1" and slot 12 reads "+1".
    return kLabels[std::clamp(slot, 0, 9)];
}

SIZE CursorSizeForDpi(uint32_t dpi)
{
    if (auto metricsForDpi = lorva::DynamicApi::GetSystemMetricsForDpi()) {
        const int width = metricsForDpi(SM_CXCURSOR, dpi);
        const int height = metricsForDpi(SM_CYCURSOR, dpi);
        if (width > 0 && height > 0) {
            return SIZE{width, height};
        }
    }
    lorva::WindowDc screen(nullptr);
    int screenDpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 96;
    if (screenDpi <= 0) {
        screenDpi = 96;
    }
    // Scales the metric by the ratio of the two DPIs: 32 pixels on a 96 DPI screen become 48 for a
    // DPI of 144. The 96 fallback above also keeps the divisor from being zero.
    return SIZE{MulDiv(GetSystemMetrics(SM_CXCURSOR), static_cast<int>(dpi), screenDpi),
                MulDiv(GetSystemMetrics(SM_CYCURSOR), static_cast<int>(dpi), screenDpi)};
}

namespace {

// One fourfold drawing of the cursor on a background.
bool DrawFourfold(DibSection& big, HCURSOR arrow, SIZE cursor, int slot, uint32_t dpi, COLORREF background)
{
    MemoryDc dc(nullptr);
    if (!dc) {
        return false;
    }
    SelectedObject bitmap(dc.Get(), big.Get());
    SetDCBrushColor(dc.Get(), background);
    const RECT all = {0, 0, big.Width(), big.Height()};
    FillRect(dc.Get(), &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    DrawIconEx(dc.Get(), 0, 0, arrow, 4 * cursor.cx, 4 * cursor.cy, 0, nullptr, DI_NORMAL);
    // Positions are rounded in final pixels and then multiplied by 4, so badge edges fall on whole
    // pixels after the reduction. A 32 by 32 arrow puts the badge at 21, 16, which is 84, 64 here.
    const int x = 4 * (2 * cursor.cx / 3);
    const int y = 4 * (cursor.cy / 2);
    const int width = 4 * ScaleDip(slot == 9 ? 23 : 17, dpi);
    const int height = 4 * ScaleDip(20, dpi);
    // Pen, brush and font are each declared before the SelectedObject that uses them, so on return
    // the selection ends before the object is deleted.
    PenHolder pen(CreatePen(PS_SOLID, 4 * ScaleDip(1, dpi), RGB(255, 255, 255)));
    BrushHolder fill(CreateSolidBrush(RGB(32, 34, 38)));
    SelectedObject selectedPen(dc.Get(), pen.Get());
    SelectedObject selectedBrush(dc.Get(), fill.Get());
    RoundRect(dc.Get(), x, y, x + width, y + height, 4 * ScaleDip(4, dpi), 4 * ScaleDip(7, dpi));
    // Greyscale smoothing matters here: subpixel smoothing would give each channel its own
    // coverage, which a single alpha value cannot express.
    FontHolder font(CreateFontW(-4 * ScaleDip(14, dpi), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
    SelectedObject selectedFont(dc.Get(), font.Get());
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), RGB(255, 255, 255));
    // Moving the rectangle up by 4 raises the label by one pixel of the finished cursor.
    RECT text = {x, y - 4, x + width, y + height - 4};
    DrawTextW(dc.Get(), NumberCursorLabel(slot), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // GDI may queue drawing calls, and BuildNumberCursor reads the bitmap's memory directly, so
    // the queue has to be emptied first.
    GdiFlush();
    return true;
}

}  // namespace

HCURSOR BuildNumberCursor(int slot, uint32_t dpi, SIZE cursorSize)
{
    if (cursorSize.cx <= 0 || cursorSize.cy <= 0) {
        return nullptr;
    }
    // A handle loaded with LR_SHARED belongs to the system and must not be destroyed, which is why
    // no holder takes it.
    HCURSOR arrow = static_cast<HCURSOR>(
        LoadImageW(nullptr, MAKEINTRESOURCEW(32512), IMAGE_CURSOR, cursorSize.cx, cursorSize.cy, LR_SHARED));
    if (arrow == nullptr) {
        return nullptr;
    }
    ICONINFO arrowInfo = {};
    if (!GetIconInfo(arrow, &arrowInfo)) {
        return nullptr;
    }
    // GetIconInfo hands over new bitmaps that the caller must delete. The holders do that on every
    // return path; beyond this point just the hotspot is used.
    lorva::BitmapHolder arrowMask(arrowInfo.hbmMask);
    lorva::BitmapHolder arrowColor(arrowInfo.hbmColor);
    // The extra width and height make room for the badge, which sticks out past the arrow's right
    // and bottom edges.
    const int width = cursorSize.cx + ScaleDip(16, dpi);
    const int height = cursorSize.cy + ScaleDip(8, dpi);
    DibSection onBlack(4 * width, 4 * height);
    DibSection onWhite(4 * width, 4 * height);
    DibSection color(width, height);
    if (!onBlack || !onWhite || !color || !DrawFourfold(onBlack, arrow, cursorSize, slot, dpi, RGB(0, 0, 0)) ||
        !DrawFourfold(onWhite, arrow, cursorSize, slot, dpi, RGB(255, 255, 255))) {
        return nullptr;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* out = color.Row(y);
        for (int x = 0; x < width; ++x, out += 4) {
            unsigned alpha = 0;
            unsigned sum[3] = {0, 0, 0};
            for (int sy = 0; sy < 4; ++sy) {
                // One output pixel spans four source pixels of 4 bytes each, hence 16 bytes per
                // step of x, and four source rows per step of y.
                const uint8_t* b = onBlack.Row(4 * y + sy) + static_cast<size_t>(16) * x;
                const uint8_t* w = onWhite.Row(4 * y + sy) + static_cast<size_t>(16) * x;
                for (int sx = 0; sx < 4; ++sx, b += 4, w += 4) {
                    // A clear pixel shows its background, 0 against 255, so the difference is 255
                    // and the alpha 0. An opaque pixel looks the same on both and gets alpha 255.
                    const int lighter = ((w[0] + w[1] + w[2]) - (b[0] + b[1] + b[2])) / 3;
                    // A pixel that inverts its background is darker on white than on black.
                    // Without the max its negative difference would push the alpha above 255; with
                    // it, the pixel counts as opaque.
                    alpha += static_cast<unsigned>(255 - std::max(0, lighter));
                    sum[0] += b[0];
                    sum[1] += b[1];
                    sum[2] += b[2];
                }
            }
            // Adding 8 rounds the average of 16 samples: four opaque ones sum to 1020, and 1028 /
            // 16 gives 64.
            const unsigned a = (alpha + 8) / 16;
            for (int c = 0; c < 3; ++c) {
                // Colours drawn over black are already multiplied by their coverage. Capping them
                // at the alpha keeps the premultiplied rule that no channel exceeds it, even when
                // rounding differs.
                out[c] = static_cast<uint8_t>(std::min((sum[c] + 8) / 16, a));
            }
            out[3] = static_cast<uint8_t>(a);
        }
    }
    // CreateBitmap expects one-bit rows padded to 16 bits: a width of 50 needs 65 / 16 = 4 words,
    // or 8 bytes. The mask stays zero because the colour bitmap's alpha decides what shows.
    const std::vector<uint8_t> zeros(static_cast<size_t>((width + 15) / 16 * 2) * height, 0);
    lorva::BitmapHolder mask(CreateBitmap(width, height, 1, 1, zeros.data()));
    if (!mask) {
        return nullptr;
    }
    ICONINFO info = {};
    info.fIcon = FALSE;
    // The arrow is drawn at 0, 0 without an offset, so its own hotspot still marks the tip.
    info.xHotspot = arrowInfo.xHotspot;
    info.yHotspot = arrowInfo.yHotspot;
    info.hbmMask = mask.Get();
    info.hbmColor = color.Get();
    // CreateIconIndirect copies both bitmaps, so the local ones can go on return. The new cursor
    // belongs to the caller.
    return static_cast<HCURSOR>(CreateIconIndirect(&info));
}

HCURSOR NumberCursorCache::Get(int number, uint32_t dpi)
{
    // Clamping comes before the comparison, so requests for 800 and 1000 both become 768 and share
    // cursors. It also means the initial dpi_ of 0 never matches.
    dpi = std::clamp<uint32_t>(dpi, 48, 768);
    const SIZE size = CursorSizeForDpi(dpi);
    if (dpi != dpi_ || size.cx != size_.cx || size.cy != size_.cy) {
        // Clear zeroes dpi_ and size_, so the new values have to be stored after it.
        Clear();
        dpi_ = dpi;
        size_ = size;
    }
    const int slot = NumberCursorSlot(number);
    // A failed build leaves the slot empty: this call falls through to the standard arrow and the
    // next one tries again.
    if (cursors_[slot].Get() == nullptr) {
        cursors_[slot].Reset(BuildNumberCursor(slot, dpi, size));
        ++builds_;
    }
    if (cursors_[slot].Get() != nullptr) {
        return cursors_[slot].Get();
    }
    return LoadCursorW(nullptr, IDC_ARROW);
}

void NumberCursorCache::Clear()
{
    // A cursor must not be destroyed while it is showing, so if the current one is ours the
    // standard arrow replaces it first.
    HCURSOR current = GetCursor();
    for (lorva::IconHolder& cursor : cursors_) {
        if (cursor.Get() != nullptr && cursor.Get() == current) {
            SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        }
        cursor.Reset();
    }
    dpi_ = 0;
    size_ = SIZE{0, 0};
}

}  // namespace annotation
