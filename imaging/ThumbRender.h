// The filmstrip's thumbnails as they are made on the thumbnail workers: a square, fully opaque 32-bit
// top-down DIB section of the thumbnail size, filled with the background colour, with the picture
// scaled to fit (small pictures enlarged), centred, and its transparency composited over the
// background. Painting then is a plain BitBlt of the prepared bitmap.
//
// Files go through WIC first (EXIF orientation, an embedded thumbnail when it is large enough and has
// the picture's proportions, colour management, Fant scaling) and fall back to the caches' frame-list
// chain (imaging/FrameChains.h). Every function uses only the factory it is given, so it runs on any
// thread with that thread's own factory; none of them keeps anything.
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/platform/GdiHolders.h"

namespace lorva {

// A finished thumbnail: the bitmap (null when none could be made) and the size of the picture inside
// the square, by which the filmstrip frames the current item.
struct ThumbImage {
    GdiObject<HBITMAP> bitmap;
    int32_t contentWidth = 0;
    int32_t contentHeight = 0;

    explicit operator bool() const { return static_cast<bool>(bitmap); }
};

// ---- The rules (pure) ----

struct ThumbContent {
    int32_t width = 0;
    int32_t height = 0;
};

// The picture's size inside a square of `size`: scaled by min(size / width, size / height), each side
// rounded to the nearest integer (halves up) and kept within 1..size. Zero for a side or size below 1.
ThumbContent ThumbContentSize(uint32_t width, uint32_t height, int32_t size);

// Whether an embedded thumbnail stands in for the frame: both of positive size, the thumbnail's longer
// side at least size × 3 / 4 (integer arithmetic), and its proportions within 8 % of the frame's
// (|a - b| / max(a, b) <= 0.08 for the two width-to-height ratios).
bool UseEmbeddedThumbnail(uint32_t frameWidth, uint32_t frameHeight, uint32_t thumbWidth, uint32_t thumbHeight,
                          int32_t size);

// Composes premultiplied B, G, R, A pixels of contentWidth × contentHeight (rows `stride` bytes apart)
// centred into `target`, a size × size top-down buffer of 32-bit pixels: every pixel the background
// (alpha 255) first, then each picture pixel over it (alpha 255 copies, alpha 0 leaves the background,
// otherwise min(255, (background × (255 - alpha) + 127) / 255 + source) per channel); the result is opaque.
// The picture is clipped at the square's edges.
void ComposeThumbPixels(const uint8_t* premultiplied, int32_t contentWidth, int32_t contentHeight, size_t stride,
                        int32_t size, COLORREF background, uint8_t* target);

// ---- The thumbnails ----

// ComposeThumbPixels into a new DIB section; no bitmap for invalid arguments or when GDI cannot make one.
ThumbImage ComposeThumbBitmap(const uint8_t* premultiplied, int32_t contentWidth, int32_t contentHeight, size_t stride,
                              int32_t size, COLORREF background);

// From B, G, R, A pixels: nearest-neighbour sampling at the pixel centres to the content size, straight
// alpha premultiplied ((c × alpha + 127) / 255) unless `premultiplied`, then ComposeThumbBitmap. No
// bitmap without pixels or with a width, height, stride or size below 1 (or a stride below width × 4).
ThumbImage RenderThumbnailFromPixels(const uint8_t* bgra, int32_t width, int32_t height, size_t stride,
                                     bool premultiplied, int32_t size, COLORREF background);

// From a WIC source (the frame itself or its embedded thumbnail): colour-managed conversion to BGRA
// through the frame's colour context, the upright turn for EXIF orientation 2..8 (unturned when the
// rotator fails), Fant scaling to the content size, premultiplied copy, ComposeThumbBitmap.
ThumbImage RenderThumbnailWic(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, IWICBitmapSource* source,
                              uint32_t orientation, int32_t size, COLORREF background);

// A decoded frame through WIC: its orientation, its embedded thumbnail when UseEmbeddedThumbnail allows
// it and it renders, else the whole frame.
ThumbImage RenderWicFrameThumbnail(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, int32_t size,
                                   COLORREF background);

// A file: frame 0 through WIC (metadata read on demand), else the caches' frame-list chain and its
// primary frame (the first when the primary index is out of range), when that frame is well formed.
ThumbImage RenderFileThumbnail(const std::wstring& path, IWICImagingFactory* factory, int32_t size,
                               COLORREF background);

// An in-memory file (an archive entry's bytes): WIC over the bytes when they fit in 4 GiB - 1, else or
// when WIC fails the memory frame-list chain with `nameHint` (the entry's inner path) choosing the
// decoders.
ThumbImage RenderMemoryThumbnail(const uint8_t* data, size_t byteCount, const std::wstring& nameHint,
                                 IWICImagingFactory* factory, int32_t size, COLORREF background);

}  // namespace lorva
