// Zoom factor and pan offset of the viewer: the fit rule (contain, or cover with fill, never enlarging
// unless filling, and the long-image rule that fits a tall strip's width), zooming about a fixed point
// with its limits, the zoom steps, centring and actual size.
//
// Everything here is pure: the viewer window owns a `ZoomPanState`, passes in its view rectangle (the
// client area less the toolbar and filmstrip bands), the display bitmap's size and the settings, and
// after each operation that returns true updates its title and invalidates itself.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

struct Settings;

constexpr double kMinZoom = 0.02;
// A stored maxZoom below this counts as this.
constexpr int kLowestMaxZoom = 2;
// A tall image (height / width at least this) is fitted to the view's width in long-image mode 1.
constexpr double kLongImageRatio = 2.5;
// Within this of the fit factor a zoom counts as fitted (auto-fit turns on again).
constexpr double kFitTolerance = 0.0001;

// Size of the shown picture in pixels; 0 × 0 (or any side ≤ 0) means no picture.
struct ImageExtent {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool Present() const { return width > 0 && height > 0; }
};

// The settings that the zoom rules read.
struct ZoomSettings {
    int maxZoom = 16;          // stored 2..64; below 2 counts as 2
    int zoomSpeed = 0;         // 1 = fast steps
    int longImageMode = 0;     // 1 = fit the width of tall strips
    bool actualTopAlign = false;
};

// The zoom rules' part of the settings record.
ZoomSettings ZoomSettingsFrom(const Settings& settings);

// The upper zoom bound for a stored maxZoom.
double UpperZoomLimit(int maxZoomSetting);
// z limited to [kMinZoom, UpperZoomLimit(maxZoomSetting)].
double ClampZoom(double z, int maxZoomSetting);

// The fit factor of `image` in `view`: contain (or cover with `fill`), capped at 1.0 unless filling,
// the width fitted for tall images with longImageMode 1, never below kMinZoom. 1.0 without a picture
// or without a positive view.
double ComputeFitZoom(const RECT& view, ImageExtent image, bool fill, int longImageMode);

// trunc(extent × zoom), limited to the int32 range.
std::int32_t ScaledExtent(std::int32_t extent, double zoom);

// The pan that centres the picture shown at `zoom` in `view` (halves truncated toward zero); a picture
// larger than the view gets an offset before the view's corner.
POINT CenteredPan(const RECT& view, ImageExtent image, double zoom);

// Where the picture is drawn, in client pixels: (pan, pan + trunc(size × zoom)); empty without one.
RECT ImageDestination(POINT pan, ImageExtent image, double zoom);

// The step factors: keys and buttons, and one wheel notch (up = away from the user).
double ZoomStepFactor(bool in, int zoomSpeed);
double WheelZoomFactor(bool up, int zoomSpeed);
// zoom × factor^|notches| for a wheel turn of `notches` (positive = up); not yet limited.
double WheelZoomTarget(double zoom, int notches, int zoomSpeed);
// Double click zooms to twice the zoom.
constexpr double kDoubleClickZoomFactor = 2.0;

// The command-state limits: zoom out is disabled at or below 0.020001, zoom in from the upper limit
// less 1e-6.
bool IsAtMinZoom(double zoom);
bool IsAtMaxZoom(double zoom, int maxZoomSetting);

// The zoom in whole percent for the title: trunc(zoom × 100), read with a margin of 1e-9 so that a
// factor such as 1.15, whose product with 100 comes out as 114.99999999999999, reads 115.
int ZoomPercent(double zoom);

// The viewer's zoom and pan, with the operations that change them.
struct ZoomPanState {
    double zoom = 1.0;     // screen pixels per image pixel
    POINT pan{0, 0};       // client position of the picture's top-left corner
    bool autoFit = true;   // every resize and load refits while set
    bool fill = false;     // cover instead of contain

    double FitZoom(const RECT& view, ImageExtent image, const ZoomSettings& settings) const;

    // Without a picture: zoom 1.0, pan (0, 0), returns false (nothing to show). Otherwise zoom = the fit
    // factor, auto-fit on, centred; returns true.
    bool ApplyFitZoom(const RECT& view, ImageExtent image, const ZoomSettings& settings);

    // Centres the picture at the current zoom.
    void CenterImage(const RECT& view, ImageExtent image);

    // Zooms to `z` (limited) keeping the picture point under `anchor` fixed; an anchor x below 0 stands
    // for the centre of the view. Auto-fit becomes whether the result equals the fit factor. Always true.
    bool ZoomAt(double z, POINT anchor, const RECT& view, ImageExtent image, const ZoomSettings& settings);

    // One zoom step in or out about the centre of the view.
    bool ZoomStep(bool in, const RECT& view, ImageExtent image, const ZoomSettings& settings);

    // Zoom 1.0, auto-fit off, centred, or with actualTopAlign the picture's corner at the view's corner.
    bool SetActualSize(const RECT& view, ImageExtent image, const ZoomSettings& settings);

    // Fit to window: fill off, then fit.
    bool FitToWindow(const RECT& view, ImageExtent image, const ZoomSettings& settings);
    // Fill (may crop image): fill toggled, then fit.
    bool ToggleFill(const RECT& view, ImageExtent image, const ZoomSettings& settings);

    // After a load, a resize, a frame of another size or a crop: refit when `forceFit` (resetZoomOnSwitch
    // on a load) or auto-fit is on, else re-centre at the same zoom. Returns what ApplyFitZoom returned,
    // or true after a re-centre.
    bool RefitOrCenter(bool forceFit, const RECT& view, ImageExtent image, const ZoomSettings& settings);

    // Dragging the picture: pan = pan at drag start + (point - drag start); auto-fit off.
    void DragTo(POINT panAtStart, POINT dragStart, POINT point);

    // The check marks of Actual size (zoom 1.0 set by hand, not filling) and Fit to window (auto-fit,
    // not filling); the caller checks that a picture is shown.
    bool ShowsActualSize() const;
    bool ShowsFit() const;
};

}  // namespace lorva
