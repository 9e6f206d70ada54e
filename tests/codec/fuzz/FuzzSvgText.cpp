// Fuzz target: the checks on SVG text before it is parsed (root element, external references).
#include "codec/svg/SvgText.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    Svg::HasSvgRoot(text.data(), text.size());
    Svg::HasExternalReference(text.data(), text.size());
    return 0;
}
