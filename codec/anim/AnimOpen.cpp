/*
 * Sniffs a source for its kind, then moves it into the opener of the matching decoder; a source of
 * any other kind is destroyed on return.
 */
#include "codec/anim/AnimOpen.h"

#include "codec/anim/AnimSniff.h"
#include "codec/anim/ApngAnimDecoder.h"
#include "codec/anim/GifAnimDecoder.h"

namespace Anim
{
std::unique_ptr<IAnimDecoder> OpenGifOrApng(std::unique_ptr<ByteSource> source)
{
    if (!source || source->Size() < 6)
        return nullptr;
    const SniffResult sniff = SniffAnimated(*source);
    // Sniffing has moved the position past the signature.
    if (!source->Seek(0))
        return nullptr;
    switch (sniff.kind)
    {
    case SniffKind::Gif:
        return OpenGifDecoder(std::move(source));
    case SniffKind::Apng:
        return OpenApngDecoder(std::move(source));
    default:
        return nullptr;
    }
}
} // namespace Anim
