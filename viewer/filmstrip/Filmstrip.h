// The filmstrip: a band of square thumbnails of the folder list's items at the top or bottom of the
// viewer, the current item framed. The window owns one `Filmstrip` over its folder list and thumbnail
// cache; each paint of the band lays the cells out again, blits the thumbnails the cache has, draws a
// placeholder (with the item's number inside an archive) for the others and hands the cache the items
// it lacks, nearest the current one first. The cells of the last paint answer the window's clicks.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "viewer/filmstrip/FilmstripLayout.h"

namespace lorva {

class FolderFileList;
class ThumbCache;

// The toasts about an archive's background thumbnails: switched off after slow or broken entries
// (text 390), or never started for a solid archive or a tar inside a compressed stream (text 389).
constexpr size_t kTextThumbnailsAborted = 390;
constexpr uint32_t kToastThumbnailsAbortedMs = 3600;
constexpr size_t kTextArchiveThumbnailsDisabled = 389;
constexpr uint32_t kToastArchiveThumbnailsDisabledMs = 3200;

// What one paint of the band needs from the window.
struct FilmstripPaint {
    RECT client = {};
    RECT band = {};
    ThumbMetrics sizes;
    int32_t gap = 6;
    HBRUSH bandBrush = nullptr;      // the theme's filmstrip colour
    COLORREF bandColour = 0;         // the same colour: the thumbnails' background
    HPEN selectionPen = nullptr;     // frames the current item
    COLORREF placeholder = 0;        // a cell without its thumbnail yet (palette: field background)
    COLORREF numberColour = 0;       // an archive entry's number in it (palette: secondary text)
    HFONT font = nullptr;
};

class Filmstrip {
public:
    Filmstrip(const FolderFileList& list, ThumbCache& thumbs) : list_(list), thumbs_(thumbs) {}
    Filmstrip(const Filmstrip&) = delete;
    Filmstrip& operator=(const Filmstrip&) = delete;

    // Paints the band into `dc` and asks the cache for the thumbnails that are missing.
    void Paint(HDC dc, const FilmstripPaint& paint);
    // The list index under a client point in the cells of the last paint, or -1.
    std::ptrdiff_t HitTest(POINT point) const { return FilmstripHitTest(cells_, point); }
    const std::vector<FilmstripCell>& Cells() const { return cells_; }

private:
    const FolderFileList& list_;
    ThumbCache& thumbs_;
    std::vector<FilmstripCell> cells_;
};

}  // namespace lorva
