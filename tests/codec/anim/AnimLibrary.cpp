/*
 * Looks up the animation exports once, on first use, and turns the open, next frame and close
 * sequence into plain lists of frames for the tests. DecodeMemory opens a handle, ReadAll drains
 * it until the library returns 0, and AnimHandle closes it on return.
 */
#include "codec/anim/AnimLibrary.h"

#include "codec/CodecLibrary.h"

namespace AnimTest {

const AnimApi& Api()
{
    static AnimApi api = [] {
        AnimApi a;
        a.open = CodecTest::Export<decltype(a.open)>("img_anim_open");
        a.openMemory = CodecTest::Export<decltype(a.openMemory)>("img_anim_open_memory");
        a.next = CodecTest::Export<decltype(a.next)>("img_anim_next_frame");
        a.reset = CodecTest::Export<decltype(a.reset)>("img_anim_reset");
        a.close = CodecTest::Export<decltype(a.close)>("img_anim_close");
        return a;
    }();
    return api;
}

std::vector<Frame> ReadAll(void* handle, const Info& info, size_t limit)
{
    std::vector<Frame> frames;
    const uint32_t bytes = info.width * info.height * 4;
    while (frames.size() < limit) {
        Frame f;
        // The filler makes pixels that the library fails to write show up, where zeros would pass
        // for transparent black.
        f.bgra.assign(bytes, 0xCD);
        if (!Api().next(handle, f.bgra.data(), bytes, &f.delayMs)) break;
        frames.push_back(std::move(f));
    }
    return frames;
}

std::vector<Frame> DecodeMemory(const std::vector<uint8_t>& file, Info* info)
{
    *info = {};
    AnimHandle h{Api().openMemory(file.data(), uint32_t(file.size()), info)};
    if (!h.h) return {};
    return ReadAll(h.h, *info);
}

}  // namespace AnimTest
