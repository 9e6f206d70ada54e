// The viewer window's keys and mouse: WM_KEYDOWN and WM_CHAR through the key tables and the command
// gate, the wheel, dragging to pan, the double click, and the view commands (zoom, fit, fill, Next,
// Previous, recent files). The rules are input/KeyCommands.h, input/PointerInput.h, input/ZoomPan.h and
// commands/CommandEnabled.h; the state between messages is the pointer tracker's.
#include "viewer/window/ViewerWindow.h"

#include "framework/settings/Settings.h"
#include "viewer/commands/CommandEnabled.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/input/KeyCommands.h"
#include "viewer/input/PointerInput.h"

namespace lorva {
namespace {

POINT PointFromLParam(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

bool ViewerWindow::IsCommandEnabled(UINT id) const
{
    CommandContext context;
    context.hasImage = image_.Bitmap() != nullptr || image_.Dib() != nullptr;
    context.shown = ShownExtent().Present();
    context.multiFrame = image_.IsMultiFrame();
    context.animating = image_.IsAnimating();
    context.cropMode = crop_.Active();
    context.listCount = folderList_.Count();
    context.current = folderList_.current;
    context.loopFolder = loopFolder_;
    context.zoom = view_.zoom;
    context.maxZoom = GetSettings().maxZoom;
    const AnnotationServiceTable* annotationService = annotation_.Service();
    context.annotationService = annotationService != nullptr;
    context.annotationActive = annotationService != nullptr && annotationService->IsAnnotationSessionActive() != 0;
    return lorva::IsCommandEnabled(static_cast<cmd::CommandId>(id), context);
}

LRESULT ViewerWindow::ExecuteKeyCommand(UINT id)
{
    if (!IsCommandEnabled(id)) {
        return 0;
    }
    return SendMessageW(hwnd, WM_COMMAND, id, 0);
}

bool ViewerWindow::OnKeyDown(WPARAM key, LRESULT& result)
{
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

bool ViewerWindow::OnChar(WPARAM character, LRESULT& result)
{
    const cmd::CommandId id = MapCharacter(static_cast<wchar_t>(character), image_.IsAnimating());
    if (id == 0) {
        return false;
    }
    result = ExecuteKeyCommand(id);
    return true;
}

void ViewerWindow::OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    const WheelTurn turn = pointer_.TakeWheel(static_cast<short>(HIWORD(wParam)));
    const Settings& settings = GetSettings();
    WheelContext context;
    context.notches = turn.notches;
    context.cropMode = crop_.Active();
    context.multiFrame = image_.IsMultiFrame();
    context.filmstripShown = filmstripShown_;
    context.listEmpty = folderList_.Empty();
    context.altDown = (GetKeyState(VK_MENU) & 0x8000) != 0;
    context.altWheelZoom = settings.altWheelZoom;
    context.wheelAction = settings.wheelAction;
    // Later: the animation bar and the filmstrip band take their wheel turns once they exist.
    const int steps = turn.notches < 0 ? -turn.notches : turn.notches;
    switch (ChooseWheelAction(context)) {
    case WheelAction::Zoom: {
        if (!ShownExtent().Present()) {
            return;
        }
        POINT point = PointFromLParam(lParam);
        ScreenToClient(hwnd, &point);
        const double target = WheelZoomTarget(view_.zoom, turn.notches, settings.zoomSpeed);
        if (view_.ZoomAt(target, point, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings))) {
            UpdateTitle();
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return;
    }
    case WheelAction::Navigate:
    case WheelAction::Filmstrip:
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

void ViewerWindow::OnLButtonDown(LPARAM lParam)
{
    if (OnCropButtonDown(PointFromLParam(lParam))) {
        return;
    }
    // Later: animation controls, navigation arrows and filmstrip items come first.
    pointer_.BeginDrag(hwnd, PointFromLParam(lParam), view_.pan);
}

void ViewerWindow::OnLButtonUp()
{
    if (OnCropButtonUp()) {
        return;
    }
    pointer_.EndDrag();
}

void ViewerWindow::OnMouseMove(LPARAM lParam)
{
    pointer_.ArmLeaveTracking(hwnd);
    if (OnCropMouseMove(PointFromLParam(lParam))) {
        return;
    }
    if (pointer_.Dragging()) {
        pointer_.DragTo(view_, PointFromLParam(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void ViewerWindow::OnLButtonDblClk(LPARAM lParam)
{
    if (crop_.Active() || !ShownExtent().Present()) {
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
        changed = view_.ZoomAt(view_.zoom * kDoubleClickZoomFactor, PointFromLParam(lParam), GetViewRect(),
                               ShownExtent(), ZoomSettingsFrom(settings));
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
    case cmd::ZoomIn:
    case cmd::ZoomOut:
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

void ViewerWindow::OnSizeView()
{
    const Settings& settings = GetSettings();
    view_.RefitOrCenter(false, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings));
    UpdateTitle();
}

}  // namespace lorva
