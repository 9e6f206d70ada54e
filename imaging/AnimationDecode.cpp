// Animations through the codec library's animation decoder: eager decoding under the frame and byte
// budgets, or a hand-over to a streaming session for long animations.
#include <memory>

#include "imaging/AnimStreamSession.h"
#include "imaging/ExtensionPredicates.h"
#include "imaging/ImageLibrary.h"
#include "imaging/LibraryHandle.h"
#include "imaging/MultiFrameDecoders.h"

namespace lorva {

namespace {

// Decodes one frame into a buffer of its own and fills frame only on success. False stands for a
// failed allocation as well as for the end or an error of the decoder; the callers do not tell
// these apart.
bool NextFrame(const ImageLibraryApi& api, IAnimDecoder* handle, int32_t width, int32_t height, uint64_t frameBytes,
               ImageFrame& frame)
{
    std::vector<uint8_t> buffer;
    if (!TryAllocatePixels(buffer, frameBytes))
        return false;
    int32_t delay = 0;
    if (api.img_anim_next_frame(handle, buffer.data(), static_cast<uint32_t>(frameBytes), &delay) != 1)
        return false;
    frame.width = width;
    frame.height = height;
    frame.delayMs = delay;
    frame.pixels = std::move(buffer);
    return true;
}

// Hands decoder and frames to a new session. Until Start succeeds the owner keeps the handle and
// closes it on failure, and out stays unchanged. The frames become the start of the session's
// queue.
bool StartStream(const ImageLibraryApi& api, AnimHandleOwner& owner, const AnimInfo& info, const std::wstring& path,
                 bool isGif, std::vector<ImageFrame>& frames, DecodedImage& out)
{
    std::shared_ptr<AnimStreamSession> session;
    try {
        session = std::make_shared<AnimStreamSession>();
    } catch (const std::exception&) {
        return false;
    }
    // Start rejects a missing reset function, so a library without it cannot stream.
    AnimStreamCallbacks calls{api.img_anim_next_frame, api.img_anim_reset, api.img_anim_close};
    if (!session->Start(owner.Get(), calls, static_cast<int32_t>(info.width), static_cast<int32_t>(info.height),
                        info.loopCount, info.frameCount, path, isGif, frames))
        return false;
    owner.Detach();  // the session closes it now
    out.Clear();
    out.stream = std::move(session);
    out.animated = true;
    out.loopCount = info.loopCount;
    out.primaryFrame = 0;
    return true;
}

} // namespace

bool OpenAnimationFile(const std::wstring& path, DecodedImage& out, bool allowStream)
{
    const ImageLibraryApi& api = ImageLib();
    if (!api.HasAnimationFile() || !IsAnimationExtension(path))
        return false;
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    // Stays 0 if the attributes cannot be read; the size limits then do not apply and opening
    // decides.
    uint64_t size = 0;
    if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &attributes))
        size = (static_cast<uint64_t>(attributes.nFileSizeHigh) << 32) | attributes.nFileSizeLow;
    // Without streaming the frames would have to be decoded up front, so a large file is refused
    // before it is opened.
    if (!allowStream && size > kFrameListAnimationFileLimit)
        return false;
    AnimInfo info{};
    IAnimDecoder* handle = api.img_anim_open(path.c_str(), &info);
    if (!handle)
        return false;
    // The callee takes over the handle, also when it returns false.
    return DecodeAnimationViaImageLib(handle, info, size, path, IsGifExtension(path), out, allowStream);
}

// Decodes completely before returning and never streams, so the decoder is closed by the time the
// caller gets data back. nameHint serves only to judge the extension.
bool OpenAnimationMemory(const uint8_t* data, size_t size, const std::wstring& nameHint, DecodedImage& out)
{
    const ImageLibraryApi& api = ImageLib();
    if (!api.HasAnimationMemory() || !data || size == 0 || size > kMaxMemoryBlock || !IsAnimationExtension(nameHint))
        return false;
    AnimInfo info{};
    IAnimDecoder* handle = api.img_anim_open_memory(data, static_cast<uint32_t>(size), &info);
    if (!handle)
        return false;
    return DecodeAnimationViaImageLib(handle, info, size, std::wstring(), IsGifExtension(nameHint), out, false);
}

// Takes ownership of handle and chooses between two ways: an animation known to be long is
// streamed after one frame, while others are decoded until they end or a budget is reached, and
// may still switch to streaming then.
bool DecodeAnimationViaImageLib(IAnimDecoder* handle, const AnimInfo& info, uint64_t sourceSize,
                                const std::wstring& path, bool isGif, DecodedImage& out, bool allowStream)
{
    const ImageLibraryApi& api = ImageLib();
    if (!handle)
        return false;
    if (!api.img_anim_next_frame || !api.img_anim_close) {
        if (api.img_anim_close)
            api.img_anim_close(handle);
        return false;
    }
    AnimHandleOwner owner(handle, api.img_anim_close);
    uint64_t frameBytes = 0;
    if (info.width == 0 || info.height == 0 || info.width > kMaxAnimationSide || info.height > kMaxAnimationSide ||
        !FrameByteCount(info.width, info.height, frameBytes, kFrameByteBudget))
        return false;
    const int32_t width = static_cast<int32_t>(info.width), height = static_cast<int32_t>(info.height);

    // The session needs a path to count GIF frames, so sources from memory stay with eager
    // decoding.
    const bool canStream = allowStream && !path.empty();
    const uint64_t count = info.frameCount;
    // count ≤ 2^32 and frameBytes ≤ 2^27: the product cannot overflow 64 bits.
    const bool countTooLarge = count != 0 && (count * frameBytes > kFrameByteBudget || count > kMaxFrameCount);

    std::vector<ImageFrame> frames;
    if (canStream && (sourceSize > kStreamFileThreshold || countTooLarge)) {
        // One frame is decoded first because Start refuses an empty list.
        ImageFrame first;
        if (!NextFrame(api, owner.Get(), width, height, frameBytes, first))
            return false;
        frames.push_back(std::move(first));
        return StartStream(api, owner, info, path, isGif, frames, out);
    }

    out.Clear();
    uint64_t held = 0;
    bool endReached = false;
    // The next frame's bytes are added before the comparison, so the budget is never exceeded
    // inside this loop.
    while (frames.size() < kMaxFrameCount && held + frameBytes <= kFrameByteBudget) {
        ImageFrame frame;
        if (!NextFrame(api, owner.Get(), width, height, frameBytes, frame)) {
            endReached = true;
            break;
        }
        frames.push_back(std::move(frame));
        held += frameBytes;
    }
    // The loop stopped at a budget. One more frame tells an animation that fits exactly from a
    // longer one, and it must be kept because the decoder has already moved past it. The session's
    // producer then continues behind the frames handed over. Without streaming, the frames decoded
    // so far are the result.
    if (!endReached && canStream) {
        ImageFrame extra;
        if (NextFrame(api, owner.Get(), width, height, frameBytes, extra)) {
            frames.push_back(std::move(extra));
            return StartStream(api, owner, info, path, isGif, frames, out);
        }
    }
    if (frames.empty())
        return false;
    // A file with a single frame is returned as a still image.
    out.animated = frames.size() > 1;
    out.frames = std::move(frames);
    out.loopCount = info.loopCount;
    out.primaryFrame = 0;
    return true;
}

} // namespace lorva
