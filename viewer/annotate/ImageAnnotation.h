// Annotating the current image (command 40054): the viewer hands a straight-alpha copy of its display
// pixels to the annotation service (reached through the seam), hides itself while the canvas is open,
// and takes the edited pixels back as one undoable edit when the picture is still the one it gave.
//
// The viewer window owns one `ImageAnnotation`, built over its current image, an `AnnotationHost`
// (what the annotation asks of the window) and the seam's entry for the service, which may be null:
// then annotating does nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/StraightPixels.h"
#include "viewer/seam/AnnotationServiceApi.h"

namespace lorva {

class CurrentImage;

inline constexpr uint32_t kAnnotationToastMs = 2200;
inline constexpr size_t kAnnotationFailedText = 440;

// What annotating needs of the window that shows the image.
class AnnotationHost {
public:
    // The window that is hidden while the canvas is open (null before it exists).
    virtual HWND AnnotationWindow() const = 0;
    // True while the image may not be annotated: crop mode, or a screen capture in progress.
    virtual bool AnnotationHeld() const = 0;
    // True from the start of the window's destruction: a late result is then dropped.
    virtual bool AnnotationWindowClosing() const = 0;
    // Stops the animation timer before the pixels are taken.
    virtual void StopAnimationTimer() = 0;
    // The picture's pixels were replaced: the caches forget the file, title and panel follow.
    virtual void OnAnnotationApplied() = 0;
    virtual void ShowToast(const std::wstring& text, uint32_t lifetimeMs) = 0;

protected:
    ~AnnotationHost() = default;
};

class ImageAnnotation {
public:
    using ServiceEntry = const AnnotationServiceTable* (*)();

    ImageAnnotation(CurrentImage& image, AnnotationHost& host, ServiceEntry service)
        : image_(image), host_(host), service_(service)
    {
    }
    ImageAnnotation(const ImageAnnotation&) = delete;
    ImageAnnotation& operator=(const ImageAnnotation&) = delete;

    // Whether 40054 is enabled: a service without an active session, a still with a display bitmap
    // or an editable one, and nothing holding the image (AnnotationHost::AnnotationHeld).
    bool CanAnnotate() const;
    // 40054: opens the canvas on the current picture, or shows text 440 when the service refuses.
    void AnnotateCurrentImage();
    // The window is being destroyed: an open session of the viewer is cancelled (its result dropped).
    void CancelForDestroy();
    // An annotation of the viewer is open.
    bool Pending() const { return pending_; }
    // The service's table, or null without the seam's entry.
    const AnnotationServiceTable* Service() const;

    // The service's completion.
    static void OnAnnotationDone(void* context, uint32_t code, const ImageDescriptor* image);

private:
    void Finish(uint32_t code, const ImageDescriptor* image);

    CurrentImage& image_;
    AnnotationHost& host_;
    ServiceEntry service_;
    bool pending_ = false;
    bool wasVisible_ = false;
    uint64_t generation_ = 0;
};

}  // namespace lorva
