// The viewer window's picture: opening a path into a folder list, loading and stepping through it,
// the recent files, drops, the title, painting through Direct2D or GDI, and the keyboard and mouse
// input that zooms, pans and navigates.
#include "viewer/window/ViewerWindow.h"

#include <shellapi.h>

#include "framework/settings/Settings.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/input/KeyCommands.h"
#include "viewer/input/PointerInput.h"
#include "viewer/navigation/RecentFiles.h"
#include "viewer/render/RenderDecisions.h"
#include "viewer/title/ViewerTitle.h"

namespace lorva {
namespace {

ZoomSettings ZoomSettingsOf(const Settings& settings)
{
    ZoomSettings zoom;
    zoom.maxZoom = settings.maxZoom;
    zoom.zoomSpeed = settings.zoomSpeed;
    zoom.longImageMode = settings.longImageMode;
    zoom.actualTopAlign = settings.actualTopAlign;
    return zoom;
}

POINT PointFromLParam(LPARAM lParam)
{
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

ImageExtent ViewerWindow::ShownExtent() const
{
    if (image_.Dib() == nullptr) {
        return ImageExtent{};
    }
    return ImageExtent{image_.DibWidth(), image_.DibHeight()};
}

RECT ViewerWindow::GetViewRect() const
{
    RECT client{};
    GetClientRect(hwnd, &client);
    // Later: the toolbar's and the filmstrip's bands are taken off once they exist.
    return client;
}

bool ViewerWindow::OpenPath(const std::wstring& path)
{
    if (path.empty()) {
        return false;
    }
    unsavedCapture_ = false;
    // Later: archives are browsed through the archive plug-in's session.
    folderList_.LoadFolder(path);
    UpdateToolbarDock();
    currentPath_ = path;
    if (!LoadCurrentImage()) {
        return false;
    }
    Settings& settings = GetSettings();
    bool lastFileChanged = false;
    if (settings.reopenLast && settings.lastFile != path) {
        settings.lastFile = path;
        lastFileChanged = true;
    }
    if (settings.saveRecent) {
        PushRecentFile(recentFiles_, path);
        settings.recentFiles = recentFiles_;
        // Later: BuildRecentFilesMenu.
        settings.Save();
    } else if (lastFileChanged) {
        settings.Save();
    }
    return true;
}

bool ViewerWindow::LoadCurrentImage()
{
    StopAnimationTimer();
    hoverAnimationControl_ = -1;
    std::wstring path = folderList_.CurrentPath();
    if (!path.empty()) {
        currentPath_ = path;
    } else {
        path = currentPath_;
    }
    loadError_.clear();
    ClearToast();
    bool loaded = false;
    if (!path.empty()) {
        // Later: a preload-cache hit is adopted instead of decoding.
        loaded = image_.LoadFile(path);
        if (!loaded) {
            loadError_ = BuildLoadErrorText(path, 0);
        }
    }
    const Settings& settings = GetSettings();
    view_.RefitOrCenter(settings.resetZoomOnSwitch, GetViewRect(), ShownExtent(), ZoomSettingsOf(settings));
    if (loaded) {
        image_.SetStreamNotify(hwnd, kMsgAnimationStream);
        if (image_.IsAnimating()) {
            StartAnimation();
        }
        if (image_.Stream()) {
            OnAnimStreamNotify();  // a notice posted before the target was set would be lost: read once
        }
    }
    // Later: the information panel, preloading.
    UpdateTitle();
    InvalidateRect(hwnd, nullptr, FALSE);
    return loaded;
}

void ViewerWindow::OnNext()
{
    if (std::optional<std::size_t> next = NextIndex(folderList_.Count(), folderList_.current, loopFolder_)) {
        folderList_.current = *next;
        LoadCurrentImage();
    }
}

void ViewerWindow::OnPrevious()
{
    if (std::optional<std::size_t> previous = PreviousIndex(folderList_.Count(), folderList_.current, loopFolder_)) {
        folderList_.current = *previous;
        LoadCurrentImage();
    }
}

void ViewerWindow::OnOpenRecent(UINT id)
{
    const std::size_t index = id - cmd::RecentFileFirst;
    if (index < recentFiles_.size()) {
        const std::wstring path = recentFiles_[index];
        OpenPath(path);
    }
}

void ViewerWindow::OnClearRecent()
{
    recentFiles_.clear();
    Settings& settings = GetSettings();
    settings.recentFiles.clear();
    settings.Save();
    // Later: BuildRecentFilesMenu.
}

void ViewerWindow::OnDropFiles(HDROP drop)
{
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length > 0) {
        std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(copied);
        if (!path.empty()) {
            OpenPath(path);
        }
    }
    DragFinish(drop);
}

void ViewerWindow::UpdateTitle()
{
    wchar_t title[kTitleCapacity];
    TitleInputs inputs;
    std::wstring name;
    const ImageExtent extent = ShownExtent();
    if (extent.Present()) {
        name = TitleName(folderList_.archive != nullptr, folderList_.ContainerPath(),
                         folderList_.DisplayName(folderList_.current), unsavedCapture_, currentPath_);
        inputs.name = name;
        inputs.width = extent.width;
        inputs.height = extent.height;
        inputs.zoom = view_.zoom;
        inputs.multiFrame = image_.IsMultiFrame();
        inputs.currentFrame = image_.CurrentFrame();
        inputs.frameCount = static_cast<std::size_t>(image_.FrameCount());
        inputs.frameCountKnown = inputs.frameCount != 0;  // a stream still counting its frames
    }
    FormatViewerTitle(title, kTitleCapacity, inputs);
    SetWindowTextW(hwnd, title);
}

RenderScene ViewerWindow::BuildScene() const
{
    const Settings& settings = GetSettings();
    RenderScene scene;
    scene.background = backgroundColor_;
    scene.checkerA = checkerColorA_;
    scene.checkerB = checkerColorB_;
    scene.showCheckerboard = transparencyGrid_;
    scene.nearestNeighbour = UseNearestNeighbour(highestQuality_, view_.zoom, settings.noInterpOnZoom);
    scene.image = DisplayPixelsOf(image_);
    scene.destination = ImageDestination(view_.pan, ShownExtent(), view_.zoom);
    // Later: the overlays (empty-window text, navigation arrows, toasts) through the overlay callback.
    return scene;
}

void ViewerWindow::SyncGdiColours()
{
    const GdiColours& kept = gdi_.Colours();
    if (kept.background != backgroundColor_ || kept.filmstrip != filmstripColor_ || kept.checkerA != checkerColorA_ ||
        kept.checkerB != checkerColorB_) {
        gdi_.SetColours(GdiColours{backgroundColor_, filmstripColor_, checkerColorA_, checkerColorB_});
    }
}

void ViewerWindow::OnPaint()
{
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(hwnd, &paint);
    if (dc == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    const std::int32_t width = client.right - client.left;
    const std::int32_t height = client.bottom - client.top;
    SyncGdiColours();
    gdi_.Ensure(dc, width, height);
    const RenderScene scene = BuildScene();
    if (TryDirect2D(GetSettings().gpuAccel, width, height)) {
        bool drawn = false;
        if (GetObjectType(dc) != OBJ_MEMDC) {
            if (!backgroundPrefilled_ && gdi_.BackgroundBrush() != nullptr) {
                FillRect(dc, &client, gdi_.BackgroundBrush());
                backgroundPrefilled_ = true;
            }
            drawn = renderer_.RenderToWindow(hwnd, width, height, scene);
        } else {
            drawn = renderer_.RenderToDC(dc, width, height, scene);
        }
        if (drawn) {
            EndPaint(hwnd, &paint);
            return;
        }
    }
    if (gdi_.BackBuffer() != nullptr) {
        PaintGdi(gdi_.BackBuffer(), client, scene);
        BitBlt(dc, 0, 0, width, height, gdi_.BackBuffer(), 0, 0, SRCCOPY);
    } else {
        PaintGdi(dc, client, scene);
    }
    EndPaint(hwnd, &paint);
}

bool ViewerWindow::OnPrintClient(HDC dc)
{
    if (dc == nullptr) {
        return false;
    }
    RECT client{};
    GetClientRect(hwnd, &client);
    const std::int32_t width = client.right - client.left;
    const std::int32_t height = client.bottom - client.top;
    if (width >= 1 && height >= 1) {
        SyncGdiColours();
        gdi_.Ensure(dc, width, height);
        const RenderScene scene = BuildScene();
        if (!GetSettings().gpuAccel || !renderer_.RenderToDC(dc, width, height, scene)) {
            PaintGdi(dc, client, scene);
        }
    }
    return true;
}

void ViewerWindow::PaintGdi(HDC dc, const RECT& client, const RenderScene& scene)
{
    GdiScene gdi;
    gdi.scene = scene;
    gdi.dib = image_.Dib();
    gdi.hasAlpha = image_.HasAlpha();
    gdi.stretchMode = GdiStretchMode(highestQuality_, view_.zoom, GetSettings().noInterpOnZoom);
    PaintSceneGdi(dc, client, gdi_, gdi);
}

void ViewerWindow::ReleaseRenderResources()
{
    renderer_.ReleaseDeviceResources();
    gdi_.Release();
}

bool ViewerWindow::IsCommandEnabled(UINT id) const
{
    // Later: the full command-state table; these are the rules of the commands handled here.
    const bool shown = ShownExtent().Present();
    const bool hasImage = image_.Bitmap() != nullptr || image_.Dib() != nullptr;
    switch (id) {
    case cmd::PlayPause:
        return hasImage && image_.IsAnimating() && !cropActive_;
    case cmd::PreviousFrame:
    case cmd::NextFrame:
        return hasImage && image_.IsMultiFrame() && !cropActive_;
    case cmd::Next:
        return CanGoNext(folderList_.Count(), folderList_.current, loopFolder_);
    case cmd::Previous:
        return CanGoPrevious(folderList_.Count(), folderList_.current, loopFolder_);
    case cmd::ZoomIn:
        return shown && !IsAtMaxZoom(view_.zoom, GetSettings().maxZoom);
    case cmd::ZoomOut:
        return shown && !IsAtMinZoom(view_.zoom);
    case cmd::ActualSize:
    case cmd::FitToWindow:
    case cmd::Fill:
        return shown;
    default:
        return true;
    }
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
    const KeyDownMapping mapping = MapKeyDown(static_cast<unsigned>(key), control, cropActive_);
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
    case KeyDownAction::CancelCrop:
        // Later: crop mode.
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
    const WheelTurn turn = AccumulateWheel(static_cast<short>(HIWORD(wParam)), wheelRemainder_);
    wheelRemainder_ = turn.remainder;
    const Settings& settings = GetSettings();
    WheelContext context;
    context.notches = turn.notches;
    context.cropMode = cropActive_;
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
        if (view_.ZoomAt(target, point, GetViewRect(), ShownExtent(), ZoomSettingsOf(settings))) {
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
    // Later: crop handles, animation controls, navigation arrows and filmstrip items come first.
    dragStart_ = PointFromLParam(lParam);
    panAtDragStart_ = view_.pan;
    panning_ = true;
    SetCapture(hwnd);
}

void ViewerWindow::OnLButtonUp()
{
    if (panning_) {
        panning_ = false;
        ReleaseCapture();
    }
}

void ViewerWindow::OnMouseMove(LPARAM lParam)
{
    if (!mouseLeaveArmed_) {
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, hwnd, 0};
        mouseLeaveArmed_ = TrackMouseEvent(&track) != FALSE;
    }
    if (panning_) {
        view_.DragTo(panAtDragStart_, dragStart_, PointFromLParam(lParam));
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

void ViewerWindow::OnLButtonDblClk(LPARAM lParam)
{
    if (cropActive_ || !ShownExtent().Present()) {
        return;
    }
    const Settings& settings = GetSettings();
    const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool changed = false;
    switch (ChooseImageDoubleClick(alt, shift, settings.dblAction)) {
    case ImageDoubleClick::ActualSize:
        changed = view_.SetActualSize(GetViewRect(), ShownExtent(), ZoomSettingsOf(settings));
        break;
    case ImageDoubleClick::ZoomDouble:
        changed = view_.ZoomAt(view_.zoom * kDoubleClickZoomFactor, PointFromLParam(lParam), GetViewRect(),
                               ShownExtent(), ZoomSettingsOf(settings));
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
    const ZoomSettings zoom = ZoomSettingsOf(settings);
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
    view_.RefitOrCenter(false, GetViewRect(), ShownExtent(), ZoomSettingsOf(settings));
    UpdateTitle();
}

}  // namespace lorva
