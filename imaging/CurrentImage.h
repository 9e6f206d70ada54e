// The image the viewer shows and edits, on the UI thread: decoded frames or an animation stream, the
// editable GDI+ still made on demand, and the premultiplied 32-bit display DIB with its generation
// counter (the renderer re-uploads when the generation changes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>
#include <gdiplus.h>

#include "imaging/DecodedImage.h"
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
    bool PushUndo();
    bool IsMultiFrame() const;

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
    bool CreateDib(int32_t width, int32_t height);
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
    std::deque<Gdiplus::Bitmap*> undo_;
};

} // namespace lorva
