// The commands that edit the current image: rotate left and right (40010, 40011) with the save back to
// the file while "Auto-save after Rotate" is on, resize (40025) through the resize dialog, enhance
// (40026) through the enhance dialog or its flyout with a live preview, and undo (40036). The image
// does the pixel work (imaging/CurrentImage.h); this concern fixes the order of the calls and what
// happens around them: playback stops, an undo step is pushed first, the view follows.
//
// The viewer window owns one `ImageEdits`, built over its current image, the seam's dialog entries
// (each may be null: the command then does nothing) and an `EditHost`, which the window implements.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "imaging/EditRequests.h"

namespace lorva {

class CurrentImage;
struct UpperLayerCalls;

inline constexpr uint32_t kEnhanceToastMs = 2200;
inline constexpr std::size_t kTextEnhanceNeedsImage = 575;    // "Open an image before using Enhance View."
inline constexpr std::size_t kTextEnhanceFinishCrop = 576;    // "Finish or cancel cropping before ..."
inline constexpr std::size_t kTextEnhanceUnavailable = 577;   // "This image could not be prepared ..."

// What the edits need of the window that shows the image.
class EditHost {
public:
    // The owner of the dialogs (null before the window exists).
    virtual HWND EditWindow() const = 0;
    // Crop mode: the commands leave the picture alone (the toolbar sends them without asking the
    // command state).
    virtual bool EditHeld() const = 0;
    virtual void StopAnimationTimer() = 0;
    // The file a rotation is written back to while auto-save is on: the current file, or empty while
    // an archive is browsed or nothing was opened from a file.
    virtual std::wstring RotationSaveTarget() const = 0;
    virtual bool AutoSaveRotation() const = 0;
    virtual int32_t JpegQuality() const = 0;
    // The file was replaced on disk: the caches forget what they decoded from it.
    virtual void OnFileReplaced(const std::wstring& path) = 0;
    // True with the screen rectangle of the toolbar's button for `command` when `sender` is the
    // toolbar's window (a flyout opens there).
    virtual bool ToolbarAnchor(HWND sender, UINT command, RECT* anchor) const = 0;
    // Refit while auto-fit is on, else re-centre at the present zoom.
    virtual void RefitView() = 0;
    virtual void UpdateTitle() = 0;
    // The information panel's frame rows follow the animation status (when the panel exists).
    virtual void RefreshPanelFrames() = 0;
    // Invalidates the view; with `now`, also paints it before returning: true when that succeeded.
    virtual bool RepaintView(bool now) = 0;
    virtual void ShowToast(const std::wstring& text, uint32_t lifetimeMs) = 0;
    virtual void ClearToast() = 0;

protected:
    ~EditHost() = default;
};

class ImageEdits {
public:
    ImageEdits(CurrentImage& image, const UpperLayerCalls& dialogs, EditHost& host)
        : image_(image), dialogs_(dialogs), host_(host)
    {
    }
    ImageEdits(const ImageEdits&) = delete;
    ImageEdits& operator=(const ImageEdits&) = delete;

    // 40010 (counter-clockwise) and 40011 (clockwise).
    void Rotate(bool clockwise);
    // 40025.
    void Resize();
    // 40026; `sender` is the window the command came from (lParam): the toolbar opens the flyout.
    void Enhance(HWND sender);
    // 40036.
    void Undo();

    // The enhance preview: the picture as it was when the dialog opened, with `values` applied; true
    // when the view was repainted with it.
    bool PreviewEnhancement(const EnhanceResult& values);

private:
    bool HasImage() const;

    CurrentImage& image_;
    const UpperLayerCalls& dialogs_;
    EditHost& host_;
};

}  // namespace lorva
