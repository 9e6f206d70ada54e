/*
 * Gets stills from the codec library, either as GDI+ bitmaps or as DIB sections. FileSource and
 * MemorySource run the decoders in the order SVG, HEIF, general loader and return one owned WIC
 * bitmap or null. The GDI+ functions copy that bitmap's pixels through the shared factory. The
 * still functions pass a wrapping DIB factory to the same decoders, so that SourceIntoDib can
 * often take the pixels without a copy.
 */
#include "imaging/ImageLibBitmaps.h"

#include <cmath>

#include "framework/platform/ComPtr.h"
#include "imaging/DibWicFactory.h"
#include "imaging/ExtensionPredicates.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/ImageLibrary.h"
#include "imaging/PixelMath.h"
#include "imaging/LibraryHandle.h"
#include "imaging/WicDecode.h"

namespace lorva {

namespace {

uint32_t CeilSide(float side)
{
    // Written as a negated comparison so that NaN, like 0 and negative sides, gives 0 and is
    // refused by the caller.
    if (!(side > 0.0f))
        return 0;
    const double up = std::ceil(static_cast<double>(side));
    // A side of 100.2 becomes 101, so no edge is cut off. Everything above 65535, infinity
    // included, becomes 65536, which avoids casting a value that uint32_t cannot hold.
    return up > 65535.0 ? 65536 : static_cast<uint32_t>(up);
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
    // The reference passes to the caller, who must release it.
    return target.Detach();
}

namespace {

IWICBitmap* FileSource(const std::wstring& path, IWICImagingFactory* factory)
{
    const ImageLibraryApi& api = ImageLib();
    IWICBitmap* source = nullptr;
    // Each later decoder runs only while `source` is still null, so a failed SVG drawing falls
    // through to the general loader. The result may be null and is otherwise the caller's to
    // release.
    if (IsSvgExtension(path) && api.HasSvgFile()) {
        SvgSize size{};
        // The handle is closed at the end of this block; the drawing already stands in its own
        // bitmap by then.
        SvgHandleOwner svg(api.img_svg_load_file(path.c_str(), &size), api.img_svg_close);
        if (svg)
            source = RenderSvgToWicBitmap(factory, svg.Get(), size);
    }
    if (!source && IsHeifExtension(path) && api.img_load_heif_file)
        source = api.img_load_heif_file(path.c_str(), factory);
    if (!source && api.img_3rd_load)
        source = api.img_3rd_load(path.c_str(), factory);
    return source;
}

IWICBitmap* MemorySource(const uint8_t* data, uint32_t size32, const std::wstring& nameHint,
                         IWICImagingFactory* factory)
{
    // Same order as FileSource, but the extension comes from the name hint. An empty hint is not
    // refused here or by the public callers.
    const ImageLibraryApi& api = ImageLib();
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
    return source;
}

// A GDI+ bitmap of the source's pixels; the source is released.
Gdiplus::Bitmap* FinishFromSource(IWICImagingFactory* factory, IWICBitmap* bitmap)
{
    // Takes over the reference, so the source is released on success and failure alike.
    ComPtr<IWICBitmap> owned(bitmap);
    return owned ? BitmapFromWicSource(factory, owned.Get()) : nullptr;
}

// The source's pixels as a DIB section: taken from a bitmap of the DIB factory, or copied into one of
// its bitmaps through a converter to 32-bit B, G, R, A.
bool SourceIntoDib(IWICImagingFactory* dibFactory, IWICBitmap* bitmap, DibSection& out)
{
    ComPtr<IWICBitmap> source(bitmap);
    if (!source)
        return false;
    // Succeeds without a copy when the bitmap is one the DIB factory made in a fitting format. An
    // SVG is drawn premultiplied and therefore goes through the conversion below.
    if (TakeDibFromWicBitmap(source.Get(), out))
        return true;
    UINT width = 0, height = 0;
    ComPtr<IWICBitmapSource> bgra;
    ComPtr<IWICBitmap> copy;
    // The copy must come from `dibFactory`, because TakeDibFromWicBitmap at the end needs a bitmap
    // backed by a DIB section.
    if (FAILED(source->GetSize(&width, &height)) || width == 0 || height == 0 ||
        !ConvertToBgra(dibFactory, source.Get(), bgra.Put()) ||
        FAILED(dibFactory->CreateBitmap(width, height, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                        copy.Put())))
        return false;
    {
        // The block ends the write lock before the DIB section is taken out of the bitmap; the
        // pixels must not be handed on while still locked.
        ComPtr<IWICBitmapLock> lock;
        const WICRect whole{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        UINT stride = 0, bytes = 0;
        BYTE* data = nullptr;
        if (FAILED(copy->Lock(&whole, WICBitmapLockWrite, lock.Put())) || FAILED(lock->GetStride(&stride)) ||
            FAILED(lock->GetDataPointer(&bytes, &data)) || !data ||
            FAILED(bgra->CopyPixels(&whole, stride, bytes, data)))
            return false;
    }
    // The converter can hold its own reference to the source, so both are let go to free the
    // source's pixels once they are copied.
    source.Reset();
    bgra.Reset();
    return TakeDibFromWicBitmap(copy.Get(), out);
}

} // namespace

Gdiplus::Bitmap* DecodeFileBitmapViaImageLib(const std::wstring& path)
{
    IWICImagingFactory* factory = SharedWicFactory();
    if (!factory || path.empty())
        return nullptr;
    return FinishFromSource(factory, FileSource(path, factory));
}

Gdiplus::Bitmap* DecodeMemoryBitmapViaImageLib(const uint8_t* data, size_t size, const std::wstring& nameHint)
{
    IWICImagingFactory* factory = SharedWicFactory();
    // The size is bounded before it is narrowed to 32 bits in the call below.
    if (!factory || !data || size == 0 || size > kMaxMemoryBlock)
        return nullptr;
    return FinishFromSource(factory, MemorySource(data, static_cast<uint32_t>(size), nameHint, factory));
}

bool DecodeFileStillViaImageLib(const std::wstring& path, DibSection spare, DibSection& out)
{
    // Emptied first, so every false return leaves no old picture in `out`.
    out.Reset();
    // `spare` moves into the factory before the path is checked, so the caller has given it up
    // even when this call fails.
    ComPtr<IWICImagingFactory> factory = MakeDibWicFactory(SharedWicFactory(), std::move(spare));
    if (!factory || path.empty())
        return false;
    // The library receives the wrapping factory, and the bitmaps it creates through it are what
    // make the direct path in SourceIntoDib possible.
    return SourceIntoDib(factory.Get(), FileSource(path, factory.Get()), out);
}

bool DecodeMemoryStillViaImageLib(const uint8_t* data, size_t size, const std::wstring& nameHint, DibSection spare,
                                  DibSection& out)
{
    out.Reset();
    ComPtr<IWICImagingFactory> factory = MakeDibWicFactory(SharedWicFactory(), std::move(spare));
    if (!factory || !data || size == 0 || size > kMaxMemoryBlock)
        return false;
    // One factory must serve both calls: it makes the library's bitmap, and SourceIntoDib uses it
    // again for the copy if the pixels need converting.
    return SourceIntoDib(factory.Get(), MemorySource(data, static_cast<uint32_t>(size), nameHint, factory.Get()),
                         out);
}

} // namespace lorva
