// Moving between the frames of the current image: a frame list (animations decoded whole, icon sizes,
// pages) is indexed; a streamed animation goes through its session.
#include "imaging/AnimStreamSession.h"
#include "imaging/CurrentImage.h"

#include <exception>
#include <utility>

namespace lorva {

// The session is asked first, since a streamed animation leaves the frame list empty. With
// neither, a picture held as a display bitmap or GDI+ bitmap counts as one frame, and nothing
// loaded as 0.
uint64_t CurrentImage::FrameCount() const
{
    if (stream_)
        return stream_->TotalFrames();
    if (!frames_.empty())
        return frames_.size();
    return (dib_ || bitmap_) ? 1 : 0;
}

// A stream keeps just the frame last shown, so its delay is the answer whatever the index. In a
// list an index past the end gives 0, the same as a still.
int32_t CurrentImage::FrameDelay(uint64_t index) const
{
    if (stream_)
        return streamFrame_.delayMs;
    return index < frames_.size() ? frames_[static_cast<size_t>(index)].delayMs : 0;
}

// Several frames alone do not make an animation: icon sizes and pages fill the same list, and
// animated_ tells them apart.
bool CurrentImage::IsAnimating() const
{
    if (!animated_)
        return false;
    return stream_ ? stream_->IsMultiFrame() : frames_.size() > 1;
}

bool CurrentImage::CanStepBack() const
{
    return stream_ ? stream_->CanStepBack() : frames_.size() > 1;
}

uint64_t CurrentImage::StreamBackWindow() const
{
    return stream_ ? stream_->Back() : 0;
}

// Without a stream the call is dropped and nothing is kept for a later one, so it belongs after
// the stream is in place.
void CurrentImage::SetStreamNotify(HWND window, uint32_t message)
{
    if (stream_)
        stream_->SetNotify(window, message);
}

// False also when the index is already the current one, so a false return does not always mean an
// error.
bool CurrentImage::SelectFrame(uint64_t index, bool* sizeChanged)
{
    if (sizeChanged)
        *sizeChanged = false;
    if (frames_.size() <= 1 || index >= frames_.size() || index == currentFrame_)
        return false;
    const int32_t oldWidth = width_;
    const int32_t oldHeight = height_;
    currentFrame_ = static_cast<size_t>(index);
    // The edits and Save prefer bitmap_ to the frame, so one left from the old frame would bring
    // back its pixels.
    delete bitmap_;
    bitmap_ = nullptr;
    if (!FrameToDib(frames_[currentFrame_]))
        return false;
    if (sizeChanged)
        *sizeChanged = width_ != oldWidth || height_ != oldHeight;
    return true;
}

bool CurrentImage::NextListFrame(bool wrap, bool* sizeChanged)
{
    if (sizeChanged)
        *sizeChanged = false;
    if (frames_.size() < 2)
        return false;
    uint64_t next = static_cast<uint64_t>(currentFrame_) + 1;
    // With 3 frames and the last one (2) on display, next is 3: it becomes 0 with wrap, and
    // without it the call returns false.
    if (next >= frames_.size()) {
        if (!wrap)
            return false;
        next = 0;
    }
    return SelectFrame(next, sizeChanged);
}

bool CurrentImage::PrevListFrame(bool wrap, bool* sizeChanged)
{
    if (sizeChanged)
        *sizeChanged = false;
    if (frames_.size() <= 1)
        return false;
    // At frame 0 without wrap this stays 0, equals the current frame and ends in false; with wrap
    // and 3 frames it becomes 2.
    uint64_t previous = 0;
    if (currentFrame_ > 0)
        previous = currentFrame_ - 1;
    else if (wrap)
        previous = frames_.size() - 1;
    if (previous == currentFrame_)
        return false;
    return SelectFrame(previous, sizeChanged);
}

// Takes the pixels out of the caller's frame into streamFrame_, where FrameDelay reads the delay
// of the frame on display.
bool CurrentImage::ShowStreamFrame(ImageFrame& frame, uint64_t index)
{
    delete bitmap_;
    bitmap_ = nullptr;
    try {
        streamFrame_ = std::move(frame);
    } catch (const std::exception&) {
        return false;
    }
    currentFrame_ = static_cast<size_t>(index);
    if (!streamFrame_.IsValid())
        return false;
    return FrameToDib(streamFrame_);
}

// Not-ready and end pass through in code, so the caller can tell waiting from the end; other
// failures, and a missing stream, become FrameStepFailed.
bool CurrentImage::NextStreamFrame(bool stopAtLoopEnd, bool wait, bool* wrapped, int* code)
{
    if (wrapped)
        *wrapped = false;
    int result = FrameStepFailed;
    bool shown = false;
    if (stream_) {
        ImageFrame frame;
        int c = FrameStepFailed;
        if (stream_->TakeNextFrame(frame, stopAtLoopEnd, wait, wrapped, &c)) {
            shown = ShowStreamFrame(frame, stream_->CurrentIndex());
            result = shown ? FrameStepOk : FrameStepFailed;
        } else {
            result = (c == FrameStepNotReady || c == FrameStepEnd) ? c : FrameStepFailed;
        }
    }
    if (code)
        *code = result;
    return shown;
}

// For a stream, wrap has no effect and sizeChanged stays false; the session's reasons for not
// stepping back arrive in code. A list reports just FrameStepOk or FrameStepFailed.
bool CurrentImage::PrevFrame(bool wrap, bool* sizeChanged, int* code)
{
    if (sizeChanged)
        *sizeChanged = false;
    int result = FrameStepFailed;
    bool shown = false;
    if (!stream_) {
        shown = PrevListFrame(wrap, sizeChanged);
        result = shown ? FrameStepOk : FrameStepFailed;
    } else {
        ImageFrame frame;
        int c = FrameStepFailed;
        if (stream_->StepBack(frame, &c)) {
            shown = ShowStreamFrame(frame, stream_->CurrentIndex());
            result = shown ? FrameStepOk : FrameStepFailed;
        } else {
            result = (c == FrameStepAtFirstFrame || c == FrameStepWindowExhausted || c == FrameStepEnd) ? c
                                                                                                        : FrameStepFailed;
        }
    }
    if (code)
        *code = result;
    return shown;
}

bool CurrentImage::RestartStream()
{
    if (!stream_)
        return false;
    ImageFrame first;
    if (!stream_->Restart(first))
        return false;
    return ShowStreamFrame(first, 0);
}

} // namespace lorva
