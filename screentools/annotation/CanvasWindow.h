// The one window in which every annotation session runs (class "LorvaCaptureSelection"): a
// borderless top-most popup over a captured desktop rectangle (capture and region selection) or a
// whole monitor (image annotation). It shows the picture, lets the user choose a region, hosts the
// tools, the toolbar and the settings panel, draws the shapes, and at the end crops the annotated
// picture to the selection and hands it, or only the selected screen rectangle, to the session's
// completion. One object serves every session; its drawing settings carry over from one session to the
// next. Everything runs on the service's thread inside the window's message handling.
//
// The window's work is split by concern: CanvasWindow.cpp (messages, cursor, showing),
// CanvasPointer.cpp (the selection and the pointer), CanvasPaint.cpp (painting and the loupe),
// CanvasControls.cpp (toolbar and panel), CanvasTools.cpp (tools, commands, keys, choosers),
// CanvasTextEdit.cpp (the in-place editor), CanvasSession.cpp (starting and ending a session).
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/platform/GdiHolders.h"
#include "framework/vesk/GrowArray.h"
#include "framework/vesk/Window.h"
#include "screentools/annotation/AnnotationDocument.h"
#include "viewer/seam/AnnotationServiceApi.h"
#include "screentools/annotation/CanvasRules.h"
#include "screentools/annotation/NumberCursor.h"

namespace annotation {

// Posted by the in-place editor: wParam nonzero discards the edit, zero commits it.
inline constexpr UINT kMsgEndTextEdit = WM_APP + 0x2A;
inline constexpr wchar_t kCaptureSelectionClass[] = L"LorvaCaptureSelection";

// The colour swatches (ids 200..207) and the dimming of the capture overlay.
inline constexpr COLORREF kSwatchColors[8] = {RGB(255, 60, 60),  RGB(255, 150, 30), RGB(255, 220, 60),
                                              RGB(75, 180, 90),  RGB(45, 150, 240), RGB(170, 70, 200),
                                              RGB(20, 20, 20),   RGB(255, 255, 255)};
inline constexpr COLORREF kMarkerColor = RGB(255, 220, 60);
inline constexpr COLORREF kSelectionBlue = RGB(0, 120, 215);
inline constexpr COLORREF kImageBackground = RGB(30, 31, 36);
inline constexpr COLORREF kPanelBackground = RGB(40, 40, 40);
inline constexpr COLORREF kPanelFrame = RGB(80, 80, 80);

// The dimmed copy of a capture: each colour byte × 55 / 100, rounded down, alpha 255.
void DimPixels(const uint8_t* source, uint8_t* target, size_t count);

class CanvasWindow : public Vesk::CUserWindow {
public:
    CanvasWindow();
    ~CanvasWindow() override;

    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void GetWndClassInfo(WNDCLASSEXW& windowClass) override;
    const wchar_t* GetWndClassName() override;
    // Hands a capture session over to a scrolling capture; nothing here.
    virtual void StartScrollCapture();
    // The snapping candidates at a screen point; none here.
    virtual std::vector<RECT> QuerySnapRects(POINT screenPoint);

    // Starts an image session on a copy of the caller's pixels (checked by the caller); 0 or 5.
    uint32_t BeginImageSession(const ImageDescriptor& image, AnnotationImageCallback completion, void* context);
    // Starts a capture (no region completion) or region selection session over a rendered snapshot
    // of the screen rectangle `screen`; takes the snapshot; 0 or 5.
    uint32_t BeginSelectionSession(lorva::DibSection snapshot, const RECT& screen, AnnotationImageCallback completion,
                                   void* context, AnnotationRegionCallback regionCompletion, void* regionContext);

    // Ends the running session with `code` (0 finishes with the result); nothing when none runs.
    void CloseSession(uint32_t code);
    // The teardown: windows, bitmaps and the document; also used by failed starts.
    void EndSession();

    // A session is running exactly while its image completion is set.
    bool SessionRunning() const { return imageCompletion_ != nullptr; }

    // What tests and the service look at.
    const AnnotationDocument& Document() const { return document_; }
    const RECT& SelectionRect() const { return selection_; }
    bool SelectionMade() const { return selectionMade_; }
    const RECT& Hover() const { return hover_; }
    int32_t Tool() const { return tool_; }
    bool ImageMode() const { return imageMode_; }
    bool RegionMode() const { return regionCompletion_ != nullptr; }
    bool Modal() const { return modal_; }
    bool LoupeOn() const { return loupe_; }
    bool PickColorMode() const { return pickColor_; }
    bool TextEditing() const { return textEditing_; }
    HWND EditControl() const { return edit_; }
    int64_t SelectedShape() const { return selectedShape_; }
    COLORREF Color() const { return color_; }
    int32_t Width() const { return width_; }
    int32_t TextSize() const { return textSize_; }
    const std::wstring& FontFace() const { return fontFace_; }
    uint32_t FontWeight() const { return fontWeight_; }
    int32_t NumberStyleSetting() const { return numberStyle_; }
    int32_t SpotlightShapeSetting() const { return spotlightShape_; }
    bool FeatherSetting() const { return feather_; }
    const AnnotationShape& InProgressShape() const { return inProgress_; }
    const RECT& ToolbarRect() const { return toolbarRect_; }
    const RECT& PanelRect() const { return panelRect_; }
    ImageMapping Mapping() const { return ImageMapping{originX_, originY_, scale_}; }
    uint32_t Dpi() const { return dpi_; }
    int32_t ImageWidth() const { return imageWidth_; }
    int32_t ImageHeight() const { return imageHeight_; }
    const std::vector<RECT>& SnapCandidates() const { return snapRects_; }
    int64_t SnapIndex() const { return snapIndex_; }
    HWND Child(int32_t id) const;
    NumberCursorCache& NumberCursors() { return numberCursors_; }
    // The cursor the canvas shows at a client point.
    HCURSOR CursorAt(POINT client);
    // Paints `area` of the client area into `target` through the session's paint buffer, only inside
    // `clip` (client coordinates) when one is given.
    void PaintArea(HDC target, const RECT& area, HRGN clip = nullptr);

protected:
    // Gives `text` a message box owned by the canvas, with the modal flag set while it is open.
    void ShowCanvasMessage(const std::wstring& text, const wchar_t* caption, UINT type);
    // Commits an open in-place text edit; false when that failed.
    bool CommitTextEdit();
    // Takes the image completion and its context and clears both (the session ends here).
    AnnotationImageCallback TakeImageCompletion(void** context);
    // The selection in screen coordinates.
    RECT SelectionOnScreen() const;
    void MakeHoverTheSelection();

private:
    class ModalScope;

    // Messages (CanvasWindow.cpp).
    void OnActivateApp(bool active);
    void OnSettingChange();
    void SetCanvasCursor();
    void ShowCanvasWindow();
    void RefitImage();
    bool GestureRunning() const;
    void InvalidateClient(const RECT& client);
    void InvalidateImageRect(const RECT& image, int32_t grow);
    void InvalidateSelectionArea();
    void SetFocusToCanvas();

    // The selection and the pointer (CanvasPointer.cpp).
    void OnLButtonDown(POINT client);
    void OnMouseMove(POINT client, WPARAM keys);
    void OnLButtonUp(POINT client, WPARAM keys);
    void OnMouseWheel(int delta);
    void OnRButtonDown(POINT client);
    void OnRButtonUp();
    void UpdateSnapping(POINT screen);
    void RecomputeHover();
    RECT BrightRect() const;
    // Invalidates what a change of the bright rectangle touches (the whole bands along both frames, or
    // with movedEdgesOnly, during a drag, those of the edges that moved).
    void InvalidateSelectionChange(const RECT& before, const RECT& after, bool movedEdgesOnly = false);
    bool OverControls(POINT client) const;
    void BeginSelectionDrag(int32_t flags);

    // Painting (CanvasPaint.cpp).
    void OnPaint();
    std::vector<AnnotationShape> ShapesForPaint() const;
    void PaintPicture(HDC dc, const RECT& area);
    void PaintSelectionFrame(HDC dc);
    void PaintLoupe(HDC dc);
    RECT LoupeRect() const;
    RECT SizeLabelFor(const RECT& imageRect) const;
    // The session's client-sized paint buffer (made on the first paint, kept while the size holds).
    HDC BackBuffer();
    void ReleaseBackBuffer();
    // A DC with the UI font, kept for measuring the size label while the mouse moves.
    HDC MeasureDc() const;
    COLORREF PixelAt(POINT image) const;

    // Toolbar and panel (CanvasControls.cpp).
    void CreateCanvasControls();
    void LayoutCanvasControls();
    void UpdateCanvasControls();
    void DestroyCanvasControls();
    bool OnDrawItem(const DRAWITEMSTRUCT* item);
    LRESULT OnTrackbarCustomDraw(NMCUSTOMDRAW* draw);
    bool IsButtonActive(int32_t id) const;
    std::wstring NumberStyleName() const;
    std::wstring SpotlightDescription() const;
    void SetButtonTexts();

    // Tools, commands and keys (CanvasTools.cpp).
    void OnCommand(int32_t id);
    void SelectTool(int32_t tool);
    void SetColorAndSize(COLORREF color, int32_t size);
    void LoadShapeSettings(const AnnotationShape& shape);
    int32_t CurrentSize() const;
    bool PressTools(POINT anchor, POINT client);
    // A press took a shape: it becomes the selected shape, its kind the tool, its settings the current
    // ones, and the pointer is captured for the gesture.
    void GrabShape(size_t index);
    void StartDrawing(POINT anchor);
    void ContinueDrawing(bool shift);
    void FinishDrawing();
    bool OnKeyDown(UINT key);
    void OnKeyUp(UINT key);
    // A style menu filled by `fill`, at the bottom-left corner of its button, modal (none in region
    // mode); the chosen item or 0.
    int OpenStyleMenu(int32_t buttonId, const std::function<void(HMENU)>& fill);
    // A style was chosen: a selected shape of `kind` takes it (restyle: false when it has it already),
    // any other is deselected, and the tool becomes `kind`.
    void ApplyStyleChoice(uint32_t kind, const std::function<bool(AnnotationShape&)>& restyle);
    void ShowNumberStyleMenu();
    void ShowSpotlightStyleMenu();
    void ChooseCustomColor();
    void ChooseTextFont();
    void PickColorAt(POINT image);
    void CopyColorToClipboard();
    RECT TextHitBounds(const AnnotationShape& shape) const;
    bool ShapeHit(const AnnotationShape& shape, POINT p) const;
    AnnotationShape FreshShape() const;
    void FreshSessionState();

    // The in-place text editor (CanvasTextEdit.cpp).
    void OpenTextEditor(const AnnotationShape& shape, int64_t index);
    void LayoutTextEditor();
    void DestroyTextEditor();
    void OnEndTextEdit(bool discard);
    void OnTypedCharacter(wchar_t character);
    static LRESULT CALLBACK EditSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                             UINT_PTR id, DWORD_PTR data);

    // Starting and ending (CanvasSession.cpp).
    bool CreateCanvas(DWORD exStyle, const std::wstring& title, const RECT& rect);
    bool BuildResult(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height);

    // Bitmaps.
    lorva::DibSection base_;
    lorva::DibSection dimmed_;
    AnnotationDocument document_;

    // Tool state.
    int32_t tool_ = kToolSelect;
    int32_t numberStyle_ = kNumberFilledCircle;
    std::wstring numberTooltip_;
    int32_t spotlightShape_ = kSpotlightRectangle;
    bool feather_ = false;
    std::wstring spotlightTooltip_;
    AnnotationShape inProgress_;
    bool drawing_ = false;
    bool textEditing_ = false;
    NumberCursorCache numberCursors_;
    int64_t selectedShape_ = -1;
    bool movingShape_ = false;
    bool movingSourceBox_ = false;
    int32_t moveDx_ = 0;
    int32_t moveDy_ = 0;

    // Current drawing settings (they carry over between sessions).
    COLORREF color_ = kDefaultAnnotationColor;
    int32_t width_ = 3;
    int32_t textSize_ = 22;
    std::wstring fontFace_ = L"Segoe UI";
    uint32_t fontWeight_ = 700;
    bool italic_ = false;

    bool textPressed_ = false;
    bool modal_ = false;
    POINT textPressPoint_ = {0, 0};

    // Children and fonts.
    HWND edit_ = nullptr;
    lorva::FontHolder uiFont_;
    lorva::FontHolder glyphFont_;
    lorva::FontHolder editFont_;
    lorva::DibSection backBuffer_;
    lorva::MemoryDc backDc_;
    HGDIOBJ backOld_ = nullptr;
    mutable lorva::MemoryDc measureDc_;
    mutable HFONT measuredFont_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND trackbar_ = nullptr;
    RECT toolbarRect_ = {0, 0, 0, 0};
    RECT panelRect_ = {0, 0, 0, 0};
    uint32_t dpi_ = 96;
    int64_t editedIndex_ = -1;
    Vesk::CGrowArray<HWND> children_;

    // Pointer and selection.
    bool loupe_ = false;
    bool pickColor_ = false;
    POINT pointer_ = {-1, -1};       // image pixels
    POINT pointerClient_ = {-1, -1};
    RECT shownLoupe_ = {0, 0, 0, 0};
    bool selectionMade_ = false;
    RECT hover_ = {0, 0, 0, 0};
    std::vector<RECT> snapRects_;
    int64_t snapIndex_ = 0;
    int32_t imageWidth_ = 0;
    int32_t imageHeight_ = 0;
    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    int32_t originX_ = 0;
    int32_t originY_ = 0;
    double scale_ = 1.0;
    bool imageMode_ = false;
    std::vector<uint8_t> callerPixels_;
    POINT anchor_ = {0, 0};
    RECT selection_ = {0, 0, 0, 0};
    bool selecting_ = false;
    bool rightButton_ = false;
    int32_t edgeFlags_ = 0;
    RECT selectionAtPress_ = {0, 0, 0, 0};
    POINT screenOrigin_ = {0, 0};  // the canvas's top-left corner on the screen

    // The session's completions.
    AnnotationImageCallback imageCompletion_ = nullptr;
    AnnotationRegionCallback regionCompletion_ = nullptr;
    void* regionContext_ = nullptr;
    void* imageContext_ = nullptr;
};

// Sets the canvas's modal flag while one of its own dialogs, menus or message boxes is open, so that
// the cancelling messages do not end the session under it.
class CanvasWindow::ModalScope {
public:
    explicit ModalScope(CanvasWindow& canvas) : canvas_(canvas), was_(canvas.modal_) { canvas.modal_ = true; }
    ~ModalScope() { canvas_.modal_ = was_; }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    CanvasWindow& canvas_;
    bool was_;
};

}  // namespace annotation
