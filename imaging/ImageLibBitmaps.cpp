#include "imaging/ImageLibBitmaps.h"

#include <cmath>

#include "framework/platform/ComPtr.h"
#include "imaging/ExtensionPredicates.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/ImageLibrary.h"
#include "imaging/PixelMath.h"
#include "imaging/LibraryHandle.h"

namespace lorva {

namespace {

uint32_t CeilSide(float side)
{
    if (!(side > 0.0f))
        return 0;
    const double up = std::ceil(static_cast<double>(side));
    return up > 65535.0 ? 65536 : static_cast<uint32_t>(up);
}

Gdiplus::Bitmap* FinishFromSource(IWICImagingFactory* factory, IWICBitmap* bitmap)
{
    ComPtr<IWICBitmap> owned(bitmap);
    return BitmapFromWicSource(factory, owned.Get());
}

} // namespace

IWICBitmap* RenderSvgToWicBitmap(IWICImagingFactory* factory, SvgHandle* handle, const SvgSize& size)
{
    const ImageLibraryApi& api = ImageLib();
    const uint32_t width = CeilSide(size.width), height = CeilSide(size.height);
    uint64_t bytes = 0;
    if (!factory || !handle || !api.img_svg_render || width == 0 || height == 0 ||
        !FrameByteCount(width, height, bytes))
        return nullptr;
    ComPtr<IWICBitmap> target;
    if (FAILED(factory->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad,
                                     target.Put())) ||
        !target)
        return nullptr;
    api.img_svg_render(target.Get(), handle, 1.0f);
    return target.Detach();
}

Gdiplus::Bitmap* DecodeFileBitmapViaImageLib(const std::wstring& path)
{
    IWICImagingFactory* factory = SharedWicFactory();
    const ImageLibraryApi& api = ImageLib();
    if (!factory || path.empty())
        return nullptr;
    IWICBitmap* source = nullptr;
    if (IsSvgExtension(path) && api.HasSvgFile()) {
        SvgSize size{};
        SvgHandleOwner svg(api.img_svg_load_file(path.c_str(), &size), api.img_svg_close);
        if (svg)
            source = RenderSvgToWicBitmap(factory, svg.Get(), size);
    }
    if (!source && IsHeifExtension(path) && api.img_load_heif_file)
        source = api.img_load_heif_file(path.c_str(), factory);
    if (!source && api.img_3rd_load)
        source = api.img_3rd_load(path.c_str(), factory);
    if (!source)
        return nullptr;
    return FinishFromSource(factory, source);
}

Gdiplus::Bitmap* DecodeMemoryBitmapViaImageLib(const uint8_t* data, size_t size, const std::wstring& nameHint)
{
    IWICImagingFactory* factory = SharedWicFactory();
    const ImageLibraryApi& api = ImageLib();
    if (!factory || !data || size == 0 || size > kMaxMemoryBlock)
        return nullptr;
    const uint32_t size32 = static_cast<uint32_t>(size);
    IWICBitmap* source = nullptr;
    if (IsSvgExtension(nameHint) && api.HasSvgMemory()) {
        SvgSize svgSize{};
        SvgHandleOwner svg(api.img_svg_load_memory(reinterpret_cast<const char*>(data), size32, &svgSize),
                           api.img_svg_close);
        if (svg)
            source = RenderSvgToWicBitmap(factory, svg.Get(), svgSize);
    }
    if (!source && IsHeifExtension(nameHint) && api.img_load_heif_memory)
        source = api.img_load_heif_memory(data, size32, factory);
    if (!source && api.img_3rd_load_memory)
        source = api.img_3rd_load_memory(data, size32, nameHint.c_str(), factory);
    if (!source)
        return nullptr;
    return FinishFromSource(factory, source);
}

} // namespace lorva
