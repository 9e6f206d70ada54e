// Small COM test doubles of a WIC frame and its metadata query reader: scripted metadata, pixel
// format, colour contexts, pixels and embedded thumbnail, for what Wine's WIC does not return (EXIF
// orientation, colour contexts and thumbnails of JPEG files); and a factory that hands out a flip/
// rotator of our own (Wine's turns only by the vertical flip) and forwards everything else.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>
#include <windows.h>
#include <propidl.h>
#include <wincodec.h>

namespace doubles {

// Reference counting shared by the doubles; each derived class supplies QueryInterface and the
// interface's own methods. An object must be created with new, because the last Release deletes
// it.
template <class Interface>
class ComBase : public Interface {
public:
    // Virtual because Release deletes through this base, and the derived destructors release what
    // they hold.
    virtual ~ComBase() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because refs_ no longer exists once the object has deleted
        // itself.
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    // For assertions; call it only while holding a reference, or the object may already be gone.
    ULONG Refs() const { return refs_; }

protected:
    // Starts at 1, so whoever creates the object owns the first reference and must not add one for
    // itself.
    std::atomic<ULONG> refs_{1};
};

// Answers metadata queries from a table of names filled in by the test, and logs the names in the
// order they were asked. A name must match the stored one exactly, character for character.
class QueryReader : public ComBase<IWICMetadataQueryReader> {
public:
    ~QueryReader() override
    {
        // PropVariantClear frees the string buffers that SetString allocated; for the integer
        // types it has nothing to free.
        for (auto& entry : values_)
            PropVariantClear(&entry.second);
    }
    // Stores the value in the member that matches its type, narrowing it on the way: -6 as VT_I2
    // stays -6, while as VT_UI2 it would become 65530. Setting a name again replaces its value.
    void SetUInt(const std::wstring& name, VARTYPE type, long value)
    {
        PROPVARIANT v;
        PropVariantInit(&v);
        v.vt = type;
        switch (type) {
        case VT_UI1: v.bVal = static_cast<UCHAR>(value); break;
        case VT_UI2: v.uiVal = static_cast<USHORT>(value); break;
        case VT_UI4: v.ulVal = static_cast<ULONG>(value); break;
        case VT_I2: v.iVal = static_cast<SHORT>(value); break;
        case VT_I4: v.lVal = value; break;
        // A type not listed above is stored as an empty value, so the lookup still succeeds but
        // yields VT_EMPTY.
        default: v.vt = VT_EMPTY;
        }
        values_[name] = v;
    }
    void SetString(const std::wstring& name, const wchar_t* text)
    {
        PROPVARIANT v;
        PropVariantInit(&v);
        v.vt = VT_LPWSTR;
        // The size includes the terminator: L"6" takes (1 + 1) * 2 = 4 bytes.
        const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        // The buffer has to come from the COM task allocator, because PropVariantClear frees a
        // VT_LPWSTR with CoTaskMemFree.
        v.pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        memcpy(v.pwszVal, text, bytes);
        values_[name] = v;
    }
    // Names passed to GetMetadataByName, oldest first, including those that had no value.
    std::vector<std::wstring> asked;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IWICMetadataQueryReader)) {
            *out = static_cast<IWICMetadataQueryReader*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetContainerFormat(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetLocation(UINT, WCHAR*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMetadataByName(LPCWSTR name, PROPVARIANT* value) override
    {
        // Logged before the lookup, so misses show up in the order as well.
        asked.emplace_back(name);
        auto it = values_.find(name);
        if (it == values_.end())
            return WINCODEC_ERR_PROPERTYNOTFOUND;
        // The copy duplicates a string's buffer, so the caller can clear its value while the
        // stored one stays valid for the next query.
        return PropVariantCopy(value, &it->second);
    }
    HRESULT STDMETHODCALLTYPE GetEnumerator(IEnumString**) override { return E_NOTIMPL; }

private:
    std::map<std::wstring, PROPVARIANT> values_;
};

// Colour contexts the frame reports: 1 an ICC profile, 2 an EXIF colour space.
class Frame : public ComBase<IWICBitmapFrameDecode> {
public:
    // A test that changes the size must also size `pixels` to width * height * 4 bytes, because
    // CopyPixels checks the request against the size and not against the vector.
    UINT width = 2, height = 1;
    GUID format = GUID_WICPixelFormat32bppBGRA;
    std::vector<uint8_t> pixels;          // in `format`, rows packed
    QueryReader* reader = nullptr;        // owned reference, or null (no metadata)
    IWICBitmapSource* thumbnail = nullptr; // owned reference, or null (no embedded thumbnail)
    // Counts GetThumbnail calls, including those that find no thumbnail.
    int thumbnailCalls = 0;
    // One entry per context, in the order reported. 1 gives an ICC profile and any other value an
    // EXIF colour space; an empty list means the frame has no contexts.
    std::vector<int> contextTypes;
    // A failure code here makes CopyPixels return it without touching the buffer.
    HRESULT copyResult = S_OK;
    // Counts attempts, not successes, so 0 proves that the caller gave up before copying.
    int copyCalls = 0;
    // Counts the size query and the fetch separately, so a caller that does both leaves 2.
    int colorContextCalls = 0;

    ~Frame() override
    {
        // The pointers are raw, so whoever sets one hands over a reference; a test that keeps its
        // own pointer must add one first.
        if (reader)
            reader->Release();
        if (thumbnail)
            thumbnail->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // IWICBitmapSource is a base of IWICBitmapFrameDecode, so one pointer serves all three
        // interfaces.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IWICBitmapSource) ||
            IsEqualIID(iid, IID_IWICBitmapFrameDecode)) {
            *out = static_cast<IWICBitmapFrameDecode*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* w, UINT* h) override
    {
        *w = width;
        *h = height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* f) override
    {
        *f = format;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override
    {
        *x = *y = 96.0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size, BYTE* buffer) override
    {
        // Counted before the checks below, so refused calls are included.
        ++copyCalls;
        if (FAILED(copyResult))
            return copyResult;
        // A null rectangle means the whole frame, as WIC defines it.
        WICRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        const WICRect r = rect ? *rect : all;
        if (r.X < 0 || r.Y < 0 || r.X + r.Width > static_cast<INT>(width) || r.Y + r.Height > static_cast<INT>(height))
            return E_INVALIDARG;
        // Four bytes a pixel whatever `format` says, so other formats are only usable here if they
        // are 32-bit too.
        const UINT rowBytes = static_cast<UINT>(r.Width) * 4;
        // The last row needs no padding: three rows of 2 pixels at a stride of 12 need 12 * 2 + 8
        // = 32 bytes, not 36. The product is taken in 64 bits so that a large stride cannot wrap
        // and pass the test.
        if (stride < rowBytes || static_cast<uint64_t>(stride) * (r.Height - 1) + rowBytes > size)
            return E_INVALIDARG;
        // Source rows are packed at width * 4 bytes while target rows are stride bytes apart. In a
        // frame 3 wide, a rectangle at (1, 1) starts at byte (1 * 3 + 1) * 4 = 16.
        for (INT y = 0; y < r.Height; ++y)
            memcpy(buffer + static_cast<size_t>(y) * stride,
                   pixels.data() + (static_cast<size_t>(r.Y + y) * width + r.X) * 4, rowBytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader** out) override
    {
        *out = nullptr;
        // Without a reader the frame behaves like a format that carries no metadata: *out is null
        // and the call fails.
        if (!reader)
            return WINCODEC_ERR_UNSUPPORTEDOPERATION;
        // The caller receives a reference of its own to release; the frame keeps the one it holds.
        reader->AddRef();
        *out = reader;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColorContexts(UINT count, IWICColorContext** contexts, UINT* actual) override
    {
        ++colorContextCalls;
        *actual = static_cast<UINT>(contextTypes.size());
        // Callers ask twice: first with null contexts to learn the count, then with that many
        // created contexts to be filled in.
        if (!contexts)
            return S_OK;
        // Bounded by both sizes, so a caller with a shorter array gets only the first contexts,
        // although *actual still gives the full number.
        for (UINT i = 0; i < count && i < contextTypes.size(); ++i) {
            if (contextTypes[i] == 1) {
                static BYTE profile[132] = {};   // an ICC header of zeros: a profile as far as the type goes
                // An ICC header opens with the profile's size as a big-endian 32-bit number, so
                // its lowest byte is byte 3; 132 matches the array's size.
                profile[3] = 132;
                contexts[i]->InitializeFromMemory(profile, sizeof(profile));
            } else {
                contexts[i]->InitializeFromExifColorSpace(1);
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource** out) override
    {
        ++thumbnailCalls;
        *out = nullptr;
        // No thumbnail is reported with the codec's own error code, so callers see the same
        // failure as for a file without one.
        if (!thumbnail)
            return WINCODEC_ERR_CODECNOTHUMBNAIL;
        thumbnail->AddRef();
        *out = thumbnail;
        return S_OK;
    }
};

// Turns a 32-bit source by WICBitmapTransformOptions: the rotation clockwise first, then the flip.
// With failCopy set it accepts the turn but delivers no pixels.
class FlipRotator : public ComBase<IWICBitmapFlipRotator> {
public:
    // GetSize still reports the turned size when this is set, so a caller finds out only when it
    // copies.
    bool failCopy = false;
    ~FlipRotator() override
    {
        if (source_)
            source_->Release();
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IWICBitmapSource) ||
            IsEqualIID(iid, IID_IWICBitmapFlipRotator)) {
            *out = static_cast<IWICBitmapFlipRotator*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Keeps the source and caches its size, which the later calls rely on. Call it before any
    // other source method, because the format, resolution and pixel calls go straight to the
    // stored source.
    HRESULT STDMETHODCALLTYPE Initialize(IWICBitmapSource* source, WICBitmapTransformOptions options) override
    {
        if (!source)
            return E_INVALIDARG;
        // The new source is referenced before the old one is released, so initializing again with
        // the same source cannot destroy it in between.
        source->AddRef();
        if (source_)
            source_->Release();
        source_ = source;
        options_ = options;
        return source_->GetSize(&sourceWidth_, &sourceHeight_);
    }
    HRESULT STDMETHODCALLTYPE GetSize(UINT* w, UINT* h) override
    {
        // A quarter turn swaps the sides: a 3 × 1 source becomes 1 × 3. Flips and the half turn
        // leave the size alone.
        const bool quarter = Rotation() == 1 || Rotation() == 3;
        *w = quarter ? sourceHeight_ : sourceWidth_;
        *h = quarter ? sourceWidth_ : sourceHeight_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* f) override { return source_->GetPixelFormat(f); }
    HRESULT STDMETHODCALLTYPE GetResolution(double* x, double* y) override { return source_->GetResolution(x, y); }
    HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette*) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
    HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT size, BYTE* buffer) override
    {
        if (failCopy)
            return E_NOTIMPL;
        UINT w = 0, h = 0;
        GetSize(&w, &h);
        WICRect all{0, 0, static_cast<INT>(w), static_cast<INT>(h)};
        const WICRect r = rect ? *rect : all;
        // The rectangle is in the coordinates of the turned result, so it is checked against w and
        // h and not against the source's size.
        if (r.X < 0 || r.Y < 0 || r.X + r.Width > static_cast<INT>(w) || r.Y + r.Height > static_cast<INT>(h))
            return E_INVALIDARG;
        if (stride < static_cast<UINT>(r.Width) * 4 ||
            static_cast<uint64_t>(stride) * (r.Height - 1) + static_cast<uint64_t>(r.Width) * 4 > size)
            return E_INVALIDARG;
        // The whole source is read on each call, even for a small rectangle, because a turned row
        // takes its pixels from a source column. The source must be 32-bit, as the buffer holds
        // four bytes a pixel.
        std::vector<uint8_t> whole(static_cast<size_t>(sourceWidth_) * sourceHeight_ * 4);
        WICRect source{0, 0, static_cast<INT>(sourceWidth_), static_cast<INT>(sourceHeight_)};
        const HRESULT hr = source_->CopyPixels(&source, sourceWidth_ * 4, static_cast<UINT>(whole.size()), whole.data());
        if (FAILED(hr))
            return hr;
        for (INT y = 0; y < r.Height; ++y) {
            for (INT x = 0; x < r.Width; ++x) {
                UINT sx = 0, sy = 0;
                // The rectangle's offset is added before the lookup, while the target position
                // below stays relative to the rectangle.
                SourceOf(static_cast<UINT>(r.X + x), static_cast<UINT>(r.Y + y), w, h, sx, sy);
                memcpy(buffer + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4,
                       whole.data() + (static_cast<size_t>(sy) * sourceWidth_ + sx) * 4, 4);
            }
        }
        return S_OK;
    }

private:
    // The rotation sits in the low two bits, in quarter turns clockwise, and the flip flags lie
    // above them: 9 & 3 is 1, a single quarter turn.
    UINT Rotation() const { return static_cast<UINT>(options_) & 3u; }
    // The source pixel that lands at (x, y) of the w × h result.
    void SourceOf(UINT x, UINT y, UINT w, UINT h, UINT& sx, UINT& sy) const
    {
        // The lookup runs backwards from result to source, so the flip, applied last, is undone
        // first. Swapping the two steps would give a wrong picture for a quarter turn with one
        // flip. With options 9 on a 2 × 2 source, result (0, 0) becomes x = 1, then sx = 0 and sy
        // = 2 - 1 - 1 = 0, so the top left pixel stays put.
        if (options_ & WICBitmapTransformFlipHorizontal)
            x = w - 1 - x;
        if (options_ & WICBitmapTransformFlipVertical)
            y = h - 1 - y;
        switch (Rotation()) {
        // Without a flip, result (0, 0) reads sx = 0 and sy = sourceHeight_ - 1: the bottom left
        // pixel moves to the top left, as a clockwise quarter turn does.
        case 1: sx = y; sy = sourceHeight_ - 1 - x; break;             // 90° clockwise
        case 2: sx = sourceWidth_ - 1 - x; sy = sourceHeight_ - 1 - y; break;
        // Here result (0, 0) reads the top right pixel of the source.
        case 3: sx = sourceWidth_ - 1 - y; sy = x; break;              // 270° clockwise
        default: sx = x; sy = y; break;
        }
    }

    // Owned reference, null until Initialize; the destructor and a further Initialize release it.
    IWICBitmapSource* source_ = nullptr;
    WICBitmapTransformOptions options_ = WICBitmapTransformRotate0;
    // The source's size before the turn, as read once by Initialize.
    UINT sourceWidth_ = 0, sourceHeight_ = 0;
};

// Forwards every call to a real factory except CreateBitmapFlipRotator, which hands out a FlipRotator
// (with failCopy as set here) and counts the transforms asked for.
class RotatingFactory : public ComBase<IWICImagingFactory> {
public:
    // Takes its own reference, so the caller keeps and releases its own as before. `real` must not
    // be null.
    explicit RotatingFactory(IWICImagingFactory* real) : real_(real) { real_->AddRef(); }
    ~RotatingFactory() override { real_->Release(); }
    // Copied into each rotator as it is made, so changing it later leaves the existing rotators as
    // they were.
    bool failCopy = false;
    int rotatorsMade = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
        // Other interfaces are refused and not forwarded to the real factory; a pointer obtained
        // from that one would bypass CreateBitmapFlipRotator here.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IWICImagingFactory)) {
            *out = static_cast<IWICImagingFactory*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFlipRotator(IWICBitmapFlipRotator** out) override
    {
        // The rotator's first reference goes to the caller, and the factory keeps no pointer to
        // it.
        auto* rotator = new FlipRotator();
        rotator->failCopy = failCopy;
        ++rotatorsMade;
        *out = rotator;
        return S_OK;
    }
    // Decoders come from the real factory, so frames decated through them are real ones and not
    // doubles.
    HRESULT STDMETHODCALLTYPE CreateDecoderFromFilename(LPCWSTR a, const GUID* b, DWORD c, WICDecodeOptions d,
                                                        IWICBitmapDecoder** e) override
    {
        return real_->CreateDecoderFromFilename(a, b, c, d, e);
    }
    HRESULT STDMETHODCALLTYPE CreateDecoderFromStream(IStream* a, const GUID* b, WICDecodeOptions c,
                                                      IWICBitmapDecoder** d) override
    {
        return real_->CreateDecoderFromStream(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE CreateDecoderFromFileHandle(ULONG_PTR a, const GUID* b, WICDecodeOptions c,
                                                          IWICBitmapDecoder** d) override
    {
        return real_->CreateDecoderFromFileHandle(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE CreateComponentInfo(REFCLSID a, IWICComponentInfo** b) override
    {
        return real_->CreateComponentInfo(a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateDecoder(REFGUID a, const GUID* b, IWICBitmapDecoder** c) override
    {
        return real_->CreateDecoder(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE CreateEncoder(REFGUID a, const GUID* b, IWICBitmapEncoder** c) override
    {
        return real_->CreateEncoder(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE CreatePalette(IWICPalette** a) override { return real_->CreatePalette(a); }
    // The converter is a real one; given a Frame or FlipRotator as its source, it pulls the pixels
    // through that double's CopyPixels.
    HRESULT STDMETHODCALLTYPE CreateFormatConverter(IWICFormatConverter** a) override
    {
        return real_->CreateFormatConverter(a);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapScaler(IWICBitmapScaler** a) override { return real_->CreateBitmapScaler(a); }
    HRESULT STDMETHODCALLTYPE CreateBitmapClipper(IWICBitmapClipper** a) override
    {
        return real_->CreateBitmapClipper(a);
    }
    HRESULT STDMETHODCALLTYPE CreateStream(IWICStream** a) override { return real_->CreateStream(a); }
    // Contexts are real objects as well, which is why Frame can fill them in with their own
    // Initialize methods.
    HRESULT STDMETHODCALLTYPE CreateColorContext(IWICColorContext** a) override { return real_->CreateColorContext(a); }
    HRESULT STDMETHODCALLTYPE CreateColorTransformer(IWICColorTransform** a) override
    {
        return real_->CreateColorTransformer(a);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmap(UINT a, UINT b, REFWICPixelFormatGUID c, WICBitmapCreateCacheOption d,
                                           IWICBitmap** e) override
    {
        return real_->CreateBitmap(a, b, c, d, e);
    }
    // The source is passed on as it is, so a double given here is read by the real factory through
    // its IWICBitmapSource methods.
    HRESULT STDMETHODCALLTYPE CreateBitmapFromSource(IWICBitmapSource* a, WICBitmapCreateCacheOption b,
                                                     IWICBitmap** c) override
    {
        return real_->CreateBitmapFromSource(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromSourceRect(IWICBitmapSource* a, UINT b, UINT c, UINT d, UINT e,
                                                         IWICBitmap** f) override
    {
        return real_->CreateBitmapFromSourceRect(a, b, c, d, e, f);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromMemory(UINT a, UINT b, REFWICPixelFormatGUID c, UINT d, UINT e, BYTE* f,
                                                     IWICBitmap** g) override
    {
        return real_->CreateBitmapFromMemory(a, b, c, d, e, f, g);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromHBITMAP(HBITMAP a, HPALETTE b, WICBitmapAlphaChannelOption c,
                                                      IWICBitmap** d) override
    {
        return real_->CreateBitmapFromHBITMAP(a, b, c, d);
    }
    HRESULT STDMETHODCALLTYPE CreateBitmapFromHICON(HICON a, IWICBitmap** b) override
    {
        return real_->CreateBitmapFromHICON(a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateComponentEnumerator(DWORD a, DWORD b, IEnumUnknown** c) override
    {
        return real_->CreateComponentEnumerator(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE CreateFastMetadataEncoderFromDecoder(IWICBitmapDecoder* a,
                                                                   IWICFastMetadataEncoder** b) override
    {
        return real_->CreateFastMetadataEncoderFromDecoder(a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateFastMetadataEncoderFromFrameDecode(IWICBitmapFrameDecode* a,
                                                                       IWICFastMetadataEncoder** b) override
    {
        return real_->CreateFastMetadataEncoderFromFrameDecode(a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateQueryWriter(REFGUID a, const GUID* b, IWICMetadataQueryWriter** c) override
    {
        return real_->CreateQueryWriter(a, b, c);
    }
    HRESULT STDMETHODCALLTYPE CreateQueryWriterFromReader(IWICMetadataQueryReader* a, const GUID* b,
                                                          IWICMetadataQueryWriter** c) override
    {
        return real_->CreateQueryWriterFromReader(a, b, c);
    }

private:
    // Owned reference, set once in the constructor and released in the destructor.
    IWICImagingFactory* real_;
};

} // namespace doubles
