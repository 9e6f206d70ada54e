/*
 * Looks up the codec module's animation and SVG entry points by name on first use and keeps them
 * in one shared table. On top of it, a memory file is opened and read frame by frame into BGRA
 * buffers, with the handle held in an owner object while it is read.
 */
#include "codecanim/AnimLibrary.h"

#include "codec/CodecLibrary.h"

namespace AnimTest {

namespace {
template <class F>
void Bind(HMODULE module, F& fn, const char* name)
{
    // An export that is absent gives a null pointer here.
    fn = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

const AnimApi& Api()
{
    static AnimApi api = [] {
        AnimApi a;
        HMODULE m = CodecTest::Codec().module;
        if (!m) return a;
        Bind(m, a.open, "img_anim_open");
        Bind(m, a.openMemory, "img_anim_open_memory");
        Bind(m, a.next, "img_anim_next_frame");
        Bind(m, a.reset, "img_anim_reset");
        Bind(m, a.close, "img_anim_close");
        Bind(m, a.svgFile, "img_svg_load_file");
        Bind(m, a.svgMemory, "img_svg_load_memory");
        Bind(m, a.svgRender, "img_svg_render");
        Bind(m, a.svgClose, "img_svg_close");
        return a;
    }();
    return api;
}

std::vector<Frame> ReadAll(void* handle, const Info& info, size_t limit)
{
    std::vector<Frame> frames;
    // Four bytes per pixel, rows packed: 10 x 5 gives 200.
    const uint32_t bytes = info.width * info.height * 4;
    while (frames.size() < limit) {
        Frame f;
        // The 0xCD fill makes pixels that the decoder leaves unwritten stand out from black or
        // transparent ones.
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
