// The viewer window's side of crop mode: command 40027 and the names other code knows forward to the
// crop concern (crop/CropMode.h), and the window does what lies outside the mode's state: playback
// stops, the picture is cut as one undoable edit, the view follows, and the mouse goes to the mode
// while it is on.
#include "viewer/window/ViewerWindow.h"

#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"
#include "viewer/overlays/OverlayLayout.h"

namespace lorva {

// The command is a toggle: a second call leaves the mode without cutting. With neither a bitmap
// nor a DIB there is nothing to crop.
void ViewerWindow::OnCropCommand()
{
    if (image_.Bitmap() == nullptr && image_.Dib() == nullptr) {
        return;
    }
    // Stopped before the branch, so the picture does not change frames under the selection;
    // leaving the mode does not restart it.
    StopAnimationTimer();
    if (crop_.Active()) {
        EndCropMode();
        return;
    }
    const ImageExtent extent = ShownExtent();
    crop_.Enter(extent.width, extent.height);
    // Mouse moves now go to the crop mode, so a navigation highlight left on would not be cleared
    // by them.
    pointer_.hover = NavHover{};
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ViewerWindow::EndCropMode()
{
    crop_.End();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ViewerWindow::SetCropAspect(int32_t mode)
{
    const ImageExtent extent = ShownExtent();
    crop_.SetAspect(mode, extent.width, extent.height);
    InvalidateRect(hwnd, nullptr, FALSE);
}

// The undo copy must be taken before the cut, or undo would bring back the cropped picture. The
// view is refitted afterwards because the extent has changed.
void ViewerWindow::CommitCrop()
{
    const ImageExtent extent = ShownExtent();
    if (!crop_.Active() || !extent.Present()) {
        return;
    }
    const RECT cut = crop_.TakeCommitRect(extent.width, extent.height);
    image_.PushUndo();
    image_.Crop(cut.left, cut.top, cut.right, cut.bottom);
    RefitView();
    UpdateTitle();
    InvalidateRect(hwnd, nullptr, FALSE);
}

RECT ViewerWindow::CropScreenRect() const
{
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // arguments, and hides the free function.
    return lorva::CropScreenRect(crop_.State().rect, view_.zoom, view_.pan);
}

int32_t ViewerWindow::CropHandleHitTest(POINT point) const
{
    return CropHandleAt(CropScreenRect(), point, ScaleMetric(GetUiMetrics(hwnd), kCropHandleReach));
}

// Called before each button hit test, so the positions match the current view size and DPI.
void ViewerWindow::PlaceCropButtons()
{
    crop_.PlaceButtons(CropToolbarLayout(GetViewRect(), GetUiMetrics(hwnd)).buttons);
}

// While the mode is on with a picture shown, the click is consumed even if it hits nothing.
bool ViewerWindow::OnCropButtonDown(POINT point)
{
    if (!crop_.Active() || !ShownExtent().Present()) {
        return false;
    }
    PlaceCropButtons();
    const int32_t button = crop_.ButtonAt(point);
    if (button == kCropButtonOk) {
        CommitCrop();
    } else if (button == kCropButtonCancel) {
        EndCropMode();
    } else if (button >= 0) {
        // OK and Cancel have been ruled out, so the button's index is itself the aspect mode. A
        // negative index means no button, and a drag begins.
        SetCropAspect(button);
    } else {
        crop_.BeginDrag(hwnd, CropHandleHitTest(point), point);
    }
    return true;
}

bool ViewerWindow::OnCropButtonUp()
{
    return crop_.EndDrag();
}

bool ViewerWindow::OnCropMouseMove(POINT point)
{
    if (!crop_.Active() || !ShownExtent().Present()) {
        return false;
    }
    // A running drag is handled first, so passing over a button neither highlights it nor changes
    // the cursor.
    if (crop_.Dragging()) {
        const ImageExtent extent = ShownExtent();
        crop_.DragTo(point, view_.zoom, extent.width, extent.height);
        InvalidateRect(hwnd, nullptr, FALSE);
        return true;
    }
    PlaceCropButtons();
    const int32_t button = crop_.ButtonAt(point);
    // Repaints only when the hovered button changes, not on every move.
    if (crop_.SetHoveredButton(button)) {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    SetCursor(LoadCursorW(nullptr, button >= 0 ? IDC_HAND : CropCursorFor(CropHandleHitTest(point))));
    return true;
}

}  // namespace lorva
