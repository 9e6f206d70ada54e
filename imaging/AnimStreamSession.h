// Player of one long animation: a producer thread decodes frames through the codec library into a small
// window of recent frames that the UI thread takes one at a time. Shared by a DecodedImage and the
// current image. Until its producer is in place, Start refuses every animation, so long animations
// are cut to the frames that fit the eager budget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/DecodedImage.h"
#include "imaging/ImageLibraryApi.h"

namespace lorva {

struct AnimStreamCallbacks {
    ImgAnimNextFrameFn next = nullptr;
    ImgAnimResetFn reset = nullptr;
    ImgAnimCloseFn close = nullptr;
};

class AnimStreamSession {
public:
    AnimStreamSession() = default;
    ~AnimStreamSession();
    AnimStreamSession(const AnimStreamSession&) = delete;
    AnimStreamSession& operator=(const AnimStreamSession&) = delete;

    // On true the session owns the handle and has moved the valid initial frames into its queue; on
    // false it holds no handle and the caller closes it.
    bool Start(IAnimDecoder* handle, const AnimStreamCallbacks& calls, int32_t width, int32_t height,
               uint32_t loopCount, uint64_t frameCount, const std::wstring& path, bool isGif,
               std::vector<ImageFrame>& initialFrames);
    // Ends the threads and closes the handle; idempotent.
    void Stop();
    bool CopyCurrentFrame(ImageFrame& out);
    uint64_t CurrentIndex();
    bool IsMultiFrame();
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

private:
    int32_t width_ = 0;
    int32_t height_ = 0;
};

} // namespace lorva
