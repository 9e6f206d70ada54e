// The image the viewer shows and edits, on the UI thread: decoded frames or an animation stream, the
// editable GDI+ still made on demand, and the premultiplied 32-bit display DIB with its generation
// counter (the renderer re-uploads when the generation changes).
//
// A still from the codec library is decoded straight into the display DIB (through a WIC factory whose
// bitmaps are DIB sections) and shown without a copy. When no pixel is translucent, premultiplied and
// straight pixels are the same bytes, so the DIB is the still as well: the GDI+ bitmap is made from it
// when an edit or an undo snapshot asks (as it is made from the frame on display for frames); a save
// encodes the DIB where it is, and a quarter turn writes the turned pixels straight into a new DIB.
// A still with translucent pixels keeps them straight in the GDI+ bitmap and premultiplied in the DIB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>
#include <gdiplus.h>

#include "framework/platform/GdiHolders.h"
#include "imaging/DecodedImage.h"
#include "imaging/EditRequests.h"
#include "imaging/ImageDescriptor.h"

namespace lorva {

class CurrentImage {
public:
    CurrentImage() = default;
    ~CurrentImage();
    CurrentImage(const CurrentImage&) = delete;
    CurrentImage& operator=(const CurrentImage&) = delete;

    void Clear();
    bool LoadFile(const std::wstring& path);
    bool LoadMemory(const uint8_t* data, size_t size, const std::wstring& nameHint);
    bool AdoptFrames(DecodedImage& image);
    bool AdoptDecodedImage(const DecodedImage& image);
    // 0 rejected, 1 unchanged, 2 replaced (with an undo snapshot).
    int ReplacePixels(const ImageDescriptor* pixels);
    bool EnsureBitmap(bool dropFrames);
    void BuildDib();
    bool FrameToDib(const ImageFrame& frame);
    void FreeDib();
    bool IsMultiFrame() const;

    // Edits of the still (CurrentImageEdits.cpp). Each turns the image into a plain still and shows the
    // result; on any failure frames, bitmap and display bitmap stay as they were and the result is false.
    // None takes an undo snapshot: the commands call PushUndo first.
    bool Rotate90(bool clockwise);
    // PushUndo, then Rotate90, with the same result; a still held only by the display bitmap goes to the
    // undo stack as it is instead of being copied, since the turn replaces it.
    bool PushUndoAndRotate90(bool clockwise);
    // The rectangle is clipped to the image; an empty one changes nothing.
    bool Crop(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool Resize(int32_t width, int32_t height);
    // All four zero leaves the pixels as they are (and still rebuilds the display bitmap).
    bool ApplyEnhance(const EnhanceResult& e);

    // Undo snapshots, oldest first, at most 20: PushUndo adds a copy of the still, Undo makes the newest
    // the still and drops it, RevertToSnapshot shows a copy of the newest and keeps it.
    bool PushUndo();
    bool Undo();
    bool RevertToSnapshot();

    // Writes the frame on display to `path` in the format that the extension of formatPath (of path when
    // empty) selects: png, bmp, tif/tiff, anything else JPEG at jpegQuality (clamped to 0..100). The
    // file is written beside the target and replaces it only when complete.
    bool Save(const std::wstring& path, int32_t jpegQuality, const std::wstring& formatPath = std::wstring());

    // Frames and animation stepping (codes are FrameStepCode values).
    uint64_t FrameCount() const;
    int32_t FrameDelay(uint64_t index) const;
    bool IsAnimating() const;
    bool CanStepBack() const;
    uint64_t StreamBackWindow() const;
    void SetStreamNotify(HWND window, uint32_t message);
    bool SelectFrame(uint64_t index, bool* sizeChanged);
    bool NextListFrame(bool wrap, bool* sizeChanged);
    bool PrevListFrame(bool wrap, bool* sizeChanged);
    bool NextStreamFrame(bool stopAtLoopEnd, bool wait, bool* wrapped, int* code);
    bool PrevFrame(bool wrap, bool* sizeChanged, int* code);
    bool RestartStream();

    static bool DecodeFileMultiFrame(const std::wstring& path, DecodedImage& out);
    static bool DecodeMemoryMultiFrame(const uint8_t* data, size_t size, const std::wstring& nameHint,
                                       DecodedImage& out);
    static bool StartGdiplus();
    static void ShutdownGdiplus();

    // What the renderer and the commands read.
    Gdiplus::Bitmap* Bitmap() const { return bitmap_; }
    HBITMAP Dib() const { return dib_; }
    const uint8_t* DibBits() const { return static_cast<const uint8_t*>(dibBits_); }
    bool HasAlpha() const { return hasAlpha_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t DibWidth() const { return dibWidth_; }
    int32_t DibHeight() const { return dibHeight_; }
    uint64_t Generation() const { return generation_; }
    const std::vector<ImageFrame>& Frames() const { return frames_; }
    const std::shared_ptr<AnimStreamSession>& Stream() const { return stream_; }
    size_t CurrentFrame() const { return currentFrame_; }
    bool Animated() const { return animated_; }
    uint32_t LoopCount() const { return loopCount_; }
    size_t UndoDepth() const { return undo_.size(); }

private:
    // A display bitmap made from a still, before it is put on display.
    struct DisplayDib {
        HBITMAP dib = nullptr;
        void* bits = nullptr;  // null when GDI+ made the bitmap itself
        int32_t width = 0;
        int32_t height = 0;
        bool hasAlpha = false;
    };
    static bool RenderDisplayDib(Gdiplus::Bitmap* bitmap, DisplayDib& out);
    void ShowDisplayDib(DisplayDib& dib);
    // Where a still's premultiplied pixels go: the display bitmap on show when it has bits of the size
    // (reused, as frames reuse it), else a new DIB section, deleted unless it is put on display.
    struct DibTarget {
        uint8_t* bits = nullptr;
        HBITMAP fresh = nullptr;
        DibTarget() = default;
        DibTarget(const DibTarget&) = delete;
        DibTarget& operator=(const DibTarget&) = delete;
        ~DibTarget();
    };
    bool AcquireDibTarget(int32_t width, int32_t height, DibTarget& target);
    // Puts the still and the pixels written into the target on display; frames and streams go.
    void CommitStill(Gdiplus::Bitmap* still, DibTarget& target, int32_t width, int32_t height, bool hasAlpha);
    // Makes `still` the still on display (frames dropped, display bitmap rebuilt) and takes it when it
    // differs from the present one; on failure nothing changes and the caller keeps it.
    bool ReplaceStill(Gdiplus::Bitmap* still);
    // EnsureBitmap (false) for an edit; *made tells whether it made the still now.
    bool PrepareEdit(bool* made);
    // The still's pixels, straight, turned a quarter into a new DIB section, read from where they are
    // (the GDI+ bitmap, the frame on display or the display bitmap); false when there is none or the
    // GDI+ bitmap cannot be read.
    bool TurnStill(bool clockwise, DibSection& turned);
    void AbandonEdit(bool made);
    bool CreateDib(int32_t width, int32_t height);
    // Gives up the display DIB, when it has bits, for the next picture to be decoded into if it has the
    // same size; the image has no display bitmap then.
    DibSection TakeReusableDib();
    // Puts such a DIB back, not on display (width and height stay 0), for FrameToDib to reuse when the
    // picture's frames have its size.
    void KeepDib(DibSection& dib);
    // Shows straight pixels decoded into a DIB section as the still (see the top of this file); false,
    // with nothing changed, when the GDI+ bitmap a translucent still needs cannot be made.
    bool ShowDecodedDib(DibSection& dib);
    // A new GDI+ bitmap of the still's pixels where they are without one: the frame on display, or the
    // display DIB when it is the still; null when there is none or it cannot be made.
    Gdiplus::Bitmap* StillFromPixels() const;
    // The frame on display when it is valid, else null.
    const ImageFrame* FrameOnDisplay() const;
    // Drops the oldest undo steps beyond the 20 kept.
    void TrimUndo();
    // There is a still to edit, save or undo: the GDI+ bitmap or the pixels it is made from.
    bool HasStill() const;
    // Clear, but the display DIB stays (FrameToDib reuses it for a frame of its size).
    void ClearKeepingDib();
    // Destroys the frames and the stream: what was decoded, apart from the still and the DIB.
    void DropFrames();
    bool FinishBitmap(Gdiplus::Bitmap* bitmap);
    // Puts a frame taken from the stream on display; false when it cannot be shown.
    bool ShowStreamFrame(ImageFrame& frame, uint64_t index);

    Gdiplus::Bitmap* bitmap_ = nullptr;
    HBITMAP dib_ = nullptr;
    void* dibBits_ = nullptr;
    bool hasAlpha_ = false;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t dibWidth_ = 0;
    int32_t dibHeight_ = 0;
    uint64_t generation_ = 0;
    std::vector<ImageFrame> frames_;
    std::shared_ptr<AnimStreamSession> stream_;
    ImageFrame streamFrame_;
    size_t currentFrame_ = 0;
    bool animated_ = false;
    uint32_t loopCount_ = 0;
    // An undo step: a GDI+ bitmap of the still, or, handed over by an edit that replaced it, the display
    // bitmap that held an opaque still, shown again as it is.
    struct UndoSnapshot {
        std::unique_ptr<Gdiplus::Bitmap> bitmap;
        DibSection pixels;
    };
    std::deque<UndoSnapshot> undo_;
    // The display DIB holds the still's straight pixels (none translucent): without `bitmap_` the still
    // is made from it. Cleared whenever the DIB gets other content.
    bool stillInDib_ = false;
};

// The MIME type of the encoder that the extension of a path selects (compared without case): the text
// after its last '.', or the whole path when it has none.
const wchar_t* EncoderMimeTypeForPath(const std::wstring& path);

// The JPEG quality written: clamped to 0..100.
int32_t ClampJpegQuality(int32_t quality);

// The encoder parameters of a save: for "image/jpeg" one EncoderQuality value of type long (quality
// clamped, kept in *storage), else none (false).
bool BuildEncoderParameters(const wchar_t* mimeType, int32_t quality, Gdiplus::EncoderParameters* params,
                            ULONG* storage);

// The index of the GDI+ image encoder whose MIME type equals mimeType exactly, with its CLSID; -1 when
// there is none.
int GetEncoderClsid(const wchar_t* mimeType, CLSID* out);

} // namespace lorva
