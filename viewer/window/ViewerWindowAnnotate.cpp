// The viewer window's side of annotating its picture: command 40054 forwards to the annotation concern
// (annotate/ImageAnnotation.h), and the window answers what it asks (AnnotationHost).
#include "viewer/window/ViewerWindow.h"

namespace lorva {

void ViewerWindow::AnnotateCurrentImage()
{
    annotation_.AnnotateCurrentImage();
}

bool ViewerWindow::AnnotationHeld() const
{
    // A screen capture or a recording region selection in progress holds it too.
    return crop_.Active() || (screenTools_ && screenTools_->Capturing());
}

void ViewerWindow::OnAnnotationApplied()
{
    // Later: PreloadCache::Remove and ThumbCache::Remove of the current path.
    UpdateTitle();
    // Later: UpdateInfoPanel.
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace lorva
