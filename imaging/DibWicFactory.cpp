/*
 * Wraps a WIC imaging factory so that the 32bppBGRA bitmaps it creates keep their pixels in a DIB
 * section, which can be moved out afterwards without a copy. Code that writes through WIC gets
 * such a bitmap from the wrapper's CreateBitmap or CreateBitmapFromMemory and reaches the pixels
 * by CopyPixels or a lock; other formats and the remaining calls go to the wrapped factory. Once
 * the locks are released and the caller holds the only reference, TakeDibFromWicBitmap recognises
 * the object by a private interface ID and takes the section, leaving the bitmap empty and fit
 * only to be released.
 */
#include "imaging/DibWicFactory.h"

#include <cstring>
#include <new>
#include <utility>

#include "framework/platform/ComObject.h"
#include "imaging/PixelMath.h"

namespace lorva {

namespace {

// Asked for by TakeDibFromWicBitmap to recognise the bitmaps of this file; answered by nothing else.
constexpr IID kIidDibWicBitmap = {0x6f1d2b1e, 0x3c7a, 0x4d85, {0x9a, 0x61, 0x2e, 0x0b, 0x7c, 0x44, 0xd3, 0x58}};

// Declared ahead because each class needs the other: the lock points to its bitmap, and the bitmap
// creates locks. The lock's methods that call the bitmap are therefore defined below both.
class DibWicBitmap;

// A lock on a rectangle of the bitmap; it holds the bitmap until it is released.
class DibWicLock final : public ComObject<IWICBitmapLock> {
public:
    DibWicLock(DibWicBitmap* bitmap, const WICRect& rect, bool write);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        return Answer(iid, out, {&IID_IUnknown, &IID_IWICBitmapLock});
    }

    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override
    {
        if (!width || !height)
            return E_INVALIDARG;
        *width = static_cast<UINT>(rect_.Width);
        *height = static_cast<UINT>(rect_.Height);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStride(UINT* stride) override;
    HRESULT STDMETHODCALLTYPE GetDataPointer(UINT* size, BYTE** data) override;
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override
    {
        if (!format)
            return E_INVALIDARG;
        *format = GUID_WICPixelFormat32bppBGRA;
        return S_OK;
    }

private:
    // Private, so that code outside the class cannot delete the lock; it ends when its references
    // are released, and that also unlocks the bitmap.
    ~DibWicLock() override;
    // Holds a reference, added in the constructor and released in the destructor.
    DibWicBitmap* bitmap_;
    // Already checked by DibWicBitmap::Inside, so both sides are at least 1 and the casts to UINT
    // keep their value.
    WICRect rect_;
    bool write_;
};

// A 32bppBGRA bitmap over a DIB section. Read locks may overlap; a write lock stands alone, as WIC's.
class DibWicBitmap final : public ComObject<IWICBitmap> {
public:
    explicit DibWicBitmap(DibSection dib) : dib_(std::move(dib)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // The private ID is answered like the public ones. TakeDibFromWicBitmap reads the pointer
        // it gets as an IWICBitmap, so the two must stay in step.
        return Answer(iid, out, {&IID_IUnknown, &IID_IWICBitmapSource, &IID_IWICBitmap, &kIidDibWicBitmap});
    }

    HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override
    {
        if (!width || !height)
            return E_INVALIDARG;
        *width = static_cast<UINT>(dib_.Width());
        *height = static_cast<UINT>(dib_.Height());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override
    {
        if (!format)
            return E_INVALIDARG;
        *format = GUID_WICPixelFormat32bppBGRA;
        return S_OK;
    }
    // The resolution is only stored and handed back; it has no effect on size or pixels.
    HRESULT STDMETHODCALLTYPE GetResolution(double* dpiX, double* dpiY) override
    {
        if (!dpiX || !dpiY)
            return E_INVALIDARG;
        *dpiX = dpiX_;
        *dpiY = dpiY_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size, BYTE* buffer) override
    {
        WICRect r{};
        if (!buffer || !Inside(rect, r))
            return E_INVALIDARG;
        const uint64_t rowBytes = static_cast<uint64_t>(r.Width) * 4;
        // The last row needs only its own bytes, not a full stride: 10 × 3 pixels at stride 64
        // need 64 × 2 + 40 = 168 bytes. The sum is made in 64 bits, so a large stride cannot wrap
        // it to a small number.
        if (stride < rowBytes || static_cast<uint64_t>(stride) * (r.Height - 1) + rowBytes > size)
            return E_INVALIDARG;
        for (INT y = 0; y < r.Height; ++y)
            std::memcpy(buffer + static_cast<size_t>(y) * stride, At(r.X, r.Y + y), static_cast<size_t>(rowBytes));
        return S_OK;
    }

    // A null rectangle locks the whole bitmap. Flags with neither read nor write are refused, and
    // read with write together counts as a write lock.
    HRESULT STDMETHODCALLTYPE Lock(const WICRect* rect, DWORD flags, IWICBitmapLock** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        WICRect r{};
        if (!(flags & (WICBitmapLockRead | WICBitmapLockWrite)) || !Inside(rect, r))
            return E_INVALIDARG;
        const bool write = (flags & WICBitmapLockWrite) != 0;
        // A writer blocks every further lock, while readers block only a writer: with two read
        // locks out, a third is granted but a write lock has to wait until all are released.
        if (writer_ || (write && readers_ > 0))
            return WINCODEC_ERR_ALREADYLOCKED;
        DibWicLock* lock = new (std::nothrow) DibWicLock(this, r, write);
        if (!lock)
            return E_OUTOFMEMORY;
        // Counted only once the lock object exists, so a failed allocation leaves the bitmap
        // unlocked.
        if (write)
            writer_ = true;
        else
            ++readers_;
        *out = lock;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPalette(IWICPalette*) override { return WINCODEC_ERR_UNSUPPORTEDOPERATION; }
    HRESULT STDMETHODCALLTYPE SetResolution(double dpiX, double dpiY) override
    {
        dpiX_ = dpiX;
        dpiY_ = dpiY;
        return S_OK;
    }

    // Called by the destructor of a lock with the mode it was made with, so that it undoes exactly
    // what Lock counted.
    void Unlock(bool write)
    {
        if (write)
            writer_ = false;
        else if (readers_ > 0)
            --readers_;
    }
    UINT Stride() const { return static_cast<UINT>(dib_.Stride()); }
    // Checks no range: callers pass coordinates that Inside has accepted or that run below the
    // bitmap's own height.
    uint8_t* At(INT x, INT y) const { return dib_.Row(y) + static_cast<size_t>(x) * 4; }

    // The section, when the caller's reference (and the one asked for to find this object) are the
    // only ones and nothing is locked.
    bool Take(DibSection& out)
    {
        // Two references are the caller's and the one from QueryInterface in TakeDibFromWicBitmap.
        // Anyone else still holding the bitmap makes it three or more, and taking the section
        // would pull the pixels from under them. A section already taken also gives false.
        if (References() != 2 || writer_ || readers_ > 0 || !dib_)
            return false;
        out = std::move(dib_);
        return true;
    }

private:
    ~DibWicBitmap() override = default;

    // The rectangle asked for (the whole bitmap for null), when it lies inside and is not empty.
    bool Inside(const WICRect* rect, WICRect& out) const
    {
        // Added in 64 bits, because X = 2147483647 with Width = 1 would overflow an INT; here it
        // gives 2147483648, which is beyond any width, and the rectangle is refused.
        out = rect ? *rect : WICRect{0, 0, dib_.Width(), dib_.Height()};
        return out.X >= 0 && out.Y >= 0 && out.Width > 0 && out.Height > 0 &&
               static_cast<int64_t>(out.X) + out.Width <= dib_.Width() &&
               static_cast<int64_t>(out.Y) + out.Height <= dib_.Height();
    }

    DibSection dib_;
    double dpiX_ = 96.0;
    double dpiY_ = 96.0;
    // While writer_ is true this is 0, since Lock never grants the two kinds together.
    int readers_ = 0;
    bool writer_ = false;
};

DibWicLock::DibWicLock(DibWicBitmap* bitmap, const WICRect& rect, bool write)
    : bitmap_(bitmap), rect_(rect), write_(write)
{
    // Keeps the bitmap, and with it the pixels behind GetDataPointer, alive even if the caller
    // releases the bitmap before the lock.
    bitmap_->AddRef();
}

DibWicLock::~DibWicLock()
{
    // Unlock comes first: Release may drop the last reference and destroy the bitmap.
    bitmap_->Unlock(write_);
    bitmap_->Release();
}

// The stride is that of the whole bitmap, not of the locked rectangle, so a caller steps from row
// to row by it and not by the rectangle's width.
HRESULT DibWicLock::GetStride(UINT* stride)
{
    if (!stride)
        return E_INVALIDARG;
    *stride = bitmap_->Stride();
    return S_OK;
}

// The pointer is to the rectangle's top left pixel. For a lock of 10 × 3 pixels in a bitmap with a
// stride of 400, the size is 400 × 2 + 40 = 840 bytes.
HRESULT DibWicLock::GetDataPointer(UINT* size, BYTE** data)
{
    if (!size || !data)
        return E_INVALIDARG;
    // As WIC counts it: every row of the rectangle but the last at the full stride, then the last.
    *size = bitmap_->Stride() * static_cast<UINT>(rect_.Height - 1) + static_cast<UINT>(rect_.Width) * 4;
    *data = bitmap_->At(rect_.X, rect_.Y);
    return S_OK;
}

// Sides a DIB section of ours may have: what a 32-bit WIC stride and buffer size can describe.
bool DibSizeFits(UINT width, UINT height)
{
    // Required by the call but not used further; only the verdict counts.
    uint64_t bytes = 0;
    return FrameByteCount(width, height, bytes);
}

class DibWicFactory final : public ComObject<IWICImagingFactory> {
public:
    DibWicFactory(IWICImagingFactory* inner, DibSection spare) : spare_(std::move(spare)) { inner_.Share(inner); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        return Answer(iid, out, {&IID_IUnknown, &IID_IWICImagingFactory});
    }

    // A bitmap in another format, or of a size that does not fit, comes from the wrapped factory.
    // It does not know the private ID, so TakeDibFromWicBitmap returns false for it and the caller
    // needs another way to its pixels.
    HRESULT STDMETHODCALLTYPE CreateBitmap(UINT width, UINT height, REFWICPixelFormatGUID format,
                                           WICBitmapCreateCacheOption option, IWICBitmap** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) || !DibSizeFits(width, height))
            return inner_->CreateBitmap(width, height, format, option, out);
        DibSection dib;
        // The spare saves an allocation, but only on an exact match of both sides; a 100 × 50
        // spare does not serve 50 × 100. It is not cleared here, so the bitmap starts with the
        // pixels the spare held.
        if (spare_ && spare_.Width() == static_cast<int>(width) && spare_.Height() == static_cast<int>(height))
            dib = std::move(spare_);
        else if (!dib.Create(static_cast<int>(width), static_cast<int>(height)))
            return E_OUTOFMEMORY;
        DibWicBitmap* bitmap = new (std::nothrow) DibWicBitmap(std::move(dib));
        if (!bitmap)
            return E_OUTOFMEMORY;
        *out = bitmap;
        return S_OK;
    }
    // The pixels are copied, so a DIB-backed bitmap does not depend on the caller's buffer
    // afterwards.
    HRESULT STDMETHODCALLTYPE CreateBitmapFromMemory(UINT width, UINT height, REFWICPixelFormatGUID format,
                                                     UINT stride, UINT size, BYTE* buffer,
                                                     IWICBitmap** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (!IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) || !DibSizeFits(width, height))
            return inner_->CreateBitmapFromMemory(width, height, format, stride, size, buffer, out);
        const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
        if (!buffer || stride < rowBytes || static_cast<uint64_t>(stride) * (height - 1) + rowBytes > size)
            return E_INVALIDARG;
        ComPtr<IWICBitmap> bitmap;
        const HRESULT made = CreateBitmap(width, height, format, WICBitmapCacheOnLoad, bitmap.Put());
        if (FAILED(made))
            return made;
        // This cast holds because the format and size have passed the same test that CreateBitmap
        // makes, so it cannot have turned to the wrapped factory. A change to one test has to be
        // made in the other.
        auto* dib = static_cast<DibWicBitmap*>(bitmap.Get());
        // Row by row, as the source may have padding: 3 pixels at stride 16 copy 12 bytes and skip
        // 4.
        for (UINT y = 0; y < height; ++y)
            std::memcpy(dib->At(0, static_cast<INT>(y)), buffer + static_cast<size_t>(y) * stride,
                        static_cast<size_t>(rowBytes));
        *out = bitmap.Detach();
        return S_OK;
    }

    // The rest is the wrapped factory's.
    HRESULT STDMETHODCALLTYPE CreateDecoderFromFilename(LPCWSTR name, const GUID* vendor, DWORD access,
                                                        WICDecodeOptions options, IWICBitmapDecoder** out) override
    {
        return inner_->CreateDecoderFromFilename(name, vendor, access, options, out);
    }
    HRESULT STDMETHODCALLTYPE CreateDecoderFromStream(IStream* stream, const GUID* vendor, WICDecodeOptions options,
                                                      IWICBitmapDecoder** out) override
    {
        return inner_->CreateDecoderFromStream(stream, vendor, options, out);
    }
    HRESULT STDMETHODCALLTYPE CreateDecoderFromFileHandle(ULONG_PTR file, const GUID* vendor,
                                                          WICDecodeOptions options, IWICBitmapDecoder** out) override
    {
        return inner_->CreateDecoderFromFileHandle(file, vendor, options, out);
    }
    HRESULT STDMETHODCALLTYPE CreateComponentInfo(REFCLSID component, IWICComponentInfo** out) override
    {
        return inner_->CreateComponentInfo(component, out);
    }
    HRESULT STDMETHODCALLTYPE CreateDecoder(REFGUID container, const GUID* vendor, IWICBitmapDecoder** out) override
    {
        return inner_->CreateDecoder(container, vendor, out);
    }
    HRESULT STDMETHODCALLTYPE CreateEncoder(REFGUID container, const GUID* vendor, IWICBitmapEncoder** out) override
    {
        return inner_->CreateEncoder(container, vendor, out);
    }
    HRESULT STDMETHODCALLTYPE CreatePalette(IWICPalette** out) override { return inner_->CreatePalette(out); }
    HRESULT STDMETHODCALLTYPE CreateFormatConverter(IWICFormatConverter** out) override
    {
        return inner_->CreateFormatConverter(out);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapScaler(IWICBitmapScaler** out) override
    {
        return inner_->CreateBitmapScaler(out);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapClipper(IWICBitmapClipper** out) override
    {
        return inner_->CreateBitmapClipper(out);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFlipRotator(IWICBitmapFlipRotator** out) override
    {
        return inner_->CreateBitmapFlipRotator(out);
    }
    HRESULT STDMETHODCALLTYPE CreateStream(IWICStream** out) override { return inner_->CreateStream(out); }
    HRESULT STDMETHODCALLTYPE CreateColorContext(IWICColorContext** out) override
    {
        return inner_->CreateColorContext(out);
    }
    HRESULT STDMETHODCALLTYPE CreateColorTransformer(IWICColorTransform** out) override
    {
        return inner_->CreateColorTransformer(out);
    }
    // Goes to the wrapped factory even for a 32bppBGRA source, so the result is not one
    // TakeDibFromWicBitmap can empty.
    HRESULT STDMETHODCALLTYPE CreateBitmapFromSource(IWICBitmapSource* source, WICBitmapCreateCacheOption option,
                                                     IWICBitmap** out) override
    {
        return inner_->CreateBitmapFromSource(source, option, out);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromSourceRect(IWICBitmapSource* source, UINT x, UINT y, UINT width,
                                                         UINT height, IWICBitmap** out) override
    {
        return inner_->CreateBitmapFromSourceRect(source, x, y, width, height, out);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE palette,
                                                      WICBitmapAlphaChannelOption options, IWICBitmap** out) override
    {
        return inner_->CreateBitmapFromHBITMAP(bitmap, palette, options, out);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromHICON(HICON icon, IWICBitmap** out) override
    {
        return inner_->CreateBitmapFromHICON(icon, out);
    }
    HRESULT STDMETHODCALLTYPE CreateComponentEnumerator(DWORD types, DWORD options, IEnumUnknown** out) override
    {
        return inner_->CreateComponentEnumerator(types, options, out);
    }
    HRESULT STDMETHODCALLTYPE CreateFastMetadataEncoderFromDecoder(IWICBitmapDecoder* decoder,
                                                                   IWICFastMetadataEncoder** out) override
    {
        return inner_->CreateFastMetadataEncoderFromDecoder(decoder, out);
    }
    HRESULT STDMETHODCALLTYPE CreateFastMetadataEncoderFromFrameDecode(IWICBitmapFrameDecode* frame,
                                                                       IWICFastMetadataEncoder** out) override
    {
        return inner_->CreateFastMetadataEncoderFromFrameDecode(frame, out);
    }
    HRESULT STDMETHODCALLTYPE CreateQueryWriter(REFGUID format, const GUID* vendor,
                                                IWICMetadataQueryWriter** out) override
    {
        return inner_->CreateQueryWriter(format, vendor, out);
    }
    HRESULT STDMETHODCALLTYPE CreateQueryWriterFromReader(IWICMetadataQueryReader* reader, const GUID* vendor,
                                                          IWICMetadataQueryWriter** out) override
    {
        return inner_->CreateQueryWriterFromReader(reader, vendor, out);
    }

private:
    ~DibWicFactory() override = default;

    ComPtr<IWICImagingFactory> inner_;
    // Serves one bitmap at most: CreateBitmap moves it out on the first matching size, and later
    // bitmaps get new sections.
    DibSection spare_;
};

} // namespace

// The result is empty for a null factory and also when memory runs out, so callers have to check
// it. An empty spare is accepted; every section is then created when asked for.
ComPtr<IWICImagingFactory> MakeDibWicFactory(IWICImagingFactory* inner, DibSection spare)
{
    if (!inner)
        return ComPtr<IWICImagingFactory>();
    return ComPtr<IWICImagingFactory>(new (std::nothrow) DibWicFactory(inner, std::move(spare)));
}

// On false, out is left as it was and the bitmap keeps its pixels. In both cases the caller's own
// reference remains the caller's to release.
bool TakeDibFromWicBitmap(IWICBitmap* bitmap, DibSection& out)
{
    if (!bitmap)
        return false;
    void* found = nullptr;
    if (FAILED(bitmap->QueryInterface(kIidDibWicBitmap, &found)) || !found)
        return false;
    // Cast back by way of IWICBitmap, because a void pointer has to return to the interface type
    // it was handed out as before it can become the class.
    auto* ours = static_cast<DibWicBitmap*>(static_cast<IWICBitmap*>(found));
    const bool taken = ours->Take(out);
    // Gives back the reference from QueryInterface, and only after Take, which counts on it:
    // released earlier, the count would be 1 and Take would refuse.
    ours->Release();
    return taken;
}

} // namespace lorva
