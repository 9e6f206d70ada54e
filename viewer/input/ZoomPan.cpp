/*
 * Computes how large the picture is drawn and where, from the view rectangle, the image size and
 * the zoom settings. ZoomPanState holds zoom, pan, autoFit and fill; its operations set the zoom
 * first and then derive the pan from it, using the free functions for the arithmetic. Fitting
 * turns autoFit on and dragging turns it off, and RefitOrCenter later reads that flag to choose
 * between a new fit and a plain re-centre. Coordinates are widened to 64 bits or double and
 * saturated on the way back.
 */
#include "viewer/input/ZoomPan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "framework/settings/Settings.h"

namespace lorva {

ZoomSettings ZoomSettingsFrom(const Settings& settings)
{
    ZoomSettings zoom;
    zoom.maxZoom = settings.maxZoom;
    zoom.zoomSpeed = settings.zoomSpeed;
    zoom.longImageMode = settings.longImageMode;
    zoom.actualTopAlign = settings.actualTopAlign;
    return zoom;
}

namespace {

// Truncates toward zero into the int32 range (pan offsets are unbounded by design, so a long series of
// drags and zooms must not overflow the conversion).
std::int32_t TruncToInt32(double value) {
    // NaN passes both range checks below, and converting it to an integer is undefined behaviour.
    if (std::isnan(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    // The limits are checked before the cast, since converting an out-of-range double is
    // undefined.
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(t);
}

std::int32_t SaturateToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// (a + b) / 2 truncated toward zero, computed without overflow.
std::int32_t HalfSum(std::int64_t a, std::int64_t b) {
    return SaturateToInt32((a + b) / 2);
}

}  // namespace

double UpperZoomLimit(int maxZoomSetting) {
    return static_cast<double>(std::max(maxZoomSetting, kLowestMaxZoom));
}

double ClampZoom(double z, int maxZoomSetting) {
    // The argument order matters for NaN: std::min returns its first argument when the comparison
    // fails, so a NaN becomes the upper limit instead of spreading into zoom and pan.
    z = std::min(UpperZoomLimit(maxZoomSetting), z);
    return std::max(kMinZoom, z);
}

double ComputeFitZoom(const RECT& view, ImageExtent image, bool fill, int longImageMode) {
    const std::int64_t viewWidth = static_cast<std::int64_t>(view.right) - view.left;
    const std::int64_t viewHeight = static_cast<std::int64_t>(view.bottom) - view.top;
    if (!image.Present() || viewWidth <= 0 || viewHeight <= 0) {
        return 1.0;
    }
    const double sx = static_cast<double>(viewWidth) / image.width;
    const double sy = static_cast<double>(viewHeight) / image.height;
    // A 2000 × 1000 picture in a 1000 × 800 view gives sx 0.5 and sy 0.8: contain takes 0.5, fill
    // takes 0.8 and crops the width.
    double f = fill ? std::max(sx, sy) : std::min(sx, sy);
    if (!fill) {
        if (longImageMode == 1) {
            const double ratio = static_cast<double>(image.height) / std::max(image.width, 1);
            if (ratio >= kLongImageRatio) {
                // A 2000 × 8000 strip in a 1000 × 800 view has ratio 4, so it gets 0.5 from its
                // width instead of 0.1 from its height. The cap below still applies, so a narrow
                // strip is not enlarged.
                f = sx;
            }
        }
        f = std::min(f, 1.0);
    }
    return std::max(f, kMinZoom);
}

std::int32_t ScaledExtent(std::int32_t extent, double zoom) {
    return TruncToInt32(static_cast<double>(extent) * zoom);
}

POINT CenteredPan(const RECT& view, ImageExtent image, double zoom) {
    const std::int64_t w = ScaledExtent(image.width, zoom);
    const std::int64_t h = ScaledExtent(image.height, zoom);
    POINT pan;
    // Half the free space is added to the view's left side. A 1200 pixel wide picture in a view
    // from 0 to 1000 gets (1000 - 1200) / 2 = -100, so both sides are cut equally.
    pan.x = SaturateToInt32((static_cast<std::int64_t>(view.right) - w - view.left) / 2 + view.left);
    pan.y = SaturateToInt32((static_cast<std::int64_t>(view.bottom) - h - view.top) / 2 + view.top);
    return pan;
}

RECT ImageDestination(POINT pan, ImageExtent image, double zoom) {
    RECT r{0, 0, 0, 0};
    if (!image.Present()) {
        return r;
    }
    r.left = pan.x;
    r.top = pan.y;
    r.right = SaturateToInt32(static_cast<std::int64_t>(pan.x) + ScaledExtent(image.width, zoom));
    r.bottom = SaturateToInt32(static_cast<std::int64_t>(pan.y) + ScaledExtent(image.height, zoom));
    return r;
}

double ZoomStepFactor(bool in, int zoomSpeed) {
    if (zoomSpeed == 1) {
        // Each pair multiplies to 1, so a step in and a step out cancel, apart from rounding and
        // the zoom limits.
        return in ? 1.6 : 0.625;
    }
    return in ? 1.25 : 0.8;
}

double WheelZoomFactor(bool up, int zoomSpeed) {
    if (zoomSpeed == 1) {
        return up ? 1.25 : 0.8;
    }
    return up ? 1.15 : 0.87;
}

double WheelZoomTarget(double zoom, int notches, int zoomSpeed) {
    // Zero notches select the downward factor, but its power 0 is 1 and the zoom stays unchanged.
    // Two notches down at normal speed give 0.87 squared, about 0.757 times the zoom.
    const double factor = WheelZoomFactor(notches > 0, zoomSpeed);
    return zoom * std::pow(factor, std::abs(static_cast<double>(notches)));
}

bool IsAtMinZoom(double zoom) {
    return zoom <= 0.020001;
}

bool IsAtMaxZoom(double zoom, int maxZoomSetting) {
    return zoom >= UpperZoomLimit(maxZoomSetting) - 1e-6;
}

int ZoomPercent(double zoom) {
    return TruncToInt32(zoom * 100.0 + 1e-9);
}

double ZoomPanState::FitZoom(const RECT& view, ImageExtent image, const ZoomSettings& settings) const {
    return ComputeFitZoom(view, image, fill, settings.longImageMode);
}

bool ZoomPanState::ApplyFitZoom(const RECT& view, ImageExtent image, const ZoomSettings& settings) {
    // autoFit is left alone here, so the next picture is still treated by RefitOrCenter as the
    // flag says.
    if (!image.Present()) {
        zoom = 1.0;
        pan = POINT{0, 0};
        return false;
    }
    zoom = FitZoom(view, image, settings);
    autoFit = true;
    CenterImage(view, image);
    return true;
}

void ZoomPanState::CenterImage(const RECT& view, ImageExtent image) {
    pan = CenteredPan(view, image, zoom);
}

bool ZoomPanState::ZoomAt(double z, POINT anchor, const RECT& view, ImageExtent image,
                          const ZoomSettings& settings) {
    // Limited before the pan is computed; otherwise the pan would belong to a zoom that is never
    // applied.
    z = ClampZoom(z, settings.maxZoom);
    POINT a = anchor;
    if (a.x < 0) {
        a.x = HalfSum(view.left, view.right);
        a.y = HalfSum(view.top, view.bottom);
    }
    const double old = zoom;
    if (old > 0.0) {
        // The anchor's distance from the picture's corner is scaled by z / old. With anchor 500,
        // pan 100 and a zoom from 1 to 2, the distance grows from 400 to 800 and the pan becomes
        // -300.
        pan.x = SaturateToInt32(static_cast<std::int64_t>(a.x) -
                                TruncToInt32((static_cast<double>(a.x) - pan.x) / old * z));
        pan.y = SaturateToInt32(static_cast<std::int64_t>(a.y) -
                                TruncToInt32((static_cast<double>(a.y) - pan.y) / old * z));
    }
    zoom = z;
    // Compared with the fit for the current fill mode, so zooming back by hand to that factor
    // makes later resizes refit again.
    autoFit = std::fabs(z - FitZoom(view, image, settings)) < kFitTolerance;
    return true;
}

bool ZoomPanState::ZoomStep(bool in, const RECT& view, ImageExtent image, const ZoomSettings& settings) {
    return ZoomAt(zoom * ZoomStepFactor(in, settings.zoomSpeed), POINT{-1, -1}, view, image, settings);
}

bool ZoomPanState::SetActualSize(const RECT& view, ImageExtent image, const ZoomSettings& settings) {
    autoFit = false;
    // Must precede CenterImage, which reads the member zoom.
    zoom = 1.0;
    CenterImage(view, image);
    if (settings.actualTopAlign) {
        pan = POINT{view.left, view.top};
    }
    return true;
}

bool ZoomPanState::FitToWindow(const RECT& view, ImageExtent image, const ZoomSettings& settings) {
    // Set before fitting, because FitZoom reads fill.
    fill = false;
    return ApplyFitZoom(view, image, settings);
}

bool ZoomPanState::ToggleFill(const RECT& view, ImageExtent image, const ZoomSettings& settings) {
    fill = !fill;
    return ApplyFitZoom(view, image, settings);
}

bool ZoomPanState::RefitOrCenter(bool forceFit, const RECT& view, ImageExtent image,
                                 const ZoomSettings& settings) {
    if (forceFit || autoFit) {
        return ApplyFitZoom(view, image, settings);
    }
    CenterImage(view, image);
    return true;
}

void ZoomPanState::DragTo(POINT panAtStart, POINT dragStart, POINT point) {
    autoFit = false;
    // Measured from the drag's start, not the previous move, so saturation at the limits does not
    // accumulate. Pan 10, press at 100 and pointer at 130 give 40.
    pan.x = SaturateToInt32(static_cast<std::int64_t>(panAtStart.x) + point.x - dragStart.x);
    pan.y = SaturateToInt32(static_cast<std::int64_t>(panAtStart.y) + point.y - dragStart.y);
}

bool ZoomPanState::ShowsActualSize() const {
    // A small picture that auto-fit shows at 1.0 counts as fitted, not as actual size.
    return !autoFit && !fill && std::fabs(zoom - 1.0) < 0.001;
}

bool ZoomPanState::ShowsFit() const {
    return autoFit && !fill;
}

}  // namespace lorva
