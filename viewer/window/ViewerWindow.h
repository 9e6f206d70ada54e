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
//   window modes (view/), the colour theme choice (theme/), the file commands (files/), open, save
//   and wallpaper (opensave/), the conversions (convert/), with the pure rules beside them
//   (input/, playback/, startup/, commands/, title/, navigation/). The thumbnail cache
//   (imaging/ThumbCache.h) is imaging state that the filmstrip reads. The system's modal dialogs that
//   commands open come through one record (systemdialogs/), which tests replace.
// - The window's own files are glue only: ViewerWindow.cpp (message map, creation, destruction,
//   settings, window-level commands), ViewerWindowOpen.cpp (opening, loading, navigation, title),
//   ViewerWindowPaint.cpp (painting), ViewerWindowInput.cpp (keys, mouse, view commands) and
//   ViewerWindowPlayback.cpp (playback), ViewerWindowArchive.cpp (browsing archives, the preload
//   cache's requests), ViewerWindowInfoPanel.cpp (the information panel), ViewerWindowEdit.cpp (the
//   edit, view and theme commands), ViewerWindowFiles.cpp (what the file commands ask). They read the messages, ask the concerns and apply what they answer. The
//   method names that other code knows (OpenPath, LoadCurrentImage, UpdateTitle,
//   GetViewRect, ShowToast, GetAnimationStatus, ...) stay here and forward to the concern.
// - A concern never includes this header. It gets what it needs at construction: references to the
//   shared state it reads, and, when it must call back, a small host interface declared in its own
//   header (PlaybackHost in playback/Playback.h) that the window implements. Timer and message ids
//   are declared by the concern that owns them (timer 101 and 0xBB21 in playback/Playback.h, timer
//   102 in overlays/Toast.h, 0xBB20 in imaging/ThumbCache.h); the window's own are below.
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
#include "framework/vesk/Window.h"
#include "imaging/CurrentImage.h"
#include "imaging/FolderFileList.h"
#include "imaging/PreloadCache.h"
#include "imaging/ThumbCache.h"
#include "imaging/arch/ArchiveSession.h"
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
#include "viewer/opensave/OpenSaveCommands.h"
#include "viewer/overlays/OverlayLayout.h"
#include "viewer/overlays/Toast.h"
#include "viewer/playback/Playback.h"
#include "viewer/render/ViewPainter.h"
#include "viewer/seam/ScreenToolsApi.h"
#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/systemdialogs/SystemDialogs.h"
#include "viewer/theme/ThemeChoice.h"
#include "viewer/view/WindowModes.h"

namespace lorva {

// Custom messages and timers of the window itself, and those of concerns still to come. The full
#include "imaging/PreloadCache.h"
#include "imaging/ThumbCache.h"
#include "imaging/arch/ArchiveSession.h"
// timer 0x4653484B hot-key retry.
inline constexpr UINT kMsgTextScaleChanged = WM_APP + 7; // 0x8007, from the text-scale watcher
inline constexpr UINT kMsgToolbarContextMenu = 0xBB10;
inline constexpr UINT kMsgToolbarAutoHide = 0xBB11;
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

    // Applies the theme settings: the dark or light decision from colorTheme (and the Windows app theme
    // when it follows the system) becomes the process-wide dark-UI flag that dialogs and controls read.
    // The window's own colours, menu bar, toolbar and title bar follow with their concerns.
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
    const CurrentImage& Image() const { return image_; }
    const std::wstring& LoadError() const { return loadError_; }
    const FolderFileList& Folder() const { return folderList_; }
    const PreloadCache& Preload() const { return preload_; }

private:
    // Lifecycle and window-level handlers (ViewerWindow.cpp).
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

    // Keys, mouse and the view commands (ViewerWindowInput.cpp).
    bool IsCommandEnabled(UINT id) const;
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
    HMENU mainMenu_ = nullptr;
    bool menuBarBound_ = false;
    std::vector<std::wstring> languageFiles_; // behind the language menu, ids 40200 upward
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

    // Theme: the dark flag of the last theme application (-1 before the first).
    int cachedDark_ = -1;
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
    // Made last, over the window's host interface; gone first.
    std::unique_ptr<ScreenTools> screenTools_;
};

} // namespace lorva
