// The viewer window's message map, creation and destruction, the settings it keeps, the hand-over
// receiver and the window-level commands (how the window and its concerns fit together: ViewerWindow.h).
#include "viewer/window/ViewerWindow.h"

#include <dwmapi.h>
#include <shellapi.h>
#include <shlwapi.h>

#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ThemeDecision.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/filmstrip/FilmstripLayout.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/startup/WindowPlacement.h"

namespace lorva {
namespace {

// Pages of the settings window that its commands open.
constexpr int kSettingsFirstPage = 0;
constexpr int kSettingsToolbarPage = 2;

}  // namespace

// The function pointers in upperLayers may be null and are tested before use. Without
// createScreenTools, screenTools_ stays empty and its users skip it. The tools get a reference to
// this object before its window exists; their Init waits for OnCreate.
ViewerWindow::ViewerWindow(const UpperLayerCalls& upperLayers) : upperLayers_(upperLayers)
{
    if (upperLayers_.createScreenTools != nullptr) {
        screenTools_ = upperLayers_.createScreenTools(*this);
    }
}

ViewerWindow::~ViewerWindow()
{
    // The tools hold a reference to this window object, so they go while it is still whole.
    screenTools_.reset();
    textScaleWatcher_.Stop();
    // An animation streamed from an archive entry's temporary file closes it before the members go, so
    // that the archive session can delete its folder when it closes.
    image_.Clear();
    painter_.Release();
    // Frees the brush if the class was prepared but OnDestroy never ran; after OnDestroy the
    // member is already null and nothing is deleted twice.
    SetClassBackgroundBrush(nullptr);
}

const wchar_t* ViewerWindow::GetWndClassName()
{
    return kViewerWindowClass;
}

void ViewerWindow::GetWndClassInfo(WNDCLASSEXW& windowClass)
{
    windowClass.lpfnWndProc = Vesk::WindowProcThunk;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive; the two redraw flags invalidate the
    // whole client area on a change of width or height.
    windowClass.style |= CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    windowClass.hIcon = static_cast<HICON>(LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResourceId),
                                                      IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    if (windowClass.hIcon == nullptr) {
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    }
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(windowClass.hInstance, MAKEINTRESOURCEW(kIconResourceId),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    // The system colour stands in as the class background in case the theme brush below cannot be
    // created.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    const Settings& settings = GetSettings();
    const ThemeBackgroundColors colors =
        GetThemeBackgroundColors(settings.colorTheme, settings.customCaptionColor,
                                 IsDarkThemeActive(settings.colorTheme, settings.customCaptionColor));
    if (HBRUSH brush = CreateSolidBrush(colors.window)) {
        // The member keeps ownership, so that OnDestroy can take the brush off the class and
        // delete it.
        SetClassBackgroundBrush(brush);
        windowClass.hbrBackground = brush;
    }
}

bool ViewerWindow::ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (RouteMessage(message, wParam, lParam, result)) {
        return true;
    }
    // What the map leaves goes to the dark menu bar, then to the default procedure.
    return menuBar_.FilterMessage(message, wParam, lParam, result);
}

// True means the message is answered and result holds the reply; false passes it to the menu bar's
// filter and then to default processing. Some cases call a handler and still return false, because
// they only observe the message and the system must act on it too.
bool ViewerWindow::RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The screen tools see their messages first.
    if (message == WM_COMMAND && LOWORD(wParam) == cmd::AnnotateImage) {
        // Picked out ahead of screenTools_->OnMessage, so the command works without screen tools
        // as well.
        AnnotateCurrentImage();
        result = 0;
        return true;
    }
    // WM_CLOSE (standby hides the window), WM_HOTKEY, the hot-key retry timer, the registered messages
    // and the tray icon's message.
    if (screenTools_ && screenTools_->OnMessage(message, wParam, lParam, result)) {
        return true;
    }

    switch (message) {
    case WM_CREATE:
        result = OnCreate() ? 0 : -1;
        return true;
    case WM_CLOSE:
        if (archiveCalls_.Active()) {
            archiveCalls_.DeferClose();  // destroying now would pull the window from under the plug-in call
            result = 0;
            return true;
        }
        // Default processing answers WM_CLOSE with DestroyWindow, which brings the teardown in
        // OnDestroy.
        return false;
    case WM_DESTROY:
        OnDestroy();
        result = 0;
        return true;
    case WM_SIZE:
        OnSize(wParam);
        return false; // observed only
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_PRINTCLIENT:
        if (OnPrintClient(reinterpret_cast<HDC>(wParam))) {
            result = 0;
            return true;
        }
        return false;
    case WM_KEYDOWN:
        return OnKeyDown(wParam, result);
    case WM_CHAR:
        return OnChar(wParam, result);
    case WM_MOUSEWHEEL:
        OnMouseWheel(wParam, lParam);
        result = 0;
        return true;
    case WM_LBUTTONDOWN:
        if (OnLButtonDown(lParam)) {
            result = 0;
            return true;
        }
        return false;
    case WM_LBUTTONUP:
        OnLButtonUp();
        return false;
    case WM_MOUSEMOVE:
        OnMouseMove(lParam);
        return false;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return false;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(lParam);
        result = 0;
        return true;
    case WM_NCLBUTTONDBLCLK:
        if (wParam != HTMENU) {
            return false;  // the caption keeps the system's maximise
        }
        modes_.ToggleBorderless();
        result = 0;
        return true;
    case WM_DROPFILES:
        OnDropFiles(reinterpret_cast<HDROP>(wParam));
        result = 0;
        return true;
    case WM_ERASEBKGND:
        result = 1; // painting covers the whole client area
        return true;
    case WM_SETTINGCHANGE:
        OnSettingChange();
        return false; // observed only
    case WM_COPYDATA:
        result = 0;
        return OnCopyData(wParam, reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_CONTEXTMENU:
        if (OnContextMenu(wParam, lParam)) {
            result = 0;
            return true;
        }
        return false;
    case WM_INITMENUPOPUP:
        // The window menu (Alt+Space) keeps the system's own marks: its ids are no commands of ours.
        if (HIWORD(lParam) == 0) {
            OnInitMenuPopup(reinterpret_cast<HMENU>(wParam));
        }
        return false;  // default processing continues
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            result = 0;
            return true;
        }
        return false;
    case WM_TIMER:
        if (OnTimer(static_cast<UINT_PTR>(wParam))) {
            result = 0;
            return true;
        }
        return false;
    case kMsgTextScaleChanged:
        if (OnTextScaleChanged(wParam)) {
            result = 0;
            return true;
        }
        return false;
    case kMsgToolbarContextMenu:
        OnToolbarMenu(lParam);
        result = 0;
        return true;
    case kMsgToolbarAutoHide:
        OnToolbarAutoHideNotice();
        return false;
    case kMsgThumbnailsReady:
        OnThumbnailsReady(lParam);
        result = 0;
        return true;
    case kMsgAnimationStream:
        OnAnimStreamNotify();
        result = 0;
        return true;
    case kMsgOcrProvidersChanged:
        OnOcrProvidersChanged();
        result = 0;
        return true;
    case kMsgRecorderCapsChanged:
        OnRecorderCapsChanged();
        result = 0;
        return true;
    case kMsgArchiveRequestsWaiting:
        RunDeferredArchiveRequests();
        result = 0;
        return true;
    default:
        return false;
    }
}

// The order matters: settings are loaded before the language they name, and the language before
// the menus and tooltips that take their texts from it. ApplySettings runs once here while menu
// and toolbar do not exist yet, so it leaves the toolbar out, and the steps after it make up for
// that.
bool ViewerWindow::OnCreate()
{
    closing_ = false;
    archiveCalls_.SetNotifyWindow(hwnd);
    DragAcceptFiles(hwnd, TRUE);
    textScaleWatcher_.Start(hwnd, kMsgTextScaleChanged); // fails without the Windows Runtime: factor 1
    SetUiTextScale(textScaleWatcher_.Factor());
    const DWMNCRENDERINGPOLICY policy = DWMNCRP_ENABLED;
    DwmSetWindowAttribute(hwnd, DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy));

    Settings& settings = GetSettings();
    settings.Load();
    // With saveRecent off the list in memory stays as it is, and ApplySettings then empties both
    // it and the stored one.
    if (settings.saveRecent) {
        recentFiles_ = settings.recentFiles;
    }
    LoadLanguageFile(settings.language);
    ApplySettings();
    if (upperLayers_.setOcrNotifyWindow != nullptr) {
        upperLayers_.setOcrNotifyWindow(hwnd);
        ocrNoticesAccepted_ = true;
    }
    if (upperLayers_.setRecorderNotifyWindow != nullptr) {
        upperLayers_.setRecorderNotifyWindow(hwnd);
        recorderNoticesAccepted_ = true;
    }
    BuildMainMenu();
    menuBar_.Attach(hwnd);
    menuBar_.Enable(true);
    toolbar_.Create(hwnd);
    // ApplySettings passed over this step earlier because toolbar_ had no window then.
    ApplyToolbarSettings();  // buttons, auto-hide, dock and visibility
    filmstripShown_ = settings.filmstripVisible;
    thumbs_.SetNotifyWindow(hwnd);
    UpdateToolbarDock();
    ApplyTheme();
    // Comes last, when the menus, the toolbar and the theme of the window the tools attach to are
    // in place.
    if (screenTools_) {
        screenTools_->Init();
    }
    return true;
}

// Copies the settings into the members that painting and commands read, then brings toolbar,
// menus, dock and theme into line. It runs at creation and after the settings dialog was accepted,
// so each step must cope with parts that do not exist yet. The closing Save also writes out the
// cleared recent list.
void ViewerWindow::ApplySettings()
{
    Settings& settings = GetSettings();
    transparencyGrid_ = settings.transparency;
    highestQuality_ = settings.highestQuality;
    autoSaveRotation_ = settings.autoSaveRot;
    loopFolder_ = settings.loopFolder;
    jpegQuality_ = settings.jpegQuality;
    // While an archive is open the filmstrip keeps its present state instead of taking the stored
    // one.
    if (!folderList_.archive) {
        filmstripShown_ = settings.filmstripVisible;
    }
    UpdateFilmstripBand();
    if (toolbar_.Window() != nullptr) {
        ApplyToolbarSettings();
    }
    // Switching the option off forgets the files already listed, both in this session and in the
    // stored settings.
    if (!settings.saveRecent && (!recentFiles_.empty() || !settings.recentFiles.empty())) {
        recentFiles_.clear();
        settings.recentFiles.clear();
    }
    // In full screen the bar is detached from the window but kept by menus_, so it has to be
    // counted too.
    const bool hasMenu = GetMenu(hwnd) != nullptr || menus_.HeldAside() != nullptr;
    // The whole menu is rebuilt only when the submenu's presence no longer matches the setting,
    // for example when it exists and saveRecent is now false; otherwise refilling the submenu is
    // enough.
    if (hasMenu && (menus_.RecentFilesMenu() != nullptr) != settings.saveRecent) {
        BuildMainMenu();
    } else {
        BuildRecentFilesMenu();
    }
    // Has to follow UpdateFilmstripBand, whose result it uses as the offset.
    UpdateToolbarDock();
    ApplyTheme();
    settings.Save();
}

void ViewerWindow::ApplyToolbarSettings()
{
    const Settings& settings = GetSettings();
    // An empty stored list stands for the default buttons, not for a toolbar without buttons.
    toolbar_.SetButtons(settings.toolbarButtons.empty() ? DefaultToolbarButtons() : settings.toolbarButtons,
                        settings.toolbarAlign);
    toolbar_.SetAutoHide(settings.toolbarAutoHide);
    toolbar_.SetDock(settings.toolbarDock == 1);
    toolbar_.SetVisible(settings.toolbarVisible);
}

void ViewerWindow::UpdateToolbarDock()
{
    const Settings& settings = GetSettings();
    toolbar_.SetDock(settings.toolbarDock == 1);
    // The toolbar gives way only when the filmstrip is shown, has files and sits on the same edge.
    // With a band of 100 and both at the top, the top offset is 100 and the bottom one 0; with the
    // filmstrip at the bottom and the toolbar at the top, both are 0.
    const int band = filmstripShown_ && !folderList_.Empty() ? filmstripBand_ : 0;
    toolbar_.SetTopOffset(settings.toolbarDock == 0 && settings.filmstripPos == 0 ? band : 0);
    toolbar_.SetBottomOffset(settings.toolbarDock == 1 && settings.filmstripPos == 1 ? band : 0);
}

void ViewerWindow::OnDestroy()
{
    // Set before any other teardown step, so that code called from here on can tell that the
    // window is going.
    closing_ = true;
    annotation_.CancelForDestroy();  // its result is dropped: the window is closing
    ocrNoticesAccepted_ = false;
    if (upperLayers_.clearOcrNotifyWindow != nullptr) {
        upperLayers_.clearOcrNotifyWindow(hwnd);
    }
    // The message number doubles as a timer id, which OnTimer treats like the message itself.
    KillTimer(hwnd, kMsgOcrProvidersChanged);
    if (screenTools_) {
        screenTools_->Shutdown();  // it also clears the recorder's notice window
    }

    Settings& settings = GetSettings();
    // The placement must be read while the window still exists; it only goes into the settings
    // here, and the Save further down writes it out.
    if (settings.saveLayout) {
        SavePlacement();
    }

    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    ClearToast();
    // Detached before the workers stop, so that the stream has no window left to notify.
    image_.SetStreamNotify(nullptr, 0);
    StopAnimationTimer();
    // The workers' archive extractions end only when the generation moves; then their jobs end and the
    // caches can join them.
    if (folderList_.archive) {
        folderList_.archive->NextGeneration();
    }
    preload_.Stop();
    thumbs_.Stop();
    textScaleWatcher_.Stop();

    settings.Save();

    // From here on drawing resources and child windows go. The workers were stopped above, so no
    // thumbnail job is still running when the thumbnails are cleared.
    menus_.Destroy();  // unbinds from the popup renderer first
    painter_.Release();
    thumbs_.Clear();
    if (classBackgroundBrush_ != nullptr) {
        // The class must let go of the brush first; deleting it while still registered would leave
        // the class with a dead handle.
        SetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND, 0);
        SetClassBackgroundBrush(nullptr);
    }
    // WM_DESTROY reaches a parent before its children are destroyed, so the panel and the toolbar
    // still have live windows to close here.
    infoPanel_.Destroy();
    toolbar_.Destroy();
    PostQuitMessage(0);
}

void ViewerWindow::SavePlacement()
{
    // Stays empty when the window cannot be read. PlacementToSave is also given the placement from
    // before full screen, since the current one then describes the whole monitor; if it returns
    // nothing, the stored placement is left alone.
    std::optional<WINDOWPLACEMENT> current;
    WINDOWPLACEMENT read = {};
    read.length = sizeof(read);
    if (GetWindowPlacement(hwnd, &read)) {
        current = read;
    }
    std::optional<WINDOWPLACEMENT> chosen = PlacementToSave(fullScreen_, placementBeforeFullScreen_, current);
    if (chosen) {
        StorePlacement(*chosen, GetSettings());
    }
}

void ViewerWindow::OnSize(WPARAM type)
{
    // A minimised window has no useful client size, so layout is skipped. Only the timer stops;
    // the playing state is kept, which lets the next size message start it again.
    if (type == SIZE_MINIMIZED) {
        KillTimer(hwnd, kTimerAnimation);
        return;
    }
    if (playback_.Playing() && image_.IsAnimating() && !crop_.Active()) {
        ScheduleAnimationTimer();  // a playback suspended while minimised goes on
    }
    // The band comes first because the toolbar's offsets are derived from it, and the view is
    // fitted once both are known.
    UpdateFilmstripBand();
    UpdateToolbarDock();
    OnSizeView();
    painter_.ForgetBackground();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ViewerWindow::UpdateFilmstripBand()
{
    // Despite its name, the function called here yields the filmstrip's band. It depends on the
    // window and the thumbnail size, so it is worked out again after a resize, a DPI change or new
    // settings.
    filmstripBand_ = GetToolbarMetrics(hwnd, GetSettings().thumbSize).band;
}

void ViewerWindow::OnThumbnailsReady(LPARAM lParam)
{
    // An lParam of 1 reports an aborted run. It is told to the user only while an archive is open;
    // a notice that comes after the archive was left is dropped.
    if (lParam == 1) {
        if (folderList_.archive) {
            ShowToast(GetLocalizedString(kTextThumbnailsAborted), kToastThumbnailsAbortedMs);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return;
    }
    // Cleared even when the filmstrip is hidden or empty, so the pending mark does not outlive the
    // notice.
    thumbs_.ClearNoticePending();
    if (filmstripShown_ && !folderList_.Empty()) {
        const RECT band = FilmstripRect();
        InvalidateRect(hwnd, &band, FALSE);
    }
}

bool ViewerWindow::OnTimer(UINT_PTR id)
{
    if (id == kTimerToast) {
        toast_.Expire(hwnd);
        return true;
    }
    if (id == kTimerAnimation) {
        playback_.OnTick();
        return true;
    }
    // Two timers use message numbers as their ids and lead to the same handlers as the messages.
    if (id == kMsgOcrProvidersChanged) {
        OnOcrProvidersChanged();
        return true;
    }
    if (id == kMsgRecorderCapsChanged) {
        OnRecorderCapsChanged();
        return true;
    }
    return false;
}

void ViewerWindow::ShowToast(const std::wstring& text, uint32_t lifetimeMs)
{
    toast_.Show(hwnd, text, lifetimeMs);
}

void ViewerWindow::ClearToast()
{
    toast_.Clear(hwnd);
}

// Offers the id to one group after another until one takes it, so an earlier group wins over a
// later one. False means that no group knew the id.
bool ViewerWindow::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD id = LOWORD(wParam);
    // The screen tools' ids first (capture, pins, standby, recording, text recognition); an audio source
    // or OCR provider command that did not apply goes on down the list.
    if (screenTools_ && screenTools_->OnCommand(id)) {
        return true;
    }
    switch (id) {
    case cmd::Exit:
        // Set before WM_CLOSE is sent, because the screen tools see that message first and may
        // hide the window for standby instead of closing it. While an archive call runs, the close
        // is still put off.
        exitRequested_ = true;
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return true;
    case cmd::About:
        if (upperLayers_.showAboutDialog != nullptr) {
            upperLayers_.showAboutDialog(hwnd);
        }
        return true;
    case cmd::Settings:
        OnSettingsCommand(kSettingsFirstPage);
        return true;
    case cmd::CustomizeToolbar:
        OnSettingsCommand(kSettingsToolbarPage);
        return true;
    // These ids count as handled although nothing happens, which keeps them from the groups below.
    case cmd::SearchByDateTaken:
    case cmd::Inert40047:
        return true;
    case cmd::Information:
    case cmd::ImageInformationPanel:
        OnInfoPanelCommand(id);
        return true;
    case cmd::PlayPause:
        OnPlayPause();
        return true;
    case cmd::PreviousFrame:
        OnPreviousFrame();
        return true;
    case cmd::NextFrame:
        OnNextFrame();
        return true;
    default:
        break;
    }
    // The chain stops at the first handler that returns true; the later ones are not called then.
    if (OnViewCommand(id) || OnEditCommand(id, lParam) || files_.OnCommand(id) || openSave_.OnCommand(id) ||
        conversions_.OnCommand(id) || OnChromeCommand(id)) {
        return true;
    }
    if (id >= cmd::LanguageFirst && id <= cmd::LanguageLast) {
        OnLanguageCommand(id);
        return true;
    }
    return false;
}

void ViewerWindow::OnSettingsCommand(int startPage)
{
    if (upperLayers_.showSettingsDialog == nullptr) {
        return;
    }
    // The window writes only what it edits, so what changed meanwhile (a file handed over by a second
    // start while it was open) stays.
    if (!upperLayers_.showSettingsDialog(hwnd, &GetSettings(), startPage)) {
        return;
    }
    ApplySettings();
    const Settings& settings = GetSettings();
    // Runs after ApplySettings, since toolbar, dock and filmstrip band may have changed the space
    // left for the picture.
    view_.RefitOrCenter(false, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings));
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ViewerWindow::OnLanguageCommand(UINT id)
{
    // Language commands are numbered in a row, so the distance from the first is the index into
    // the language files: LanguageFirst + 2 asks for entry 2. A null answer means there is no such
    // file and changes nothing.
    const std::wstring* file = menus_.LanguageFile(id - cmd::LanguageFirst);
    if (file == nullptr) {
        return;
    }
    Settings& settings = GetSettings();
    settings.language = *file;
    settings.Save();
    // The new texts must be loaded before menus, tooltips, title and panel are rebuilt, because
    // each of them fetches its strings again.
    LoadLanguageFile(settings.language);
    BuildMainMenu();
    toolbar_.RefreshTexts();
    toolbar_.Layout();
    UpdateTitle();
    RefreshUiFonts(hwnd);
    if (infoPanel_.Visible()) {
        UpdateInfoPanel();
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The arguments are not used; fonts, filmstrip band and toolbar take their new sizes from the
// window itself. The info panel gets its new fonts before its content is updated.
void ViewerWindow::OnDpiChanged(WPARAM, const RECT*)
{
    RefreshUiFonts(hwnd);
    UpdateFilmstripBand();
    toolbar_.Layout();
    toolbar_.RefreshTexts();
    ApplyTheme();
    if (infoPanel_.Visible()) {
        infoPanel_.RefreshFonts();
        UpdateInfoPanel();
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

void ViewerWindow::OnSettingChange()
{
    ApplyTheme();  // the system's app theme may have changed
    const double factor = textScaleWatcher_.ReadTextScale();
    // WM_SETTINGCHANGE comes for many unrelated settings, so the fonts and tooltips are rebuilt
    // only when the factor really differs.
    if (factor == GetUiTextScale()) {
        return;
    }
    ApplyTextScale(factor);
}

bool ViewerWindow::OnTextScaleChanged(WPARAM watcherId)
{
    // An id of 0 counts as no running watcher, so even a notice carrying 0 is turned away.
    if (textScaleWatcher_.Id() == 0 || watcherId != textScaleWatcher_.Id()) {
        return false; // a stale or foreign notice
    }
    ApplyTextScale(textScaleWatcher_.ReadTextScale());
    return true;
}

void ViewerWindow::ApplyTextScale(double factor)
{
    // The factor is stored first, because the fonts and tooltips refreshed below are to be made
    // with it.
    SetUiTextScale(factor);
    RefreshUiFonts(hwnd);
    toolbar_.RefreshTexts();
    if (infoPanel_.Visible()) {
        infoPanel_.RefreshFonts();
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Takes a path handed over by another start of the program. The data of WM_COPYDATA is valid only
// during the message, so the path is copied into a string before use. An empty or missing path
// opens nothing, yet the window still comes to the front.
bool ViewerWindow::OnCopyData(WPARAM, const COPYDATASTRUCT* record)
{
    const std::wstring path = PathFromCopyData(record);
    if (!path.empty() && PathFileExistsW(path.c_str())) {
        if (archiveCalls_.Active()) {
            archiveCalls_.DeferOpen(path);  // opened once the archive call has ended
        } else {
            OpenPath(path);
        }
    }
    SetForegroundWindow(hwnd);
    ShowWindow(hwnd, SW_RESTORE);
    return true;
}

// Takes ownership of the brush and deletes the one held before. The window class must no longer
// use the old brush when this is called, and passing the brush already held would leave a deleted
// handle in the member.
void ViewerWindow::SetClassBackgroundBrush(HBRUSH brush)
{
    if (classBackgroundBrush_ != nullptr) {
        DeleteObject(classBackgroundBrush_);
    }
    classBackgroundBrush_ = brush;
}

} // namespace lorva
