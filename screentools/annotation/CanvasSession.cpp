// Starting and ending a session on the canvas: the image session over a copy of the caller's pixels
// and the selection sessions over a snapshot of the screen; closing with a code (the completions are
// cleared before anything can fail, so a completion is never called twice), the result image with
// the path that keeps the transparency of an annotated picture, and the teardown.
#include "screentools/annotation/CanvasWindow.h"

#include <algorithm>
#include <cstring>

#include "screentools/annotation/AnnotationText.h"
#include "screentools/annotation/ResultImage.h"
#include "screentools/annotation/ShapeRenderer.h"

namespace annotation {

using lorva::DibSection;
using lorva::MemoryDc;
using lorva::SelectedObject;

// Both kinds of session call this before they set their own mode, size and mapping, so nothing
// from the last session carries over.
void CanvasWindow::FreshSessionState()
{
    tool_ = kToolSelect;
    selectedShape_ = -1;
    document_.Clear();
    inProgress_ = AnnotationShape();
    drawing_ = false;
    textEditing_ = false;
    textPressed_ = false;
    movingShape_ = false;
    movingSourceBox_ = false;
    moveDx_ = 0;
    moveDy_ = 0;
    // A negative index makes CommitTextEdit add a new shape; an index from 0 up replaces that
    // shape.
    editedIndex_ = -1;
    selecting_ = false;
    rightButton_ = false;
    edgeFlags_ = 0;
    pickColor_ = false;
    snapRects_.clear();
    snapIndex_ = 0;
    hover_ = RECT{0, 0, 0, 0};
    pointer_ = POINT{-1, -1};
    pointerClient_ = POINT{-1, -1};
    shownLoupe_ = RECT{0, 0, 0, 0};
    // CloseSession takes a non-null region completion as the sign to report a rectangle instead of
    // pixels, so an image session must start with none.
    regionCompletion_ = nullptr;
    regionContext_ = nullptr;
}

bool CanvasWindow::CreateCanvas(DWORD exStyle, const std::wstring& title, const RECT& rect)
{
    // Kept as the fallback for SelectionOnScreen when the window cannot be asked for its place. A
    // plain popup has no frame, so client coordinates are screen coordinates minus this origin.
    // WS_CLIPCHILDREN keeps the canvas's painting off its child controls, such as the text editor.
    screenOrigin_ = POINT{rect.left, rect.top};
    return Create(exStyle, title.c_str(), WS_POPUP | WS_CLIPCHILDREN, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, nullptr, nullptr, Vesk::GetCodeModuleHandle(), nullptr);
}

// Every failure here goes through EndSession and is told by the return value alone; the completion
// is not called. The image must hold at least width × 4 readable bytes in each row.
uint32_t CanvasWindow::BeginImageSession(const ImageDescriptor& image, AnnotationImageCallback completion,
                                         void* context)
{
    const int32_t width = static_cast<int32_t>(image.width);
    const int32_t height = static_cast<int32_t>(image.height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (!base_.Create(width, height)) {
        EndSession();
        return kAnnotationFailed;
    }
    // A second, tightly packed copy stays untouched by drawing, as BuildResult needs the original
    // alpha. Padding is dropped: with width 3 and stride 16, 12 bytes of each row are kept.
    callerPixels_.resize(rowBytes * static_cast<size_t>(height));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = image.pixels + static_cast<size_t>(image.stride) * static_cast<size_t>(y);
        std::memcpy(base_.Row(y), source, rowBytes);
        std::memcpy(callerPixels_.data() + rowBytes * static_cast<size_t>(y), source, rowBytes);
    }
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    // The primary monitor is the fallback, so a cursor position that matches no monitor still
    // yields one.
    MONITORINFO monitor = {sizeof(monitor)};
    if (!GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        EndSession();
        return kAnnotationFailed;
    }
    const RECT area = monitor.rcMonitor;
    clientWidth_ = area.right - area.left;
    clientHeight_ = area.bottom - area.top;
    // A monitor too small for the fixed margins gives zero or less and is refused here, before a
    // window exists.
    const double scale = std::min({1.0, static_cast<double>(clientWidth_ - 40) / width,
                                   static_cast<double>(clientHeight_ - 140) / height});
    if (!(scale > 0.0)) {
        EndSession();
        return kAnnotationFailed;
    }
    FreshSessionState();
    imageMode_ = true;
    imageWidth_ = width;
    imageHeight_ = height;
    // A usable mapping must stand before the window is created, since creation already sends
    // messages. RefitImage runs once the controls are there.
    originX_ = 20;
    originY_ = 120;
    scale_ = scale;
    selectionMade_ = true;
    selection_ = RECT{0, 0, width, height};
    loupe_ = false;
    if (!CreateCanvas(WS_EX_TOPMOST | WS_EX_APPWINDOW, AnnotationText(507), area)) {
        EndSession();
        return kAnnotationFailed;
    }
    // Stored only after the window exists, so a failed start leaves no completion to call.
    imageCompletion_ = completion;
    imageContext_ = context;
    CreateCanvasControls();
    RefitImage();
    ShowCanvasWindow();
    return kAnnotationOk;
}

// Takes over the snapshot. The client has the snapshot's size and scale 1 with origin 0, so one
// client pixel is one image pixel. With a region completion the session ends in a screen
// rectangle, otherwise in an image.
uint32_t CanvasWindow::BeginSelectionSession(DibSection snapshot, const RECT& screen, AnnotationImageCallback completion,
                                             void* context, AnnotationRegionCallback regionCompletion,
                                             void* regionContext)
{
    base_ = std::move(snapshot);
    const int32_t width = base_.Width();
    const int32_t height = base_.Height();
    // Without the dimmed copy the overlay is shown undimmed.
    if (dimmed_.Create(width, height)) {
        // GDI may still hold batched drawing for the snapshot; it must finish before the bits are
        // read directly.
        GdiFlush();
        DimPixels(base_.Bits(), dimmed_.Bits(), static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    FreshSessionState();
    imageMode_ = false;
    imageWidth_ = width;
    imageHeight_ = height;
    clientWidth_ = width;
    clientHeight_ = height;
    originX_ = 0;
    originY_ = 0;
    scale_ = 1.0;
    selectionMade_ = false;
    selection_ = RECT{0, 0, 0, 0};
    loupe_ = true;
    POINT cursor = {0, 0};
    GetCursorPos(&cursor);
    // From screen to client coordinates: with the overlay starting at -1920, a cursor at 100 gives
    // 2020.
    const POINT pointer = {cursor.x - screen.left, cursor.y - screen.top};
    if (!CreateCanvas(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, AnnotationText(506), screen)) {
        EndSession();
        return kAnnotationFailed;
    }
    imageCompletion_ = completion;
    imageContext_ = context;
    regionCompletion_ = regionCompletion;
    regionContext_ = regionContext;
    CreateCanvasControls();
    // Done before the window shows, so its first picture already takes the pointer's place into
    // account.
    OnMouseMove(pointer, 0);
    ShowCanvasWindow();
    return kAnnotationOk;
}

// Hands the completion over to the caller: once the members are null, neither CloseSession nor
// EndSession can reach it.
AnnotationImageCallback CanvasWindow::TakeImageCompletion(void** context)
{
    AnnotationImageCallback completion = imageCompletion_;
    *context = imageContext_;
    imageCompletion_ = nullptr;
    imageContext_ = nullptr;
    return completion;
}

// Adds the window's origin to the selection without scaling, so the result is a screen rectangle
// only at scale 1 and origin 0, as selection sessions set them.
RECT CanvasWindow::SelectionOnScreen() const
{
    POINT origin = screenOrigin_;
    RECT window;
    if (hwnd != nullptr && GetWindowRect(hwnd, &window)) {
        origin = POINT{window.left, window.top};
    }
    RECT screen = selection_;
    OffsetRect(&screen, origin.x, origin.y);
    return screen;
}

// The order matters: commit the text, take the completions, read the screen place, build the
// result, tear down, and only then call back. By the time the caller's code runs, the window and
// the session's bitmaps are gone.
void CanvasWindow::CloseSession(uint32_t code)
{
    if (!SessionRunning()) {
        return;
    }
    // Only a successful close keeps a text still being typed; any other code drops it with the
    // editor.
    if (code == kAnnotationOk && !CommitTextEdit()) {
        code = kAnnotationFailed;
    }
    DestroyTextEditor();
    AnnotationImageCallback imageCompletion = imageCompletion_;
    void* imageContext = imageContext_;
    AnnotationRegionCallback regionCompletion = regionCompletion_;
    void* regionContext = regionContext_;
    imageCompletion_ = nullptr;
    imageContext_ = nullptr;
    regionCompletion_ = nullptr;
    regionContext_ = nullptr;
    // Read while the window still exists, as EndSession destroys it.
    const RECT screen = SelectionOnScreen();
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    if (code == kAnnotationOk && regionCompletion == nullptr) {
        // An exception, such as a failed allocation, becomes a failure code, so the completion is
        // still called.
        try {
            if (!BuildResult(pixels, width, height)) {
                code = kAnnotationFailed;
            }
        } catch (...) {
            code = kAnnotationFailed;
        }
    }
    EndSession();
    if (regionCompletion != nullptr) {
        regionCompletion(regionContext, code, code == kAnnotationOk ? &screen : nullptr);
        return;
    }
    if (code == kAnnotationOk) {
        // The pixels belong to a local vector and are gone once this method returns, so the
        // callback must copy what it wants to keep. Rows have no padding: the stride is width × 4.
        const ImageDescriptor result = {32,
                                        static_cast<uint32_t>(width),
                                        static_cast<uint32_t>(height),
                                        static_cast<uint32_t>(width) * 4,
                                        pixels.data(),
                                        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4};
        imageCompletion(imageContext, kAnnotationOk, &result);
    } else {
        imageCompletion(imageContext, code, nullptr);
    }
}

// Uses up the session's bitmap, either drawing the shapes into it or freeing it, so the session
// must end afterwards, as CloseSession does. An empty selection, or one wholly outside the
// picture, returns false.
bool CanvasWindow::BuildResult(std::vector<uint8_t>& pixels, int32_t& width, int32_t& height)
{
    RECT selection;
    const RECT picture = {0, 0, imageWidth_, imageHeight_};
    if (!base_ || !IntersectRect(&selection, &selection_, &picture)) {
        return false;
    }
    width = selection.right - selection.left;
    height = selection.bottom - selection.top;
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const std::vector<AnnotationShape>& shapes = document_.Shapes();
    const size_t count = static_cast<size_t>(imageWidth_) * static_cast<size_t>(imageHeight_);
    // Selection sessions have no caller's pixels and take the simple way, as does an image whose
    // selected part is opaque.
    const bool keepAlpha = imageMode_ && callerPixels_.size() == count * 4 &&
                           SelectionHasTransparency(callerPixels_.data(), imageWidth_, selection);
    if (!keepAlpha) {
        MemoryDc dc(nullptr);
        if (!dc) {
            return false;
        }
        {
            // The inner block ends the selection of the bitmap into the DC before the bits are
            // read. The clip confines drawing to the part that is copied out.
            SelectedObject selected(dc.Get(), base_.Get());
            IntersectClipRect(dc.Get(), selection.left, selection.top, selection.right, selection.bottom);
            if (!shapes.empty() && !RenderShapes(dc.Get(), shapes, base_.Get())) {
                return false;
            }
        }
        GdiFlush();
        CopySelectionOpaque(base_.Bits(), imageWidth_, selection, pixels.data());
        return true;
    }
    // The picture itself is read from the caller's copy from here on: its DIB can go first.
    base_.Reset();
    // GDI drawing does not keep alpha, so the picture is drawn over black and over white and the
    // alpha comes from the difference. A half-transparent 200 gives about 100 on black and 228 on
    // white; an opaque pixel gives the same value on both.
    DibSection black(imageWidth_, imageHeight_);
    DibSection white(imageWidth_, imageHeight_);
    if (!black || !white) {
        return false;
    }
    MakeBackedImages(callerPixels_.data(), count, black.Bits(), white.Bits());
    // Both copies need the same shapes and the same clip, since any other difference between them
    // would count as transparency.
    for (DibSection* backed : {&black, &white}) {
        MemoryDc dc(nullptr);
        if (!dc) {
            return false;
        }
        SelectedObject selected(dc.Get(), backed->Get());
        IntersectClipRect(dc.Get(), selection.left, selection.top, selection.right, selection.bottom);
        // Each copy is its own source, so that a mosaic or magnifier over transparent pixels stays so.
        if (!shapes.empty() && !RenderShapes(dc.Get(), shapes, backed->Get())) {
            return false;
        }
    }
    GdiFlush();
    RecoverSelectionPixels(callerPixels_.data(), black.Bits(), white.Bits(), imageWidth_, selection, pixels.data());
    return true;
}

// Fit for any stage, including a start that failed halfway: handles are checked first. It calls no
// completion, so a caller who owes one must take it beforehand.
void CanvasWindow::EndSession()
{
    imageCompletion_ = nullptr;
    imageContext_ = nullptr;
    regionCompletion_ = nullptr;
    regionContext_ = nullptr;
    if (hwnd != nullptr && GetCapture() == hwnd) {
        ReleaseCapture();
    }
    // Goes before the canvas window, which would destroy its child and leave a stale handle in
    // edit_.
    DestroyTextEditor();
    if (hwnd != nullptr) {
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
    numberCursors_.Clear();
    ReleaseBackBuffer();
    DestroyCanvasControls();
    dimmed_.Reset();
    base_.Reset();
    document_.Clear();
    textPressed_ = false;
    rightButton_ = false;
    movingShape_ = false;
    drawing_ = false;
    textEditing_ = false;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(callerPixels_);
}

}  // namespace annotation
