// The filmstrip's geometry: the thumbnail edge and band height for the thumbSize setting, the band at
// the top or bottom of the client area, which items are drawn where, and the order in which missing
// thumbnails are requested (the current item first, then alternately after and before it). Pure, so
// that painting and hit-testing share one layout and each rule is tested alone.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/dpi/UiMetrics.h"

namespace lorva {

// The thumbnail edge and the band height in pixels.
struct ThumbMetrics {
    int32_t edge = 0;
    int32_t band = 0;
};

// thumbSize 0 small 56/76, 1 medium 80/104, 2 large 120/148 at 96 dpi (any other value: medium),
// scaled by ScaleMetric with `metrics`, unscaled without.
ThumbMetrics ThumbMetricsFor(int thumbSize, const UiMetrics* metrics);
// The same at the DPI of `window` (null: unscaled).
ThumbMetrics GetToolbarMetrics(HWND window, int thumbSize);

// The gap between two cells: ScaleMetric (6).
int32_t FilmstripGap(const UiMetrics& metrics);

// The band: the client's full width, `band` high, at the bottom for filmstripPos 1, else at the top.
RECT FilmstripBandRect(const RECT& client, int32_t band, int filmstripPos);

// At most this many cells are drawn in one paint.
constexpr size_t kFilmstripMaxCells = 40;

// The first item drawn: with as many items as fit at the drawn pitch (edge + gap; at least 1, at most
// kFilmstripMaxCells) in the width less 10 pixels, the current item is put in the middle, but no
// later than where the list's last item still ends the strip.
size_t FilmstripFirstIndex(int32_t edge, int32_t gap, int32_t clientWidth, size_t current, size_t count);

// One drawn cell: the list index and the cell's square in client pixels.
struct FilmstripCell {
    size_t index = 0;
    RECT rect = {};
};

// The cells of one paint: from FilmstripFirstIndex, starting 8 pixels from the left (or centred when
// the whole list fits), one per pitch, at most kFilmstripMaxCells and only while a cell fits entirely,
// centred vertically in the band.
std::vector<FilmstripCell> LayoutFilmstripCells(const RECT& client, const RECT& band, int32_t edge, int32_t gap,
                                                size_t current, size_t count);

// The thumbnails to ask for after a paint that drew cells first..lastDrawn (drawn of them): around the
// current item (or the first drawn one when the current item lies outside) within the drawn range
// widened by max(4, drawn / 2) on each side, nearest first, after before before. Empty without drawn
// cells.
std::vector<size_t> FilmstripRequestOrder(size_t first, size_t lastDrawn, size_t drawn, size_t current,
                                          size_t count);

// The list index of the cell under `point`, or -1 (cells exclude their right and bottom edges).
std::ptrdiff_t FilmstripHitTest(const std::vector<FilmstripCell>& cells, POINT point);

}  // namespace lorva
