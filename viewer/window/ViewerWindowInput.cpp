// The viewer window's keys and mouse: WM_KEYDOWN and WM_CHAR through the key tables and the command
// gate, the wheel, clicks and double clicks offered to the overlays (animation bar, arrows, filmstrip)
// before they pan or zoom the picture, the hover that shows the arrows and lights the bar's buttons,
// and the view commands (zoom, fit, fill, Next, Previous, the filmstrip, recent files). The rules are
// input/KeyCommands.h, input/PointerInput.h, input/ZoomPan.h, commands/CommandState.h and the
// overlays' geometry (overlays/OverlayLayout.h, filmstrip/FilmstripLayout.h); the state between
// messages is the pointer tracker's.
#include "viewer/window/ViewerWindow.h"

#include "framework/dpi/UiFonts.h"
#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/input/KeyCommands.h"
#include "viewer/input/PointerInput.h"

namespace lorva {
namespace {

// Mouse coordinates are packed as signed 16-bit halves, and LOWORD and HIWORD give unsigned ones.
// A point left of the window may arrive as 0xFFF6: without the cast to short it would read as
// 65526 instead of -10. That happens during a drag that leaves the window, or on a monitor left of
// or above the primary one.
POINT PointFromLParam(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

// Runs a key's command through the same WM_COMMAND path as a menu choice, after checking its
// state, since a key can arrive while the command is disabled. SendMessageW returns only when the
// command has been carried out, and its result becomes the key message's result.
LRESULT ViewerWindow::ExecuteKeyCommand(UINT id)
{
    if (!QueryCommandState(id).enabled) {
        return 0;  // the key is swallowed
    }
    return SendMessageW(hwnd, WM_COMMAND, id, 0);
}

// Returns true when the key was taken, with result as the answer to the message. On false the
// caller still has to deal with the key, and result has been set to 0 all the same.
bool ViewerWindow::OnKeyDown(WPARAM key, LRESULT& result)
{
    // The high bit of GetKeyState says the key is down; the low bit is only its toggle state, so
    // it is masked off.
    const bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const KeyDownMapping mapping = MapKeyDown(static_cast<unsigned>(key), control, crop_.Active());
    result = 0;
    switch (mapping.action) {
    case KeyDownAction::NotHandled:
        return false;
    case KeyDownAction::Command:
        result = ExecuteKeyCommand(mapping.command);
        return true;
    case KeyDownAction::Escape: {
        const Settings& settings = GetSettings();
        // The Escape commands go straight to WM_COMMAND, without the enabled check that
        // ExecuteKeyCommand makes. When no action is chosen the key still counts as handled.
        switch (ChooseEscapeAction(fullScreen_, borderless_, settings.escExitBorderless, settings.escExit)) {
        case EscapeAction::Exit:
            SendMessageW(hwnd, WM_COMMAND, cmd::Exit, 0);
            break;
        case EscapeAction::LeaveFullScreen:
            SendMessageW(hwnd, WM_COMMAND, cmd::FullScreen, 0);
            break;
        case EscapeAction::LeaveBorderless:
            SendMessageW(hwnd, WM_COMMAND, cmd::FramelessMode, 0);
            break;
        case EscapeAction::None:
            break;
        }
        return true;
    }
    case KeyDownAction::CommitCrop:
        CommitCrop();
        return true;
    case KeyDownAction::CancelCrop:
        EndCropMode();
        return true;
    }
    return false;
}

// Whether an animation is running is part of the mapping, so a character may depend on it. Id 0
// means the character has no command; result is then left as the caller set it, unlike in
// OnKeyDown.
bool ViewerWindow::OnChar(WPARAM character, LRESULT& result)
{
    const cmd::CommandId id = MapCharacter(static_cast<wchar_t>(character), image_.IsAnimating());
    if (id == 0) {
        return false;
    }
    result = ExecuteKeyCommand(id);
    return true;
}

// Turns a wheel message into whole notches, gathers what the choice depends on, then zooms,
// navigates or steps frames. A negative count, the wheel turned towards the user, means next or
// forward.
void ViewerWindow::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    // The wheel delta is the signed high word: 0xFF88 is -120, one standard notch towards the
    // user, and would be 65416 if taken unsigned.
    const WheelTurn turn = pointer_.TakeWheel(static_cast<short>(HIWORD(wParam)));
    const Settings& settings = GetSettings();
    // Wheel messages carry screen coordinates, while the other mouse messages here carry client
    // ones. The point is converted because the hit tests and ZoomAt below work with client
    // rectangles.
    POINT point = PointFromLParam(lParam);
    ScreenToClient(hwnd, &point);
    WheelContext context;
    context.notches = turn.notches;
    context.cropMode = crop_.Active();
    context.multiFrame = image_.IsMultiFrame();
    context.filmstripShown = filmstripShown_;
    context.listEmpty = folderList_.Empty();
    context.altDown = (GetKeyState(VK_MENU) & 0x8000) != 0;
    context.altWheelZoom = settings.altWheelZoom;
    context.wheelAction = settings.wheelAction;
    // The overlay rectangles are worked out only for a whole notch and only when that overlay can
    // be there; otherwise the context keeps its default. In crop mode the animation bar is not
    // painted, so it is not tested either.
    if (turn.notches != 0 && context.multiFrame && !context.cropMode) {
        const AnimBarLayout bar = AnimControlLayout(GetViewRect());
        context.inAnimationBar = PtInRect(&bar.bar, point) != FALSE;
    }
    if (turn.notches != 0 && context.filmstripShown && !context.listEmpty) {
        const RECT band = FilmstripRect();
        context.inFilmstrip = PtInRect(&band, point) != FALSE;
    }
    // The size of the turn gives the number of repeats and its sign the direction: -3 becomes
    // three steps forward. With 0 the loops below do nothing.
    const int steps = turn.notches < 0 ? -turn.notches : turn.notches;
    switch (ChooseWheelAction(context)) {
    case WheelAction::Zoom: {
        if (!ShownExtent().Present()) {
            return;
        }
        const double target = WheelZoomTarget(view_.zoom, turn.notches, settings.zoomSpeed);
        // ZoomAt reports whether the view changed. The title shows the zoom, so it is renewed
        // together with the picture, and a zoom that changed nothing costs no repaint.
        if (view_.ZoomAt(target, point, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings))) {
            UpdateTitle();
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return;
    }
    case WheelAction::Navigate:
    case WheelAction::Filmstrip:
        // Each notch is a full navigation that loads its picture, so three notches load three
        // pictures in turn. At the end of a list that does not loop, the remaining steps have no
        // effect.
        for (int i = 0; i < steps; ++i) {
            if (turn.notches < 0) {
                OnNext();
            } else {
                OnPrevious();
            }
        }
        return;
    case WheelAction::StepFrames:
        for (int i = 0; i < steps; ++i) {
            StepFrame(turn.notches < 0 ? +1 : -1, true);
        }
        return;
    case WheelAction::None:
        return;
    }
}

// Offers a click to the animation bar, then the arrows, then the filmstrip; the first one hit
// takes it. True means the click is used up and must neither pan nor zoom the picture. Callers do
// not come here in crop mode. Windows sends the second press of a quick pair as a double click, so
// the buttons have to answer to both kinds or every other fast click would be lost.
bool ViewerWindow::OverlayClick(POINT point, bool doubleClick)
{
    const RECT view = GetViewRect();
    if (image_.IsMultiFrame()) {
        const AnimBarLayout bar = AnimControlLayout(view);
        // The hit numbers follow the order of the buttons in the layout: 0 previous, 1 play, 2
        // next. Anything else is no button.
        switch (AnimControlHitTest(bar, point)) {
        case 0:
            StepFrame(-1, true);
            return true;
        case 1:
            OnPlayPause();
            return true;
        case 2:
            StepFrame(+1, true);
            return true;
        default:
            break;
        }
        if (PtInRect(&bar.bar, point)) {
            return true;  // between the buttons: nothing, and no panning
        }
    }
    const size_t count = folderList_.Count();
    // With fewer than two items there is no neighbour to go to, so the arrows take no clicks and
    // the point falls through to the filmstrip.
    if (count >= 2) {
        const NavButtons arrows = NavButtonRects(view, GetUiMetrics(hwnd));
        // A click acts only where the arrow is shown; a double click follows Next's and Previous's own
        // wrap rules.
        if (PtInRect(&arrows.left, point) &&
            (doubleClick || LeftArrowActive(count, folderList_.current, loopFolder_))) {
            OnPrevious();
            return true;
        }
        if (PtInRect(&arrows.right, point) &&
            (doubleClick || RightArrowActive(count, folderList_.current, loopFolder_))) {
            OnNext();
            return true;
        }
    }
    if (filmstripShown_ && count > 0) {
        const RECT band = FilmstripRect();
        if (PtInRect(&band, point)) {
            const std::ptrdiff_t index = filmstrip_.HitTest(point);
            // A negative index means no thumbnail was hit. A click on the current item is not
            // loaded again, which would restart its animation, but like a click between thumbnails
            // it is still used up.
            if (index >= 0 && static_cast<size_t>(index) != folderList_.current &&
                static_cast<size_t>(index) < count) {
                folderList_.current = static_cast<size_t>(index);
                LoadCurrentImage();
            }
            return true;
        }
    }
    return false;
}

// Crop mode has the first say, then the overlays, and only a press neither wants starts a drag.
// This also holds in crop mode for a press that the crop code declines. True means the press was
// used up.
bool ViewerWindow::OnLButtonDown(LPARAM lParam)
{
    const POINT point = PointFromLParam(lParam);
    if (OnCropButtonDown(point)) {
        return true;
    }
    if (!crop_.Active() && OverlayClick(point, false)) {
        return true;
    }
    // The pan at the moment of the press is handed over with the point, as the drag's starting
    // position.
    pointer_.BeginDrag(hwnd, point, view_.pan);
    return false;
}

// The release that follows a click on an overlay also ends here, so EndDrag is called even when no
// drag was begun.
void ViewerWindow::OnLButtonUp()
{
    if (OnCropButtonUp()) {
        return;
    }
    pointer_.EndDrag();
}

void ViewerWindow::OnMouseMove(LPARAM lParam)
{
    const POINT point = PointFromLParam(lParam);
    // Windows drops leave tracking once it has sent WM_MOUSELEAVE, so it is armed again on
    // movement. Without it OnMouseLeave would not run and a lit button would stay lit.
    pointer_.ArmLeaveTracking(hwnd);
    if (OnCropMouseMove(point)) {
        return;
    }
    if (pointer_.Dragging()) {
        pointer_.DragTo(view_, point);
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    UpdateToolbarHover(point);
    // The toolbar hover above follows the pointer during a drag too, but the arrows and the bar's
    // buttons keep their state until the drag ends.
    if (pointer_.Dragging()) {
        return;
    }
    UpdateNavHover(point);
    if (!crop_.Active() && image_.IsMultiFrame()) {
        const int hit = AnimControlHitTest(AnimControlLayout(GetViewRect()), point);
        if (hit >= 0) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
        }
        // Mouse moves come in a stream, so the window is repainted only when the pointer passes to
        // another button or off the buttons.
        if (hit != pointer_.hoveredAnimationControl) {
            pointer_.hoveredAnimationControl = hit;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
}

// Works out which side of the view the pointer is on and whether it is over that side's arrow.
// PaintOverlays reads the stored result: negative is left, positive is right, zero is neither.
// Only a change causes a repaint.
void ViewerWindow::UpdateNavHover(POINT point)
{
    const RECT view = GetViewRect();
    const UiMetrics& metrics = GetUiMetrics(hwnd);
    const NavButtons arrows = NavButtonRects(view, metrics);
    const NavHover hover = ComputeNavHover(point, view, arrows.left, arrows.right, ScaleMetric(metrics, kNavZoneWidth),
                                           crop_.Active(), folderList_.Count());
    if (!(hover == pointer_.hover)) {
        pointer_.hover = hover;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void ViewerWindow::OnMouseLeave()
{
    pointer_.OnMouseLeave();
    // Repaints only if an arrow or a button was lit. The resting values are a zero hover and -1
    // for the bar, because 0 is a real button there.
    if (pointer_.hover.zone != 0 || pointer_.hover.button != 0 || pointer_.hoveredAnimationControl != -1) {
        pointer_.hover = NavHover{};
        pointer_.hoveredAnimationControl = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void ViewerWindow::OnLButtonDblClk(LPARAM lParam)
{
    const POINT point = PointFromLParam(lParam);
    if (crop_.Active()) {
        return;  // in crop mode a double click does nothing
    }
    // The overlays come first, so a quick second click on an arrow or a button acts there and does
    // not zoom. Without a picture there is nothing further to do.
    if (OverlayClick(point, true) || !ShownExtent().Present()) {
        return;
    }
    const Settings& settings = GetSettings();
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool changed = false;
    switch (ChooseImageDoubleClick(alt, shift, settings.dblAction)) {
    case ImageDoubleClick::ActualSize:
        changed = view_.SetActualSize(GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings));
        break;
    case ImageDoubleClick::ZoomDouble:
        // The factor applies to the current zoom, so repeated double clicks build on one another,
        // and the clicked point is passed along as the place to zoom at.
        changed = view_.ZoomAt(view_.zoom * kDoubleClickZoomFactor, point, GetViewRect(), ShownExtent(),
                               ZoomSettingsFrom(settings));
        break;
    case ImageDoubleClick::ToggleFullScreen:
        SendMessageW(hwnd, WM_COMMAND, cmd::FullScreen, 0);
        break;
    case ImageDoubleClick::None:
        break;
    }
    if (changed) {
        UpdateTitle();
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Returns false for an id that is not a view command, so the caller can try elsewhere. The
// commands that return early repaint for themselves; those that break share the title and repaint
// at the end.
bool ViewerWindow::OnViewCommand(UINT id)
{
    const Settings& settings = GetSettings();
    const RECT view = GetViewRect();
    const ImageExtent extent = ShownExtent();
    const ZoomSettings zoom = ZoomSettingsFrom(settings);
    bool changed = false;
    switch (id) {
    case cmd::Next:
        OnNext();
        return true;
    case cmd::Previous:
        OnPrevious();
        return true;
    case cmd::Filmstrip:
        OnFilmstripCommand();
        return true;
    case cmd::ZoomIn:
    case cmd::ZoomOut:
        // Present is tested first, so without a picture the view is not touched. Fit and fill have
        // no such test and are called with the empty extent.
        changed = extent.Present() && view_.ZoomStep(id == cmd::ZoomIn, view, extent, zoom);
        break;
    case cmd::ActualSize:
        changed = extent.Present() && view_.SetActualSize(view, extent, zoom);
        break;
    case cmd::FitToWindow:
        changed = view_.FitToWindow(view, extent, zoom);
        break;
    case cmd::Fill:
        changed = view_.ToggleFill(view, extent, zoom);
        break;
    case cmd::ClearRecent:
        OnClearRecent();
        return true;
    default:
        // Recent files take a whole range of ids, both ends included, so they are matched here and
        // not by a case.
        if (id >= cmd::RecentFileFirst && id <= cmd::RecentFileLast) {
            OnOpenRecent(id);
            return true;
        }
        return false;
    }
    if (changed) {
        UpdateTitle();
    }
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

// Shows or hides the strip. The new state must be set before the refit below, because GetViewRect
// reads it to decide how much room is left for the picture.
void ViewerWindow::OnFilmstripCommand()
{
    Settings& settings = GetSettings();
    if (folderList_.archive) {
        // Inside an archive the setting is left alone: the strip starts hidden for every archive.
        const bool wasHidden = !filmstripShown_;
        filmstripShown_ = !filmstripShown_;
        if (wasHidden) {
            // The seeding comes before the state is read, so the notice reflects it. Only one
            // toast is shown, and thumbnails being off outranks their being blocked.
            SeedArchiveThumbnail();
            const ThumbCache::ArchiveThumbState state = thumbs_.ArchiveState();
            if (state.off) {
                ShowToast(GetLocalizedString(kTextThumbnailsAborted), kToastThumbnailsAbortedMs);
            } else if (state.blocked) {
                ShowToast(GetLocalizedString(kTextArchiveThumbnailsDisabled), kToastArchiveThumbnailsDisabledMs);
            }
        }
    } else {
        filmstripShown_ = !filmstripShown_;
        // Outside an archive the choice is a lasting one and is written to the settings at once.
        settings.filmstripVisible = filmstripShown_;
        settings.Save();
    }
    UpdateToolbarDock();
    view_.RefitOrCenter(false, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings));
    UpdateTitle();
    painter_.ForgetBackground();
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Fits the picture to a changed view or frame size. The zoom may change with it, hence the title.
// It does not repaint: ShowChangedFrame, for one, invalidates the window itself afterwards.
void ViewerWindow::OnSizeView()
{
    const Settings& settings = GetSettings();
    view_.RefitOrCenter(false, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings));
    UpdateTitle();
}

}  // namespace lorva
