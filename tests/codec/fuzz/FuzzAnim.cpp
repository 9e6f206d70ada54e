// Fuzz target: the GIF and animated-PNG decoders (sniffing, chunk walking, frame streams, compositing)
// over a private copy of the bytes, with rewinding.
#include "codec/anim/AnimOpen.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto source = std::make_unique<Anim::MemoryByteSource>();
    if (!source->Assign(data, size)) return 0;
    std::unique_ptr<IAnimDecoder> decoder = Anim::OpenGifOrApng(std::move(source));
    if (!decoder) return 0;
    AnimInfo info{};
    decoder->GetInfo(&info);
    const uint64_t bytes = uint64_t(info.width) * info.height * 4;
    if (!Anim::CanvasSizeAllowed(info.width, info.height)) std::abort();
    if (bytes > (1u << 24)) return 0;  // keep runs fast
    std::vector<uint8_t> canvas(static_cast<size_t>(bytes));
    for (int pass = 0; pass < 2; ++pass) {
        int32_t delay = 0;
        for (int i = 0; i < 64 && decoder->NextFrame(canvas.data(), uint32_t(bytes), &delay); ++i) {
            if (delay < 0) std::abort();
        }
        if (decoder->NextFrame(canvas.data(), uint32_t(bytes) - 1, &delay)) std::abort();
        decoder->Reset();
    }
    return 0;
}
