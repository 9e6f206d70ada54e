// Drawing of the viewer's overlays over a finished frame, onto a GDI device context (the Direct2D
// interop DC or the GDI back buffer): text and bitmaps with GDI, shapes with anti-aliased GDI+. Each
// function draws one overlay from a plain record that the window fills; the geometry is
// OverlayLayout.h, the colours the theme palette named in each record. Nothing is kept between paints.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/dpi/UiMetrics.h"
#include "framework/theme/UiPalette.h"
#include "viewer/overlays/OverlayLayout.h"

namespace lorva {

// What every overlay shares: the dark or light decision with its palette, the dark palette (the crop
// toolbar is always dark), the metrics and the fonts at the window's DPI.
struct OverlayStyle {
    bool dark = true;
    UiPalette palette;
    UiPalette darkPalette;
    UiMetrics metrics;
    HFONT font = nullptr;       // every overlay text but the empty window's
    HFONT largeFont = nullptr;  // the empty window's text
};

// The empty window's two texts: the reason the last load failed, or the hint.
constexpr COLORREF kLoadErrorColour = 0x969AFF;
constexpr COLORREF kHintColour = 0xB4B4B4;

// The text centred in the view (every line of a multi-line text centred), word-wrapped.
void PaintEmptyWindowText(HDC dc, const RECT& view, const std::wstring& text, COLORREF colour,
                          const OverlayStyle& style);

// One navigation arrow: a plate (a circle with `circle`, else rounded by ScaleMetric (8)) and a
// chevron pointing left or right; `hot` while the pointer is over it.
void PaintNavButton(HDC dc, const RECT& rect, bool pointsLeft, bool hot, bool circle, const OverlayStyle& style);

// Crop mode: the image darkened outside the crop frame, thirds, the frame and its handles, the size
// label, and the toolbar.
struct CropOverlayScene {
    RECT view = {};
    RECT image = {};          // the picture on screen
    RECT crop = {};           // the crop frame on screen
    int32_t cropWidth = 0;    // the crop's size in image pixels
    int32_t cropHeight = 0;
    int32_t aspect = 0;       // 0 free, 1 1:1, 2 4:3, 3 16:9: that button is selected
    int32_t hoveredButton = -1;
    const wchar_t* labels[6] = {};  // Free, 1:1, 4:3, 16:9, OK, Cancel
};
void PaintCropOverlay(HDC dc, const CropOverlayScene& scene, const OverlayStyle& style);

// The animation control bar.
struct AnimBarScene {
    AnimBarLayout layout;
    int32_t hovered = -1;   // 0 previous, 1 play/pause, 2 next
    bool playing = false;
    bool canStepBack = true;
    size_t currentFrame = 0;
    uint64_t frameCount = 0;
    bool countKnown = true;  // a stream still counting shows "k / ..."
};
void PaintAnimationBar(HDC dc, const AnimBarScene& scene, const OverlayStyle& style);

// The toast's pill with its text on one line (cut with an ellipsis), above the animation bar when
// it is shown.
void PaintToast(HDC dc, const std::wstring& text, const RECT& view, bool barShown, LONG barTop,
                const OverlayStyle& style);

}  // namespace lorva
