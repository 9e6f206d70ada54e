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
    // The caches hold the picture as it was: the next visit decodes and draws it again.
    ForgetFile(currentPath_);
    UpdateTitle();
    UpdateInfoPanel();
    InvalidateRect(hwnd, nullptr, FALSE);
}

}  // namespace lorva
