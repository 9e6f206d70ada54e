// The viewer window's painting: WM_PAINT and WM_PRINTCLIENT hand the frame to show to the painter
// (render/ViewPainter.h), which draws it through Direct2D or GDI; when something needs them, the
// overlays follow through the painter's callback, drawn by overlays/OverlayPainter.h and the filmstrip
// (filmstrip/Filmstrip.h) from what the window holds.
#include "viewer/window/ViewerWindow.h"

#include <algorithm>

#include "framework/dpi/UiFonts.h"
#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ThemeDecision.h"
#include "viewer/filmstrip/FilmstripLayout.h"
#include "viewer/overlays/OverlayPainter.h"
#include "viewer/render/RenderDecisions.h"

namespace lorva {
namespace {

// "Open an image (Ctrl+O) or drag & drop a file"
constexpr size_t kTextEmptyWindowHint = 297;
// The crop toolbar's labels that are texts: "Free", "OK", "Cancel".
constexpr size_t kTextCropFree = 252;
constexpr size_t kTextOk = 10;
constexpr size_t kTextCancel = 11;

}  // namespace

// The size of the frame on display, or an empty extent when there is none. Its Present is the
// window's test for having a picture to zoom, fit or paint.
ImageExtent ViewerWindow::ShownExtent() const
{
    if (image_.Dib() == nullptr) {
        return ImageExtent{};
    }
    return ImageExtent{image_.DibWidth(), image_.DibHeight()};
}

// The part of the client area left for the picture once the toolbar and the filmstrip have taken
// theirs. Fitting, hit tests and painting all start from it, so what is clicked is where it was
// drawn. An auto-hiding toolbar takes no room.
RECT ViewerWindow::GetViewRect() const
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const Settings& settings = GetSettings();
    HWND strip = toolbar_.Window();
    // The strip's own visibility: the window is still hidden while the first picture is fitted.
    if (strip != nullptr && (GetWindowLongPtrW(strip, GWL_STYLE) & WS_VISIBLE) != 0 && !settings.toolbarAutoHide) {
        const LONG band = toolbar_.Metrics().band;
        if (settings.toolbarDock == 1) {
            // The clamp keeps the rectangle from turning inside out in a small window: with a
            // height of 30 and a band of 40 the bottom would be -10, and becomes 0.
            client.bottom = std::max(client.top, client.bottom - band);
        } else {
            client.top = std::min(client.bottom, client.top + band);
        }
    }
    // The strip is cut from what the toolbar left. With both at the top, a toolbar of 40 and a
    // strip of 120 make the view start at 160. The band height is the stored one; this const
    // method does not renew it.
    if (filmstripShown_ && !folderList_.Empty()) {
        if (settings.filmstripPos == 1) {
            client.bottom = std::max(client.top, client.bottom - filmstripBand_);
        } else {
            client.top = std::min(client.bottom, client.top + filmstripBand_);
        }
    }
    return client;
}

// Renews the band height first, then places the strip in the whole client area.
RECT ViewerWindow::FilmstripRect()
{
    UpdateFilmstripBand();
    RECT client{};
    GetClientRect(hwnd, &client);
    return FilmstripBandRect(client, filmstripBand_, GetSettings().filmstripPos);
}

// Decides whether the painter is given the overlay callback at all. Something new in PaintOverlays
// needs its condition here too, or it will not appear when it is the only overlay.
bool ViewerWindow::OverlaysNeeded() const
{
    OverlayNeeds needs;
    needs.hasImage = ShownExtent().Present();
    needs.filmstripShown = filmstripShown_;
    needs.listCount = folderList_.Count();
    needs.cropMode = crop_.Active();
    needs.navigationZoneHovered = pointer_.hover.zone != 0;
    needs.multiFrame = image_.IsMultiFrame();
    needs.toastShown = !toast_.Text().empty();
    // The qualifier is needed: inside the class the plain name finds this method and hides the
    // free function.
    return lorva::OverlaysNeeded(needs);
}

// Describes the frame for both painting paths. It holds pointers to this window's image and to the
// window itself, so it must not outlive them.
ViewFrame ViewerWindow::FrameToPaint() const
{
    const Settings& settings = GetSettings();
    ViewFrame frame;
    frame.image = &image_;
    frame.destination = ImageDestination(view_.pan, ShownExtent(), view_.zoom);
    frame.zoom = view_.zoom;
    frame.checkerboard = transparencyGrid_;
    frame.highestQuality = highestQuality_;
    frame.noInterpOnZoom = settings.noInterpOnZoom;
    frame.gpuAccel = settings.gpuAccel;
    if (OverlaysNeeded()) {
        frame.overlay = &ViewerWindow::OverlayCallback;
        // The cast is needed because PaintOverlays is not const: it renews the filmstrip's band
        // and the playback object's button rectangles as it draws.
        frame.overlayContext = const_cast<ViewerWindow*>(this);
    }
    return frame;
}

// A plain function pointer carries no object, so the window comes back as the context that
// FrameToPaint stored and is cast to that same type.
void ViewerWindow::OverlayCallback(HDC dc, void* window)
{
    static_cast<ViewerWindow*>(window)->PaintOverlays(dc);
}

// Draws from back to front: the empty window's text, the filmstrip, an arrow, then the crop frame
// or the animation bar, and the toast on top. Changing the order changes what covers what.
void ViewerWindow::PaintOverlays(HDC dc)
{
    const Settings& settings = GetSettings();
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT view = GetViewRect();
    const bool shown = ShownExtent().Present();
    OverlayStyle style;
    style.dark = IsDarkThemeActive(settings.colorTheme, settings.customCaptionColor);
    style.palette = GetUiPalette(style.dark);
    style.darkPalette = style.dark ? style.palette : GetUiPalette(true);
    style.metrics = GetUiMetrics(hwnd);
    style.font = GetUiFont(hwnd);
    style.largeFont = GetLargeUiFont(hwnd);

    // A load that failed leaves its text in loadError_, which is shown in place of the hint on how
    // to open a picture.
    if (!shown) {
        const bool failed = !loadError_.empty();
        PaintEmptyWindowText(dc, view, failed ? loadError_ : GetLocalizedString(kTextEmptyWindowHint),
                             failed ? kLoadErrorColour : kHintColour, style);
    }

    if (filmstripShown_ && !folderList_.Empty()) {
        FilmstripPaint strip;
        strip.client = client;
        strip.band = FilmstripRect();
        strip.sizes = GetToolbarMetrics(hwnd, settings.thumbSize);
        strip.gap = FilmstripGap(style.metrics);
        strip.bandBrush = painter_.Gdi().FilmstripBrush();
        strip.bandColour = painter_.colours.filmstrip;
        strip.selectionPen = painter_.Gdi().SelectionPen();
        strip.placeholder = style.palette.fieldBack;
        strip.numberColour = style.palette.textSecondary;
        strip.font = style.font;
        filmstrip_.Paint(dc, strip);
    }

    // At most one arrow is drawn, on the side the pointer is on, and only if it leads somewhere. A
    // negative zone with a zero button gives the left arrow unlit; a negative button lights it.
    if (!crop_.Active() && folderList_.Count() >= 2 && pointer_.hover.zone != 0) {
        const NavButtons buttons = NavButtonRects(view, style.metrics);
        const bool circle = settings.pageButtonStyle == 1;
        if (pointer_.hover.zone < 0 && LeftArrowActive(folderList_.Count(), folderList_.current, loopFolder_)) {
            PaintNavButton(dc, buttons.left, true, pointer_.hover.button < 0, circle, style);
        } else if (pointer_.hover.zone > 0 &&
                   RightArrowActive(folderList_.Count(), folderList_.current, loopFolder_)) {
            PaintNavButton(dc, buttons.right, false, pointer_.hover.button > 0, circle, style);
        }
    }

    bool barShown = false;
    LONG barTop = 0;
    if (crop_.Active()) {
        if (shown) {
            const CropState& state = crop_.State();
            CropOverlayScene scene;
            scene.view = view;
            // This is the same calculation FrameToPaint makes for the picture, so the crop overlay
            // lies exactly over it.
            scene.image = ImageDestination(view_.pan, ShownExtent(), view_.zoom);
            scene.crop = CropScreenRect();
            // The size comes from the crop state's own rectangle, not from the screen one above:
            // edges at 100 and 500 give a width of 400.
            scene.cropWidth = state.rect.right - state.rect.left;
            scene.cropHeight = state.rect.bottom - state.rect.top;
            scene.aspect = state.aspect;
            scene.hoveredButton = state.hoverButton;
            // The labels are bare pointers into these strings, so the references stay in scope
            // until PaintCropOverlay has returned.
            const std::wstring& free = GetLocalizedString(kTextCropFree);
            const std::wstring& ok = GetLocalizedString(kTextOk);
            const std::wstring& cancel = GetLocalizedString(kTextCancel);
            scene.labels[0] = free.c_str();
            scene.labels[1] = L"1:1";
            scene.labels[2] = L"4:3";
            scene.labels[3] = L"16:9";
            scene.labels[4] = ok.c_str();
            scene.labels[5] = cancel.c_str();
            PaintCropOverlay(dc, scene, style);
        }
    } else if (image_.IsMultiFrame()) {
        AnimBarScene bar;
        // Besides giving the rectangles to draw, this call stores them in the playback object.
        bar.layout = AnimControlLayout(view);
        bar.hovered = pointer_.hoveredAnimationControl;
        bar.playing = playback_.Playing();
        bar.canStepBack = image_.CanStepBack();
        bar.currentFrame = image_.CurrentFrame();
        bar.frameCount = image_.FrameCount();
        // A count of 0 stands for a stream whose number of frames is not known yet.
        bar.countKnown = bar.frameCount != 0;
        PaintAnimationBar(dc, bar, style);
        // The toast is told whether the bar is there and where its top lies, so the two can be
        // placed together. In crop mode no bar is drawn and this stays false.
        barShown = true;
        barTop = bar.layout.bar.top;
    }

    if (!toast_.Text().empty()) {
        PaintToast(dc, toast_.Text(), view, barShown, barTop, style);
    }
}

void ViewerWindow::OnPaint()
{
    painter_.Paint(hwnd, FrameToPaint());
}

// Draws the same frame as OnPaint, but into the device context the caller supplies, and passes on
// the painter's answer.
bool ViewerWindow::OnPrintClient(HDC dc)
{
    return painter_.PrintClient(hwnd, dc, FrameToPaint());
}

}  // namespace lorva
