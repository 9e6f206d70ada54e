// The commands that edit the current image (see ImageEdits.h).
#include "viewer/edit/ImageEdits.h"

#include "framework/text/LocalizedStrings.h"
#include "imaging/CurrentImage.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/edit/RotationSave.h"
#include "viewer/seam/UpperLayerCalls.h"

namespace lorva {

bool ImageEdits::HasImage() const
{
    return image_.Bitmap() != nullptr || image_.Dib() != nullptr;
}

void ImageEdits::Rotate(bool clockwise)
{
    if (!HasImage() || host_.EditHeld()) {
        return;
    }
    // An animation turns into a still for the edit, but its file keeps all its frames: never written.
    const bool multiFrame = image_.IsMultiFrame();
    host_.StopAnimationTimer();
    if (image_.PushUndoAndRotate90(clockwise) && host_.AutoSaveRotation() && !multiFrame) {
        const std::wstring path = host_.RotationSaveTarget();
        if (!path.empty() && SavesRotationInPlace(path)) {
            SaveImageReplacing(image_, path, host_.JpegQuality());
            // Saved or not, what the caches decoded earlier is no longer what the viewer shows.
            host_.OnFileReplaced(path);
        }
    }
    host_.RefitView();
    host_.UpdateTitle();
    host_.RepaintView(false);
}

void ImageEdits::Resize()
{
    if (!HasImage() || host_.EditHeld() || dialogs_.showResizeDialog == nullptr) {
        return;
    }
    host_.StopAnimationTimer();
    ResizeRequest request{0, 0, true};
    if (!dialogs_.showResizeDialog(host_.EditWindow(), image_.Width(), image_.Height(), request)) {
        return;
    }
    image_.PushUndo();
    image_.Resize(request.width, request.height);
    host_.RefitView();
    host_.UpdateTitle();
    host_.RefreshPanelFrames();
    host_.RepaintView(false);
}

void ImageEdits::Enhance(HWND sender)
{
    if (!HasImage()) {
        host_.ShowToast(GetLocalizedString(kTextEnhanceNeedsImage), kEnhanceToastMs);
        return;
    }
    if (host_.EditHeld()) {
        host_.ShowToast(GetLocalizedString(kTextEnhanceFinishCrop), kEnhanceToastMs);
        return;
    }
    RECT anchor = {};
    const bool flyout = dialogs_.showEnhanceFlyout != nullptr && host_.ToolbarAnchor(sender, cmd::EnhanceView, &anchor);
    if (!flyout && dialogs_.showEnhanceDialog == nullptr) {
        return;
    }
    host_.ClearToast();
    host_.StopAnimationTimer();
    // The preview works on this snapshot; it stays on the undo stack when the result is kept.
    if (!image_.PushUndo()) {
        host_.ShowToast(GetLocalizedString(kTextEnhanceUnavailable), kEnhanceToastMs);
        return;
    }
    EnhanceResult values;
    const EnhancePreviewCallback preview = [this](const EnhanceResult& v) { return PreviewEnhancement(v); };
    const bool kept = flyout ? dialogs_.showEnhanceFlyout(host_.EditWindow(), anchor, preview, values)
                             : dialogs_.showEnhanceDialog(host_.EditWindow(), preview, values);
    if (!kept || IsNoEnhancement(values)) {
        // Cancelled, failed, or nothing to apply: the picture as it was and no undo step.
        image_.Undo();
        if (!kept && flyout) {
            host_.ShowToast(GetLocalizedString(kTextEnhanceUnavailable), kEnhanceToastMs);
        }
    } else if (image_.RevertToSnapshot()) {
        image_.ApplyEnhance(values);
    }
    host_.UpdateTitle();
    host_.RepaintView(false);
}

bool ImageEdits::PreviewEnhancement(const EnhanceResult& values)
{
    if (!image_.RevertToSnapshot()) {
        return false;
    }
    if (!IsNoEnhancement(values)) {
        image_.ApplyEnhance(values);
    }
    return host_.RepaintView(true);
}

void ImageEdits::Undo()
{
    if (!image_.Undo()) {
        return;
    }
    host_.RefitView();
    host_.UpdateTitle();
    host_.RepaintView(false);
}

}  // namespace lorva
