// The filmstrip's painting and its thumbnail requests (see Filmstrip.h).
#include "viewer/filmstrip/Filmstrip.h"

#include <string>

#include "framework/platform/GdiHolders.h"
#include "imaging/FolderFileList.h"
#include "imaging/ThumbCache.h"

namespace lorva {

// Works in three steps: lays out the cells, draws each one from the cache or as a placeholder, and
// then requests thumbnails if a drawn cell lacked one. The requests come after the drawing, so a
// missing thumbnail can appear only in a later paint.
void Filmstrip::Paint(HDC dc, const FilmstripPaint& paint)
{
    if (paint.bandBrush != nullptr) {
        FillRect(dc, &paint.band, paint.bandBrush);
    }
    const int32_t edge = paint.sizes.edge;
    thumbs_.SetThumbSize(edge, paint.bandColour);
    // Stored before the early return, so an empty layout also clears the cells that HitTest
    // searches.
    cells_ = LayoutFilmstripCells(paint.client, paint.band, edge, paint.gap, list_.current, list_.Count());
    if (cells_.empty()) {
        return;
    }
    const bool archive = list_.archive != nullptr;
    const bool backgroundStopped = archive && thumbs_.ArchiveState().Stopped();

    MemoryDc memory(dc);
    // The loop changes the font, pen, brush, text colour and background mode; the matching
    // RestoreDC gives the caller's DC back as it was.
    const int savedDc = SaveDC(dc);
    SetBkMode(dc, TRANSPARENT);
    if (paint.font != nullptr) {
        SelectObject(dc, paint.font);
    }
    SetTextColor(dc, paint.numberColour);
    GdiObject<HBRUSH> placeholder(CreateSolidBrush(paint.placeholder));
    bool needsThumbnails = false;
    for (const FilmstripCell& cell : cells_) {
        const std::wstring& key = list_.paths[cell.index];
        const RECT& r = cell.rect;
        HBITMAP bitmap = nullptr;
        int32_t contentWidth = 0, contentHeight = 0;
        if (thumbs_.Lookup(key, bitmap, contentWidth, contentHeight)) {
            SelectedObject selected(memory.Get(), bitmap);
            BitBlt(dc, r.left, r.top, edge, edge, memory.Get(), 0, 0, SRCCOPY);
        } else {
            RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            FillRect(dc, &inner, placeholder.Get());
            if (archive) {
                std::wstring number = std::to_wstring(cell.index + 1);
                DrawTextW(dc, number.c_str(), static_cast<int>(number.size()), &inner,
                          DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            }
            // The placeholder is inset by 2 pixels on each side, so an edge of 80 leaves a square
            // of 76, and the selection frame fits it as it would a picture.
            contentWidth = edge - 4;
            contentHeight = edge - 4;
            // An archive entry that failed, or a stopped background, does not count as missing.
            // Otherwise a strip with only such cells would send requests on every paint.
            if (!(archive && (backgroundStopped || thumbs_.HasFailed(key)))) {
                needsThumbnails = true;
            }
        }
        if (cell.index == list_.current && paint.selectionPen != nullptr) {
            // The frame goes around the picture inside the cell, not the cell itself: with edge 80
            // and content 60 wide, left is 10 pixels in and the rectangle runs from 9 to 71.
            const int32_t left = r.left + (edge - contentWidth) / 2;
            const int32_t top = r.top + (edge - contentHeight) / 2;
            SelectObject(dc, paint.selectionPen);
            // Rectangle also fills its inside with the current brush, so the null brush keeps the
            // thumbnail visible.
            SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, left - 1, top - 1, left + contentWidth + 1, top + contentHeight + 1);
        }
    }
    RestoreDC(dc, savedDc);

    if (!needsThumbnails || backgroundStopped) {
        return;
    }
    std::vector<std::wstring> keys;
    // The cells hold consecutive indexes, so the first and last give the drawn range. The order
    // reaches beyond it, so neighbours are requested along with the visible items.
    for (size_t index : FilmstripRequestOrder(cells_.front().index, cells_.back().index, cells_.size(), list_.current,
                                              list_.Count())) {
        const std::wstring& key = list_.paths[index];
        // Checked again here because the range includes drawn and undrawn entries that the test on
        // missing cells did not rule out.
        if (archive && thumbs_.HasFailed(key)) {
            continue;
        }
        keys.push_back(key);
    }
    thumbs_.Request(keys);
}

}  // namespace lorva
