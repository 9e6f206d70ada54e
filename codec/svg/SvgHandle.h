// What an SVG handle owns: the parsed nanosvg document, or (for documents nanosvg's path refuses but
// whose size is known) a stream over a copy of the text for the Direct2D path.
#pragma once

struct NSVGimage;
struct IStream;

struct SvgSize
{
    float width;
    float height;
};
static_assert(sizeof(SvgSize) == 8, "SvgSize is an 8-byte record");

struct SvgHandle
{
    NSVGimage* document = nullptr;
    IStream* stream = nullptr;
};
