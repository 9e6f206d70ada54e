// The img_anim_ exports: open a GIF, animated PNG or animated WebP from a file or from memory, compose
// frames into the caller's canvas, rewind and close. Nothing but null or 0 reports a failure.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "codec/anim/AnimDecoder.h"
#include "codec/anim/AnimOpen.h"
#include "codec/anim/FileByteSource.h"
#include "codec/anim/WebpAnimDecoder.h"

namespace
{
// Fills info while the unique_ptr still owns the decoder, then gives up ownership, so the caller
// must end with img_anim_close. For a null decoder info is left untouched.
IAnimDecoder* Hand(std::unique_ptr<IAnimDecoder> decoder, AnimInfo* info)
{
    if (!decoder)
        return nullptr;
    decoder->GetInfo(info);
    return decoder.release();
}
} // namespace

extern "C" IAnimDecoder* img_anim_open(const wchar_t* path, AnimInfo* info)
{
    if (!path || !*path || !info)
        return nullptr;
    // OpenGifOrApng takes a null source and answers null, so a file that did not open and one that
    // is neither kind both go on to the WebP opener, which starts again from the path.
    std::unique_ptr<IAnimDecoder> decoder = Anim::OpenGifOrApng(Anim::FileByteSource::Open(path));
    if (!decoder)
        decoder = Anim::OpenWebpAnimFile(path);
    return Hand(std::move(decoder), info);
}

extern "C" IAnimDecoder* img_anim_open_memory(const uint8_t* data, uint32_t size,
                                                                    AnimInfo* info)
{
    if (!data || size == 0 || !info)
        return nullptr;
    std::unique_ptr<IAnimDecoder> decoder;
    // Six bytes are the least SniffAnimated can work with; shorter data goes straight to the WebP
    // opener.
    if (size >= 6)
    {
        std::unique_ptr<Anim::MemoryByteSource> source(new (std::nothrow) Anim::MemoryByteSource());
        if (source && source->Assign(data, size))
            decoder = Anim::OpenGifOrApng(std::move(source));
    }
    if (!decoder)
        decoder = Anim::OpenWebpAnimMemory(data, size);
    return Hand(std::move(decoder), info);
}

extern "C" int img_anim_next_frame(IAnimDecoder* handle, uint8_t* canvas, uint32_t canvasBytes,
                                                         int32_t* delayMs)
{
    if (!handle)
        return 0;
    return handle->NextFrame(canvas, canvasBytes, delayMs) ? 1 : 0;
}

extern "C" int img_anim_reset(IAnimDecoder* handle)
{
    if (!handle)
        return 0;
    return handle->Reset() ? 1 : 0;
}

extern "C" void img_anim_close(IAnimDecoder* handle)
{
    // The virtual destructor reaches the concrete decoder, and deleting a null handle does
    // nothing.
    delete handle;
}
