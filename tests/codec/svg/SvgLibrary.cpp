/*
 * Looks up the four SVG exports of image.dll by name on the first call to Api, then hands every
 * caller the same table.
 */
#include "codec/svg/SvgLibrary.h"

#include "codec/CodecLibrary.h"

namespace SvgTest {

const SvgApi& Api()
{
    static const SvgApi api = [] {
        SvgApi a;
        a.file = CodecTest::Export<decltype(a.file)>("img_svg_load_file");
        a.memory = CodecTest::Export<decltype(a.memory)>("img_svg_load_memory");
        a.render = CodecTest::Export<decltype(a.render)>("img_svg_render");
        a.close = CodecTest::Export<decltype(a.close)>("img_svg_close");
        return a;
    }();
    return api;
}

}  // namespace SvgTest
