// The program's one main window (class "LorvaViewer"): its state, message map, creation and
// destruction, placement and settings saving, the hand-over receiver and the window-level commands.
// The object lives on the stack of the entry function; the window is created hidden and shown by it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/dpi/TextScaleWatcher.h"
#include "framework/vesk/Window.h"
#include "imaging/CurrentImage.h"
#include "imaging/FolderFileList.h"
#include "viewer/playback/AnimationRules.h"
#include "viewer/render/D2DRenderer.h"
#include "viewer/render/GdiRenderer.h"
#include "viewer/input/ZoomPan.h"

namespace lorva {

// Custom messages and timers of the viewer window.
inline constexpr UINT kMsgTextScaleChanged = WM_APP + 7; // 0x8007, from the text-scale watcher
inline constexpr UINT kMsgToolbarContextMenu = 0xBB10;
inline constexpr UINT kMsgToolbarAutoHide = 0xBB11;
inline constexpr UINT kMsgThumbnailsReady = 0xBB20;
inline constexpr UINT kMsgAnimationStream = 0xBB21;
inline constexpr UINT kMsgOcrProvidersChanged = 0xBB22;
inline constexpr UINT kMsgRecorderCapsChanged = 0xBB23;
inline constexpr UINT kMsgTrayIcon = WM_APP + 0x12C; // 0x812C
inline constexpr UINT_PTR kTimerAnimation = 101;
inline constexpr UINT_PTR kTimerToast = 102;
inline constexpr UINT_PTR kTimerHotkeyRetry = 0x4653484B;
inline constexpr int kIconResourceId = 101;

class ViewerWindow : public Vesk::CUserWindow {
public:
    ViewerWindow() = default;
    ~ViewerWindow() override;

    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnDpiChanged(WPARAM wParam, const RECT* suggested) override;
    void OnFinalMessage(HWND window) override {}
    void GetWndClassInfo(WNDCLASSEXW& windowClass) override;
    const wchar_t* GetWndClassName() override;

    // Turns a path into the folder list to browse, shows it and remembers it among the recent files;
    // false when the picture could not be loaded (then it is not remembered).
    bool OpenPath(const std::wstring& path);
    // Shows the folder list's current item; false when it could not be decoded.
    bool LoadCurrentImage();
    void OnNext();
    void OnPrevious();
    void UpdateTitle();
    RECT GetViewRect() const;

    // The receiver of a second start's hand-over; always handled.
    bool OnCopyData(WPARAM wParam, const COPYDATASTRUCT* record);

    // Copies the settings that the window keeps into it and saves the settings.
    void ApplySettings();

    // The transient one-line message: shown for `lifetimeMs` on timer 102 (an empty text shows none).
    void ShowToast(const std::wstring& text, uint32_t lifetimeMs);
    // Ends the transient message of timer 102.
    void ClearToast();

    // Animation playback on timer 101 (ViewerWindowAnimation.cpp).
    void StartAnimation();
    void ScheduleAnimationTimer();
    void StopAnimationTimer();
    // One frame back (direction <= 0) or forward; `stop` ends playback first.
    void StepFrame(int32_t direction, bool stop);
    void OnPlayPause();
    void OnNextFrame() { StepFrame(+1, true); }
    void OnPreviousFrame() { StepFrame(-1, true); }
    // The stream ended, failed, began a new pass or learned its frame count.
    void OnAnimStreamNotify();
    AnimationStatus GetAnimationStatus() const;
    bool Playing() const { return playing_; }
    uint32_t LoopCounter() const { return loopCounter_; }

    // State that tests and the start-up sequence look at.
    bool IsClosing() const { return closing_; }
    bool ExitRequested() const { return exitRequested_; }
    const std::vector<std::wstring>& RecentFiles() const { return recentFiles_; }
    const std::wstring& ToastText() const { return toastText_; }
    bool FilmstripShown() const { return filmstripShown_; }
    bool TransparencyGrid() const { return transparencyGrid_; }
    bool LoopFolder() const { return loopFolder_; }
    int JpegQuality() const { return jpegQuality_; }

    const ZoomPanState& View() const { return view_; }
    const CurrentImage& Image() const { return image_; }
    const std::wstring& LoadError() const { return loadError_; }

private:
    bool OnCreate();
    void OnDestroy();
    void OnSize(WPARAM type);
    void OnPaint();
    bool OnTimer(UINT_PTR id);
    void OnAnimationTick();
    // After another frame came on display: refit or re-centre when its size changed, title, repaint.
    void ShowChangedFrame(bool sizeChanged);
    void OnSettingChange();
    bool OnTextScaleChanged(WPARAM watcherId);
    void ApplyTextScale(double factor);
    bool OnCommand(WPARAM wParam, LPARAM lParam);
    void SavePlacement();
    void UpdateToolbarDock();
    void SetClassBackgroundBrush(HBRUSH brush);
    void ReleaseGdiObjects();

    // Picture, navigation and input (ViewerWindowView.cpp).
    ImageExtent ShownExtent() const;
    void OnOpenRecent(UINT id);
    void OnClearRecent();
    void OnDropFiles(HDROP drop);
    RenderScene BuildScene() const;
    bool OnPrintClient(HDC dc);
    void PaintGdi(HDC dc, const RECT& client, const RenderScene& scene);
    void ReleaseRenderResources();
    bool IsCommandEnabled(UINT id) const;
    LRESULT ExecuteKeyCommand(UINT id);
    bool OnKeyDown(WPARAM key, LRESULT& result);
    bool OnChar(WPARAM character, LRESULT& result);
    void OnMouseWheel(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(LPARAM lParam);
    void OnLButtonUp();
    void OnMouseMove(LPARAM lParam);
    void OnLButtonDblClk(LPARAM lParam);
    bool OnViewCommand(UINT id);
    void OnSizeView();
    void SyncGdiColours();

    // Screen-tools flags (the screen tools' own state arrives with them).
    bool exitRequested_ = false;
    bool closing_ = false;
    bool annotationSessionOpen_ = false;
    bool ocrNoticesAccepted_ = false;
    bool recorderNoticesAccepted_ = false;
    bool unsavedCapture_ = false;

    // Imaging.
    CurrentImage image_;
    FolderFileList folderList_;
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
    bool transparencyGrid_ = true;
    bool loopFolder_ = false;
    bool highestQuality_ = false;
    bool autoSaveRotation_ = false;
    int jpegQuality_ = 80;
    bool filmstripShown_ = false;
    int32_t filmstripBand_ = 110;

    // Input.
    bool panning_ = false;
    POINT dragStart_ = {0, 0};
    POINT panAtDragStart_ = {0, 0};
    bool mouseLeaveArmed_ = false;
    int32_t hoverZone_ = 0;
    int32_t hoverButton_ = 0;
    int32_t hoverAnimationControl_ = -1;
    int32_t wheelRemainder_ = 0;

    // Crop mode.
    bool cropActive_ = false;
    RECT cropRect_ = {};
    int cropAspect_ = 0;
    int cropHandle_ = 0;
    POINT cropDragStart_ = {0, 0};
    RECT cropRectAtDragStart_ = {};
    RECT cropButtons_[6] = {};
    int cropHoverButton_ = -1;

    // Animation.
    bool playing_ = false;
    uint32_t loopCounter_ = 0;
    RECT animationBar_ = {};
    RECT animationButtons_[3] = {};

    // Overlays.
    std::wstring toastText_;

    // Rendering.
    bool backgroundPrefilled_ = false;
    D2DRenderer renderer_;
    GdiRenderResources gdi_;
    HBRUSH classBackgroundBrush_ = nullptr;
    int cachedDark_ = -1;
    COLORREF backgroundColor_ = 0x202020;
    COLORREF filmstripColor_ = 0x303030;
    COLORREF checkerColorA_ = 0x5A5A5A;
    COLORREF checkerColorB_ = 0x787878;

    // Text scale.
    TextScaleWatcher textScaleWatcher_;
};

} // namespace lorva
