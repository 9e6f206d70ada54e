// The img_svg_ exports: load an SVG document from a file or memory, render it into a caller's WIC
// bitmap from the top-left corner at a scale, close it. nanosvg parses and rasterises; documents it
// does not take whose size is still known go to Direct2D. No document ever loads anything outside
// itself.
#include <windows.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <nanosvg.h>
#include <nanosvgrast.h>

#include "codec/FileBuffer.h"
#include "codec/WicBitmaps.h"
#include "codec/svg/SvgComposite.h"
#include "codec/svg/SvgDirect2D.h"
#include "codec/svg/SvgHandle.h"
#include "codec/svg/SvgText.h"

namespace
{
// nanosvg parses in place: a zero-filled private copy, NUL-terminated.
NSVGimage* ParseCopy(const char* data, uint32_t size)
{
    std::unique_ptr<char[]> text(new (std::nothrow) char[size_t(size) + 2]());
    if (!text)
        return nullptr;
    std::memcpy(text.get(), data, size);
    return nsvgParse(text.get(), "px", 96.0f);
}

SvgHandle* NewHandle() { return new (std::nothrow) SvgHandle(); }

void RenderNano(NSVGimage* document, uint8_t* pixels, UINT width, UINT height, float scale)
{
    if (!(scale > 0.0f) || !std::isfinite(scale))
        return;
    const uint64_t bytes = uint64_t(width) * height * 4;
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[size_t(bytes)]);
    if (!scratch)
        return;
    NSVGrasterizer* rasterizer = nsvgCreateRasterizer();
    if (!rasterizer)
        return;
    nsvgRasterize(rasterizer, document, 0.0f, 0.0f, scale, scratch.get(), int(width), int(height), int(width * 4));
    nsvgDeleteRasterizer(rasterizer);
    Svg::CompositeOver(pixels, scratch.get(), uint64_t(width) * height);
}
} // namespace

extern "C" SvgHandle* img_svg_load_memory(const char* data, uint32_t size, SvgSize* svgSize)
{
    if (!svgSize)
        return nullptr;
    svgSize->width = 0.0f;
    svgSize->height = 0.0f;
    if (!data || size == 0)
        return nullptr;
    if (Svg::HasSvgRoot(data, size))
    {
        NSVGimage* document = ParseCopy(data, size);
        if (document)
        {
            SvgHandle* handle = NewHandle();
            if (!handle)
            {
                nsvgDelete(document);
                return nullptr;
            }
            handle->document = document;
            svgSize->width = document->width;
            svgSize->height = document->height;
            return handle;
        }
    }
    // Not a document nanosvg's path takes: learn its size, and hand it to Direct2D when it has one
    // and refers to nothing outside itself.
    if (NSVGimage* probe = ParseCopy(data, size))
    {
        svgSize->width = probe->width;
        svgSize->height = probe->height;
        nsvgDelete(probe);
    }
    if (!(svgSize->width > 0.0f && svgSize->height > 0.0f) || Svg::HasExternalReference(data, size))
    {
        svgSize->width = 0.0f;
        svgSize->height = 0.0f;
        return nullptr;
    }
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(data), size);
    SvgHandle* handle = stream ? NewHandle() : nullptr;
    if (!handle)
    {
        if (stream)
            stream->Release();
        return nullptr;
    }
    handle->stream = stream;
    return handle;
}

extern "C" SvgHandle* img_svg_load_file(const wchar_t* path, SvgSize* svgSize)
{
    if (svgSize)
    {
        svgSize->width = 0.0f;
        svgSize->height = 0.0f;
    }
    if (!path || !*path || !svgSize)
        return nullptr;
    const std::vector<uint8_t> bytes = ImgCodec::ReadFileToBuffer(path);
    if (bytes.empty())
        return nullptr;
    return img_svg_load_memory(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()), svgSize);
}

extern "C" void img_svg_render(IWICBitmap* target, SvgHandle* handle, float scale)
{
    if (!target)
        return;
    ImgCodec::PackedLock lock(target, WICBitmapLockRead | WICBitmapLockWrite);
    if (!lock.Data() || !handle)
        return;
    if (handle->document)
    {
        RenderNano(handle->document, lock.Data(), lock.Width(), lock.Height(), scale);
        return;
    }
    lock.Release();
    if (handle->stream)
        Svg::RenderSvgWithD2D(target, handle->stream, scale);
}

extern "C" void img_svg_close(SvgHandle* handle)
{
    if (!handle)
        return;
    if (handle->stream)
        handle->stream->Release();
    if (handle->document)
        nsvgDelete(handle->document);
    delete handle;
}
