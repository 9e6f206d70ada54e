// The filmstrip's geometry (see FilmstripLayout.h).
#include "viewer/filmstrip/FilmstripLayout.h"

#include <algorithm>

#include "framework/dpi/UiFonts.h"

namespace lorva {

ThumbMetrics ThumbMetricsFor(int thumbSize, const UiMetrics* metrics)
{
    ThumbMetrics sizes{80, 104};
    if (thumbSize == 0) {
        sizes = {56, 76};
    } else if (thumbSize == 2) {
        sizes = {120, 148};
    }
    if (metrics != nullptr) {
        sizes.edge = ScaleMetric(*metrics, sizes.edge);
        sizes.band = ScaleMetric(*metrics, sizes.band);
    }
    return sizes;
}

ThumbMetrics GetToolbarMetrics(HWND window, int thumbSize)
{
    if (window == nullptr) {
        return ThumbMetricsFor(thumbSize, nullptr);
    }
    return ThumbMetricsFor(thumbSize, &GetUiMetrics(window));
}

int32_t FilmstripGap(const UiMetrics& metrics)
{
    return ScaleMetric(metrics, 6);
}

RECT FilmstripBandRect(const RECT& client, int32_t band, int filmstripPos)
{
    RECT rect = client;
    if (filmstripPos == 1) {
        // Clamped so that the band stays inside a low client area: with a height of 60 and a band
        // of 104, the band is 60 high.
        rect.top = std::max(client.top, client.bottom - band);
    } else {
        rect.bottom = std::min(client.bottom, client.top + band);
    }
    return rect;
}

size_t FilmstripFirstIndex(int32_t edge, int32_t gap, int32_t clientWidth, size_t current, size_t count)
{
    // At least 1, because the next line divides by it.
    const int32_t pitch = std::max(1, edge + gap);
    // For width 1000, edge 80 and gap 6, 990 / 86 gives 11 items. With 100 items and current 20,
    // the strip starts at 20 - 5 = 15; with current 98 it would start at 93 but is held at 100 -
    // 11 = 89.
    const size_t fit = static_cast<size_t>(std::max(1, (clientWidth - 10) / pitch));
    const size_t visible = std::min(fit, kFilmstripMaxCells);
    // The comparison comes before the subtraction because size_t would wrap for an item near the
    // start of the list.
    const size_t first = current > visible / 2 ? current - visible / 2 : 0;
    const size_t last = count > visible ? count - visible : 0;
    return std::min(first, last);
}

std::vector<FilmstripCell> LayoutFilmstripCells(const RECT& client, const RECT& band, int32_t edge, int32_t gap,
                                                size_t current, size_t count)
{
    std::vector<FilmstripCell> cells;
    if (count == 0 || edge < 1) {
        return cells;
    }
    const int32_t width = client.right - client.left;
    // 64 bits, because the pitch times the count of a very long list can exceed 32 bits.
    const int64_t pitch = static_cast<int64_t>(edge) + gap;
    int64_t x = client.left + 8;
    // Five items at pitch 86 take 430 of 1000 pixels and start at 285. The product includes a gap
    // after the last cell, so the cells sit half a gap left of the exact middle.
    if (pitch * static_cast<int64_t>(count) < width - 16) {
        x = client.left + (width - pitch * static_cast<int64_t>(count)) / 2;
    }
    const int32_t y = band.top + (band.bottom - band.top - edge) / 2;
    // The right edge is tested before each cell: at width 1000 and pitch 86 the eleventh cell ends
    // at 948 and is kept, while a twelfth would end at 1034.
    for (size_t i = FilmstripFirstIndex(edge, gap, width, current, count);
         i < count && cells.size() < kFilmstripMaxCells && x + edge <= client.right; ++i, x += pitch) {
        FilmstripCell cell;
        cell.index = i;
        cell.rect = RECT{static_cast<LONG>(x), y, static_cast<LONG>(x + edge), y + edge};
        cells.push_back(cell);
    }
    return cells;
}

std::vector<size_t> FilmstripRequestOrder(size_t first, size_t lastDrawn, size_t drawn, size_t current,
                                          size_t count)
{
    std::vector<size_t> order;
    if (drawn == 0 || count == 0) {
        return order;
    }
    // With cells 15 to 25 drawn (11) from 100 items, reach is 5 and the range is 10 to 30. With
    // current 20 the order is 20, 21, 19, 22, 18 and so on, up to 30 and 10.
    const size_t reach = std::max<size_t>(4, drawn / 2);
    const size_t last = std::min(count - 1, lastDrawn + reach);
    // Stops at 0 instead of wrapping when the reach goes past the start of the list.
    const size_t low = reach < first ? first - reach : 0;
    const size_t centre = (low <= current && current <= last) ? current : first;
    order.push_back(centre);
    for (size_t step = 1;; ++step) {
        const bool after = centre + step <= last;
        // step <= centre must be tested first; otherwise centre - step could wrap to a huge index
        // that passes the second test.
        const bool before = step <= centre && centre - step >= low;
        // The loop ends only when both sides are used up, so near an end of the list the other
        // side still continues to its limit.
        if (!after && !before) {
            break;
        }
        if (after) {
            order.push_back(centre + step);
        }
        if (before) {
            order.push_back(centre - step);
        }
    }
    return order;
}

std::ptrdiff_t FilmstripHitTest(const std::vector<FilmstripCell>& cells, POINT point)
{
    for (const FilmstripCell& cell : cells) {
        // A point in a gap between two cells lies in no rectangle and ends as -1.
        if (PtInRect(&cell.rect, point)) {
            return static_cast<std::ptrdiff_t>(cell.index);
        }
    }
    return -1;
}

}  // namespace lorva
