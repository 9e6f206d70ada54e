// The program's one main window (class "LorvaViewer"): its state, its message map and its lifecycle.
// The object lives on the stack of the start-up sequence (viewer/Program.cpp); the window is created
// hidden and shown by it.
//
// How the window and its concerns fit together:
// - The window keeps the state that several concerns share (the current image, the folder list, the
//   view's zoom and pan, the flags copied from the settings, full screen, the recent files), routes
//   every message, creates and destroys, and owns one object per concern, each in a folder of its own
//   under viewer/: the painter (render/), the pointer tracker (input/), playback (playback/), the
//   toast and the overlays' drawing (overlays/), the filmstrip (filmstrip/), crop mode (crop/),
//   annotating the image (annotate/), the information panel (infopanel/), the edits (edit/), the
//   window modes (view/), the colour theme choice and the chrome's colours (theme/), the file commands
//   (files/), open, save and wallpaper (opensave/), the conversions (convert/), the menus (menus/), the
//   toolbar (toolbar/) and the dark menu bar (framework/menu/), with the pure rules beside them
//   (input/, playback/, startup/, commands/, title/, navigation/). The thumbnail cache
//   (imaging/ThumbCache.h) is imaging state that the filmstrip reads. The system's modal dialogs that
//   commands open come through one record (systemdialogs/), which tests replace.
// - The window's own files are glue only: ViewerWindow.cpp (message map, creation, destruction,
//   settings, window-level commands), ViewerWindowOpen.cpp (opening, loading, navigation, title),
//   ViewerWindowPaint.cpp (painting), ViewerWindowInput.cpp (keys, mouse, view commands),
//   ViewerWindowPlayback.cpp (playback), ViewerWindowArchive.cpp (browsing archives, the preload
//   cache's requests), ViewerWindowInfoPanel.cpp (the information panel), ViewerWindowEdit.cpp (the
//   edit, view and theme-dialog commands), ViewerWindowFiles.cpp (what the file commands ask),
//   ViewerWindowCommands.cpp (the command state) and ViewerWindowChrome.cpp (menus, toolbar and
//   theme). They read the messages, ask the concerns and apply what they answer. The method names that
//   other code knows (OpenPath, LoadCurrentImage, UpdateTitle,
//   GetViewRect, ShowToast, GetAnimationStatus, ...) stay here and forward to the concern.
// - A concern never includes this header. It gets what it needs at construction: references to the
//   shared state it reads, and, when it must call back, a small host interface declared in its own
//   header (PlaybackHost in playback/Playback.h, MenuHost in menus/MainMenu.h) that the window
//   implements. Timer and message ids are declared by the concern that owns them (timer 101 and
//   0xBB21 in playback/Playback.h, timer 102 in overlays/Toast.h, 0xBB20 in imaging/ThumbCache.h,
//   0xBB10 and 0xBB11 in toolbar/Toolbar.h); the window's own are below.
// - Calls up the layer order (dialogs, screen tools) go through the seam record given at construction
//   (viewer/seam/UpperLayerCalls.h); every entry may be null. The screen tools are one object made
//   through the seam over the window's ScreenToolsHost (viewer/seam/ScreenToolsApi.h; the glue is
//   ViewerWindowScreenTools.cpp): it sees the messages first, takes its command ids and answers their
//   state and submenus.
//
// Adding a concern (menus/, toolbar/, filmstrip/, infopanel/, ...): put its object, its rules and, if
// it calls back, its host interface in its folder; add one member here (after the state it reads),
// its messages to the map and its calls to the lifecycle in ViewerWindow.cpp; nothing in the other
// concerns changes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/dpi/TextScaleWatcher.h"
#include "framework/menu/UahMenuBar.h"
#include "framework/vesk/Window.h"
#include "imaging/CurrentImage.h"
#include "imaging/FolderFileList.h"
#include "imaging/PreloadCache.h"
#include "imaging/ThumbCache.h"
#include "imaging/arch/ArchiveSession.h"
#include "viewer/commands/CommandState.h"
#include "viewer/annotate/ImageAnnotation.h"
#include "viewer/archive/ArchiveCallGuard.h"
#include "viewer/convert/ConversionCommands.h"
#include "viewer/crop/CropMode.h"
#include "viewer/edit/ImageEdits.h"
#include "viewer/files/FileCommands.h"
#include "viewer/filmstrip/Filmstrip.h"
#include "viewer/infopanel/InfoPanel.h"
#include "viewer/input/PointerTracker.h"
#include "viewer/input/ZoomPan.h"
#include "viewer/menus/MainMenu.h"
#include "viewer/opensave/OpenSaveCommands.h"
#include "viewer/overlays/OverlayLayout.h"
#include "viewer/overlays/Toast.h"
#include "viewer/playback/Playback.h"
#include "viewer/render/ViewPainter.h"
#include "viewer/seam/ScreenToolsApi.h"
#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/systemdialogs/SystemDialogs.h"
#include "viewer/theme/ThemeChoice.h"
#include "viewer/theme/ThemeColors.h"
#include "viewer/toolbar/Toolbar.h"
#include "viewer/view/WindowModes.h"

namespace lorva {

// Custom messages and timers of the window itself, and those of concerns still to come. The full
// table: 0x8007 text scale (here); 0xBB10, 0xBB11 toolbar (toolbar/Toolbar.h); 0xBB20 thumbnails
// (imaging/ThumbCache.h); 0xBB21 animation stream (playback/Playback.h); 0xBB22, 0xBB23 text
// recognition and recorder (also 100 ms timer ids); 0x812C tray icon; 0x8008 requests that waited for
// an archive call (archive/ArchiveCallGuard.h); timer 101 animation (playback/Playback.h); timer 102
// toast (overlays/Toast.h); timer 0x4653484B hot-key retry.
inline constexpr UINT kMsgTextScaleChanged = WM_APP + 7; // 0x8007, from the text-scale watcher
inline constexpr UINT kMsgOcrProvidersChanged = 0xBB22;
inline constexpr UINT kMsgRecorderCapsChanged = 0xBB23;
inline constexpr UINT kMsgTrayIcon = WM_APP + 0x12C; // 0x812C
inline constexpr UINT_PTR kTimerHotkeyRetry = 0x4653484B;
inline constexpr int kIconResourceId = 101;

class ViewerWindow : public Vesk::CUserWindow,
                     private PlaybackHost,
                     private AnnotationHost,
                     private EditHost,
                     private WindowModesHost,
                     private ThemeChoiceHost,
                     private MenuHost,
                     private ScreenToolsHost,
                     private FileCommandHost {
public:
    explicit ViewerWindow(const UpperLayerCalls& upperLayers = {});
    ~ViewerWindow() override;

    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnDpiChanged(WPARAM wParam, const RECT* suggested) override;
    void OnFinalMessage(HWND window) override {}
    void GetWndClassInfo(WNDCLASSEXW& windowClass) override;
    const wchar_t* GetWndClassName() override;

    // Opening and navigation (ViewerWindowOpen.cpp).
    // Turns a path into the folder list to browse, shows it and remembers it among the recent files;
    // false when the picture could not be loaded (then it is not remembered).
    bool OpenPath(const std::wstring& path);
    // Shows the folder list's current item; false when it could not be decoded.
    bool LoadCurrentImage();
    // Makes `index` the current item and shows it; false when it could not be shown, or when the
    // request came while an archive call runs (a password prompt's loop), which drops it.
    bool ShowItem(std::size_t index);
    void OnNext();
    void OnPrevious();
    void UpdateTitle() override;

    // Archives and the preload cache (ViewerWindowArchive.cpp).
    // Queues the next, the previous and the second-next item for the preload cache.
    void PreloadNeighbours();
    // Hands the shown archive entry's display pixels to the thumbnail cache, so that the filmstrip
    // shows it without a second extraction.
    void SeedArchiveThumbnail();
    // The UI thread is inside an archive open or extraction (a password prompt may be showing).
    bool InsideArchiveCall() const { return archiveCalls_.Active(); }

    // The client area less the toolbar and filmstrip bands (ViewerWindowPaint.cpp).
    RECT GetViewRect() const;
    // The filmstrip's band: the client's width at its top or bottom (filmstripPos), the height of the
    // thumbSize setting at the window's DPI, which it also stores as the band height.
    RECT FilmstripRect();

    // The receiver of a second start's hand-over; always handled.
    bool OnCopyData(WPARAM wParam, const COPYDATASTRUCT* record);

    // Copies the settings that the window keeps into it and saves the settings.
    void ApplySettings();

    // Whether a command is enabled and checked now (ViewerWindowCommands.cpp, commands/CommandState.h).
    CommandState QueryCommandState(UINT id) const;

    // Menus, toolbar and theme (ViewerWindowChrome.cpp; menus/, toolbar/, theme/).
    // Builds and installs the menu bar (held aside while full screen is on).
    void BuildMainMenu();
    // The popup palette of an explicit theme mode; false while the theme follows the system.
    bool GetMenuPalette(MenuPalette* palette) const;
    // Applies the theme settings to the view, the toolbar, the menu bar and the frame.
    void ApplyTheme();

    // The transient one-line message: shown for `lifetimeMs` on timer 102 (an empty text shows none).
    void ShowToast(const std::wstring& text, uint32_t lifetimeMs) override;
    // Ends the transient message of timer 102.
    void ClearToast() override;

    // Animation playback on timer 101 (ViewerWindowPlayback.cpp, playback/Playback.h).
    void StartAnimation();
    void ScheduleAnimationTimer();
    void StopAnimationTimer() override;
    // One frame back (direction <= 0) or forward; `stop` ends playback first.
    void StepFrame(int32_t direction, bool stop);
    void OnPlayPause();
    void OnNextFrame() { StepFrame(+1, true); }
    void OnPreviousFrame() { StepFrame(-1, true); }
    // The stream ended, failed, began a new pass or learned its frame count.
    void OnAnimStreamNotify();
    AnimationStatus GetAnimationStatus() const;

    // The information panel (ViewerWindowInfoPanel.cpp, infopanel/InfoPanel.h): its rows follow the
    // current image while its window exists (hidden or not).
    void UpdateInfoPanel() override;
    bool InfoPanelVisible() const { return infoPanel_.Visible(); }
    const InfoPanel& InformationPanel() const { return infoPanel_; }

    // Command 40054 (ViewerWindowAnnotate.cpp, annotate/ImageAnnotation.h): opens the annotation canvas
    // on the current picture; the service's completion takes the result back.
    void AnnotateCurrentImage();
    bool AnnotationPending() const { return annotation_.Pending(); }

    // Crop mode, command 40027 and key K (ViewerWindowCrop.cpp, crop/CropMode.h).
    // Enters crop mode over the picture, or leaves it when it is on; playback stops either way.
    void OnCropCommand();
    // Chooses an aspect preset (0 free, 1 1:1, 2 4:3, 3 16:9).
    void SetCropAspect(int32_t mode);
    // Cuts the picture to the rectangle as one undoable edit and leaves crop mode.
    void CommitCrop();
    // Leaves crop mode without cutting.
    void EndCropMode();
    // The crop rectangle on screen at the present zoom and pan.
    RECT CropScreenRect() const;
    // The frame's handle under a client point (crop/CropRules.h).
    int32_t CropHandleHitTest(POINT point) const;
    const CropState& Crop() const { return crop_.State(); }
    // The screen tools made through the seam (null without them).
    ScreenTools* Tools() const { return screenTools_.get(); }
    bool UnsavedCapture() const { return unsavedCapture_; }
    bool Playing() const { return playback_.Playing(); }
    uint32_t LoopCounter() const { return playback_.LoopCounter(); }

    // The system's dialogs that the commands open (tests give stand-ins).
    void UseSystemDialogs(const SystemDialogs& dialogs) { systemDialogs_ = dialogs; }

    // State that tests and the start-up sequence look at.
    bool IsClosing() const { return closing_; }
    bool ExitRequested() const { return exitRequested_; }
    const std::vector<std::wstring>& RecentFiles() const { return recentFiles_; }
    const std::wstring& ToastText() const { return toast_.Text(); }
    bool FilmstripShown() const { return filmstripShown_; }
    int32_t FilmstripBand() const { return filmstripBand_; }
    const std::vector<FilmstripCell>& FilmstripCells() const { return filmstrip_.Cells(); }
    const ThumbCache& Thumbnails() const { return thumbs_; }
    bool TransparencyGrid() const { return transparencyGrid_; }
    bool LoopFolder() const { return loopFolder_; }
    int32_t JpegQuality() const override { return jpegQuality_; }
    bool HighestQuality() const { return highestQuality_; }
    bool AutoSaveRotation() const override { return autoSaveRotation_; }
    bool FullScreen() const { return fullScreen_; }
    bool Borderless() const { return borderless_; }
    bool AlwaysOnTop() const { return alwaysOnTop_; }

    const ZoomPanState& View() const { return view_; }
    // The current image holds an editable bitmap or a display bitmap.
    bool HasImage() const { return image_.Bitmap() != nullptr || image_.Dib() != nullptr; }
    const CurrentImage& Image() const { return image_; }
    const std::wstring& LoadError() const { return loadError_; }
    const FolderFileList& Folder() const { return folderList_; }
    const PreloadCache& Preload() const { return preload_; }
    const MainMenu& Menus() const { return menus_; }
    const Toolbar& ToolbarStrip() const { return toolbar_; }
    const Vesk::CUahMenuBar& MenuBarPainter() const { return menuBar_; }
    const ThemeColorSet& ThemeColors() const { return theme_; }

private:
    // Lifecycle and window-level handlers (ViewerWindow.cpp).
    // The message map without the dark menu bar's filter, which sees what this leaves.
    bool RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    bool OnCreate();
    void OnDestroy();
    void OnSize(WPARAM type);
    bool OnTimer(UINT_PTR id);
    // 0xBB20: thumbnails are ready (the filmstrip's band is repainted) or background thumbnails of an
    // archive were switched off (a toast).
    void OnThumbnailsReady(LPARAM lParam);
    // The filmstrip band height for the thumbSize setting at the window's DPI.
    void UpdateFilmstripBand();
    void OnSettingChange();
    bool OnTextScaleChanged(WPARAM watcherId);
    void ApplyTextScale(double factor);
    bool OnCommand(WPARAM wParam, LPARAM lParam);
    void OnLanguageCommand(UINT id);
    // The toolbar's settings (buttons, alignment, auto-hide, dock, visibility).
    void ApplyToolbarSettings();
    void OnSettingsCommand(int startPage);
    void SavePlacement();
    void UpdateToolbarDock();
    void SetClassBackgroundBrush(HBRUSH brush);

    // Archives (ViewerWindowArchive.cpp).
    // Opens an archive path into the folder list (true), or shows why it cannot be browsed (false).
    bool OpenArchivePath(const std::wstring& path);
    // Shows the archive's current entry: a preload hit, else the entry extracted (with prompts).
    bool LoadArchiveEntry(const std::wstring& path, int& status);
    // The archive browsed so far is left: its extractions stop and the image lets go of its files.
    void LeaveArchive();
    // Empties the list, the image and the caches (an archive that cannot be browsed).
    void ClearBrowsing();
    // Shows an archive that cannot be browsed: nothing to step through and the reason as the error text.
    void ShowArchiveFailure(const std::wstring& path, const std::wstring& error);
    // The caches forget what they hold and take the session now browsed (null for a folder).
    void ResetCaches(const std::shared_ptr<arch::ArchiveSession>& session);
    void SeedThumbnailFromDisplayPixels(const std::wstring& key, const uint8_t* premultipliedBgra, int32_t width,
                                        int32_t height);
    // Runs a close or a hand-over that waited for an archive call to end (on kMsgArchiveRequestsWaiting).
    void RunDeferredArchiveRequests();

    // Opening (ViewerWindowOpen.cpp).
    void OnOpenRecent(UINT id);
    void OnClearRecent();
    void OnDropFiles(HDROP drop);

    // Painting (ViewerWindowPaint.cpp).
    ImageExtent ShownExtent() const;
    ViewFrame FrameToPaint() const;
    void OnPaint();
    bool OnPrintClient(HDC dc);
    // The overlays over the finished frame (the painter's overlay callback, context = the window).
    static void OverlayCallback(HDC dc, void* window);
    void PaintOverlays(HDC dc);
    bool OverlaysNeeded() const;

    // The screen tools' answer for their own ids; false for every other id and without them
    // (ViewerWindowScreenTools.cpp).
    bool QueryScreenToolsCommandState(UINT id, CommandState* state) const;

    // Menus, toolbar and theme (ViewerWindowChrome.cpp).
    void BuildRecentFilesMenu() { menus_.BuildRecentFiles(); }
    void CheckThemeMenuItem() { menus_.CheckThemeItem(); }
    void BindImmersiveMenuBar() { menus_.BindToRenderer(); }
    // The filmstrip's menu has ids of its own, not commands: the command state must not mark it.
    void OnInitMenuPopup(HMENU popup)
    {
        if (popup != filmstripMenu_) {
            menus_.OnInitMenuPopup(popup);
        }
    }
    void PrepareMenuItems(HMENU popup) { menus_.PrepareItems(popup); }
    // WM_CONTEXTMENU: the picture's, the empty window's or the filmstrip's menu; false when not ours.
    bool OnContextMenu(WPARAM wParam, LPARAM lParam);
    // 0xBB10: the toolbar's menu at the screen point in lParam.
    void OnToolbarMenu(LPARAM lParam);
    // 0xBB11: the toolbar follows the pointer while it hides itself.
    void OnToolbarAutoHideNotice();
    void UpdateToolbarHover(POINT point);
    void ApplyMenuBarColors(int mode, COLORREF secondary, bool dark);
    // After the toolbar's dock or the filmstrip's place or size changed: the strip's place, the picture
    // refitted or re-centred, the background filled again, a repaint.
    void RelayoutBands();
    // Commands 40046, 40048, 40049 and 40060-40063; false for any other id.
    bool OnChromeCommand(UINT id);
    // Context menus and the toolbar's menu, drawn by the popup renderer in the theme's mode.
    UINT TrackMenu(HMENU menu, UINT flags, POINT screen);

    // MenuHost.
    HWND MenuWindow() const override { return hwnd; }
    CommandState MenuCommandState(cmd::CommandId id) const override { return QueryCommandState(id); }
    int MenuEllipsis(cmd::CommandId id) const override;
    std::uint32_t MenuOcrProviderMask() const override { return GetOcrProviderMask(); }
    bool MenuFullScreen() const override { return fullScreen_; }
    const std::vector<std::wstring>& MenuRecentFiles() const override { return recentFiles_; }
    // The screen tools' and recording submenus and the text-recognition provider submenu, from the
    // screen tools (ViewerWindowScreenTools.cpp).
    void AppendScreenToolsMenus(HMENU menu) override;
    void AppendOcrProviderMenu(HMENU menu) override;
    bool MenuThemePalette(MenuPalette* palette) const override { return GetMenuPalette(palette); }
    // Text recognition's availability, as the screen tools answer it (none without them).
    std::uint32_t GetOcrProviderMask() const;
    int ChooseOcrProvider() const;
    bool IsOcrAvailable() const;

    // Keys, mouse and the view commands (ViewerWindowInput.cpp).
    LRESULT ExecuteKeyCommand(UINT id);
    bool OnKeyDown(WPARAM key, LRESULT& result);
    bool OnChar(WPARAM character, LRESULT& result);
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);
    // True when an overlay took the press (no panning starts).
    bool OnLButtonDown(LPARAM lParam);
    void OnLButtonUp();
    void OnMouseMove(LPARAM lParam);
    void OnMouseLeave();
    void OnLButtonDblClk(LPARAM lParam);
    // The overlays' part of a press or double click (animation bar, arrows, filmstrip); true when
    // one of them took it.
    bool OverlayClick(POINT point, bool doubleClick);
    // The hovered navigation zone and arrow for the pointer at `point`; repaints when they change.
    void UpdateNavHover(POINT point);
    bool OnViewCommand(UINT id);
    // Command 40013: the filmstrip shown or hidden.
    void OnFilmstripCommand();
    // After a resize or a frame of another size: refit while auto-fit is on, else re-centre; title.
    void OnSizeView();

    // The animation control bar over the view rectangle, also stored in the playback object
    // (ViewerWindowPlayback.cpp).
    AnimBarLayout AnimControlLayout(const RECT& view);

    // Crop mode's share of the mouse (ViewerWindowCrop.cpp): each answers whether crop mode took it.
    bool OnCropButtonDown(POINT point);
    bool OnCropButtonUp();
    bool OnCropMouseMove(POINT point);
    // Where the crop toolbar's buttons are, for the view as it is now.
    void PlaceCropButtons();

    // The edit, view and theme commands (ViewerWindowEdit.cpp): rotate, resize, enhance, undo, full
    // screen, borderless, always on top, the stored toggles and the colour theme dialog.
    bool OnEditCommand(UINT id, LPARAM lParam);
    void OnSettingToggle(UINT id);

    // EditHost, WindowModesHost and ThemeChoiceHost (ViewerWindowEdit.cpp).
    HWND EditWindow() const override { return hwnd; }
    bool EditHeld() const override { return crop_.Active(); }
    std::wstring RotationSaveTarget() const override;
    void OnFileReplaced(const std::wstring& path) override;
    bool ToolbarAnchor(HWND sender, UINT command, RECT* anchor) const override;
    void RefitView() override;
    void RefreshPanelFrames() override;
    bool RepaintView(bool now) override;
    HWND ModesWindow() const override { return hwnd; }
    void HoldMenuBarAside() override;
    void RestoreMenuBar() override;
    void RefitAfterFrameChange() override;
    COLORREF WindowColour() const override;
    HWND ThemeOwner() const override { return hwnd; }
    void ApplyThemeSettings() override;

    // File information (40037) and the panel's toggle (40039) (ViewerWindowInfoPanel.cpp).
    void OnInfoPanelCommand(UINT id);
    // The archive entry on display, for the panel's rows (not an entry when no archive is browsed).
    ArchiveEntryRecord ArchiveRecordForPanel();

    // AnnotationHost (ViewerWindowAnnotate.cpp).
    HWND AnnotationWindow() const override { return hwnd; }
    bool AnnotationHeld() const override;
    bool AnnotationWindowClosing() const override { return closing_; }
    void OnAnnotationApplied() override;

    // ScreenToolsHost (ViewerWindowScreenTools.cpp).
    HWND ScreenToolsWindow() const override { return hwnd; }
    bool ScreenToolsClosing() const override { return closing_; }
    bool ScreenToolsExitRequested() const override { return exitRequested_; }
    bool ScreenToolsCropMode() const override { return crop_.Active(); }
    bool ScreenToolsHasImage() const override;
    const uint8_t* ScreenToolsDisplayPixels(int32_t* width, int32_t* height) const override;
    std::wstring ScreenToolsCurrentPath() const override;
    bool AdoptScreenshot(DecodedImage& screenshot) override;
    void ShowScreenToolsToast(const std::wstring& text, uint32_t lifetimeMs) override { ShowToast(text, lifetimeMs); }
    void RebuildMainMenu() override;
    uint32_t OcrMaskAtMenuBuild() const override;
    // Messages and timers 0xBB22 and 0xBB23.
    void OnOcrProvidersChanged();
    void OnRecorderCapsChanged();

    // FileCommandHost (ViewerWindowFiles.cpp).
    HWND CommandWindow() const override { return hwnd; }
    bool OpenFile(const std::wstring& path) override { return OpenPath(path); }
    bool ShowCurrentItem() override { return LoadCurrentImage(); }
    void ForgetFile(const std::wstring& path) override;
    bool ExtractShownEntry(arch::EntryBytes& bytes) override;

    // PlaybackHost (ViewerWindowPlayback.cpp).
    HWND PlaybackWindow() const override { return hwnd; }
    bool PlaybackHeld() const override { return crop_.Active(); }
    void ShowChangedFrame(bool sizeChanged) override;
    void UpdateInfoPanelFrames() override;

    // Calls up the layer order; each entry may be null.
    const UpperLayerCalls upperLayers_;

    // Screen-tools flags; their own state is the screen tools' object (last member).
    bool exitRequested_ = false;
    bool closing_ = false;
    bool ocrNoticesAccepted_ = false;
    bool recorderNoticesAccepted_ = false;
    bool unsavedCapture_ = false;

    // Imaging.
    CurrentImage image_;
    FolderFileList folderList_;
    PreloadCache preload_;
    ThumbCache thumbs_;
    // The bytes of the archive entry extracted for the current image; released at the next load.
    arch::EntryBytes heldEntryBytes_;
    std::wstring currentPath_;
    std::wstring loadError_;

    // Chrome.
    std::vector<std::wstring> recentFiles_;

    // View.
    ZoomPanState view_; // zoom, pan, auto-fit and fill
    bool fullScreen_ = false;
    WINDOWPLACEMENT placementBeforeFullScreen_ = {};
    LONG_PTR styleBeforeFullScreen_ = 0;
    bool borderless_ = false;
    bool alwaysOnTop_ = false;
    bool transparencyGrid_ = true;
    bool loopFolder_ = false;
    bool highestQuality_ = false;
    bool autoSaveRotation_ = false;
    int jpegQuality_ = 80;
    bool filmstripShown_ = false;
    int32_t filmstripBand_ = 110;

    // The filmstrip's menu while it is tracked.
    HMENU filmstripMenu_ = nullptr;
    // Theme: the colours of the last theme application (the dark flag -1 before the first).
    int cachedDark_ = -1;
    ThemeColorSet theme_;
    HBRUSH classBackgroundBrush_ = nullptr;

    // The concerns.
    ArchiveCallGuard archiveCalls_;
    PointerTracker pointer_;
    CropMode crop_;
    Playback playback_{image_, *this};
    Toast toast_;
    Filmstrip filmstrip_{folderList_, thumbs_};

    ImageAnnotation annotation_{image_, *this, upperLayers_.annotationService};
    ImageEdits edits_{image_, upperLayers_, *this};
    WindowModes modes_{fullScreen_, placementBeforeFullScreen_, styleBeforeFullScreen_, borderless_, alwaysOnTop_,
                       *this};
    SystemDialogs systemDialogs_ = SystemDialogsOfThePlatform();
    FileCommands files_{folderList_, currentPath_, image_, *this, systemDialogs_, upperLayers_};
    OpenSaveCommands openSave_{folderList_, currentPath_, image_, unsavedCapture_, jpegQuality_, *this, systemDialogs_};
    ConversionCommands conversions_{folderList_, currentPath_, *this, systemDialogs_, upperLayers_};
    ViewPainter painter_;
    InfoPanel infoPanel_{upperLayers_.createModernButton};
    TextScaleWatcher textScaleWatcher_;
    Vesk::CUahMenuBar menuBar_;
    MainMenu menus_{*this};
    Toolbar toolbar_;
    // Made last, over the window's host interface; gone first.
    std::unique_ptr<ScreenTools> screenTools_;
};

} // namespace lorva
