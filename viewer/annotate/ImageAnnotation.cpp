/*
 * Sends a copy of the current picture to the annotation service and takes the result back.
 * AnnotateCurrentImage records the picture's generation, hides the window and opens the session;
 * the service later calls OnAnnotationDone, which leads to Finish. Finish replaces the pixels if
 * the generation still matches, and brings the window back. `pending_` is true between the two,
 * and CancelForDestroy relies on it.
 */
#include "viewer/annotate/ImageAnnotation.h"

#include <new>

#include "framework/platform/ShowWindowNoAnimation.h"
#include "framework/text/LocalizedStrings.h"
#include "imaging/CurrentImage.h"
#include "imaging/PixelMath.h"

namespace lorva {

const AnnotationServiceTable* ImageAnnotation::Service() const
{
    return service_ != nullptr ? service_() : nullptr;
}

bool ImageAnnotation::CanAnnotate() const
{
    const AnnotationServiceTable* service = Service();
    if (service == nullptr || service->IsAnnotationSessionActive() != 0 || host_.AnnotationHeld()) {
        return false;
    }
    return (image_.Bitmap() != nullptr || image_.Dib() != nullptr) && !image_.IsMultiFrame();
}

void ImageAnnotation::AnnotateCurrentImage()
{
    const AnnotationServiceTable* service = Service();
    // Repeats the tests of CanAnnotate and also needs readable DIB bits, because the copy is made
    // from them.
    if (service == nullptr || service->IsAnnotationSessionActive() != 0 || host_.AnnotationHeld() ||
        (image_.Bitmap() == nullptr && image_.Dib() == nullptr) || image_.IsMultiFrame() ||
        image_.DibBits() == nullptr) {
        return;
    }
    StraightPixels copy;
    if (!MakeStraightPixels(image_.DibBits(), image_.DibWidth(), image_.DibHeight(), copy)) {
        host_.ShowToast(GetLocalizedString(kAnnotationFailedText), kAnnotationToastMs);
        return;
    }
    host_.StopAnimationTimer();
    generation_ = image_.Generation();
    HWND window = host_.AnnotationWindow();
    wasVisible_ = window != nullptr && IsWindowVisible(window);
    service->SetAnnotationLanguage(GetCurrentLanguageFile().c_str());
    // Set before the call: a completion arriving inside it would clear the flag, and setting it
    // afterwards would leave it stuck at true.
    pending_ = true;
    ShowWindowNoAnimation(window, SW_HIDE);
    const uint32_t code = service->OpenImageForAnnotation(&copy.descriptor, OnAnnotationDone, this);
    if (code == kAnnotationOk) {
        return;  // the service holds its own copy
    }
    // Refused: the flag and the window's visibility go back to what they were.
    pending_ = false;
    if (wasVisible_) {
        ShowWindowNoAnimation(window, SW_SHOW);
    }
    host_.ShowToast(GetLocalizedString(kAnnotationFailedText), kAnnotationToastMs);
}

void ImageAnnotation::CancelForDestroy()
{
    // A session that this object did not open is left alone.
    if (!pending_) {
        return;
    }
    if (const AnnotationServiceTable* service = Service()) {
        service->CancelAnnotationSession();
    }
}

void ImageAnnotation::OnAnnotationDone(void* context, uint32_t code, const ImageDescriptor* image)
{
    // `context` is the `this` passed on opening, so the object must outlive the session.
    static_cast<ImageAnnotation*>(context)->Finish(code, image);
}

void ImageAnnotation::Finish(uint32_t code, const ImageDescriptor* image)
{
    pending_ = false;
    // Nothing of the image or window is touched once destruction has begun.
    if (host_.AnnotationWindowClosing()) {
        return;
    }
    if (code == kAnnotationOk) {
        // The picture must still be the one handed over, and of its size.
        const int replaced =
            image == nullptr || image_.Generation() != generation_ ? 0 : image_.ReplacePixels(image);
        // Example: opened at generation 7, finished at 8 gives 0, so the success becomes a failure
        // and the toast appears. A result of 2 notifies the host; any other nonzero value counts
        // as success without a notice.
        if (replaced == 0) {
            code = kAnnotationFailed;
        } else if (replaced == 2) {
            host_.OnAnnotationApplied();
        }
    }
    HWND window = host_.AnnotationWindow();
    if (wasVisible_ && window != nullptr) {
        ShowWindowNoAnimation(window, SW_SHOW);
        SetForegroundWindow(window);
    }
    // Cancelling is the user's choice and stays silent.
    if (code != kAnnotationOk && code != kAnnotationCancelled) {
        host_.ShowToast(GetLocalizedString(kAnnotationFailedText), kAnnotationToastMs);
    }
}

}  // namespace lorva
