// Small COM test doubles of a WIC frame and its metadata query reader: scripted metadata, pixel
// format, colour contexts and pixels, for what Wine's WIC does not return (EXIF orientation, colour
// contexts of JPEG files).
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>
#include <windows.h>
#include <propidl.h>
#include <wincodec.h>

namespace doubles {

template <class Interface>
class ComBase : public Interface {
public:
    virtual ~ComBase() = default;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    ULONG Refs() const { return refs_; }

protected:
    std::atomic<ULONG> refs_{1};
};

class QueryReader : public ComBase<IWICMetadataQueryReader> {
public:
    ~QueryReader() override
    {
        for (auto& entry : values_)
            PropVariantClear(&entry.second);
    }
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
        default: v.vt = VT_EMPTY;
        }
        values_[name] = v;
    }
    void SetString(const std::wstring& name, const wchar_t* text)
    {
        PROPVARIANT v;
        PropVariantInit(&v);
        v.vt = VT_LPWSTR;
        const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        v.pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        memcpy(v.pwszVal, text, bytes);
        values_[name] = v;
    }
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
        asked.emplace_back(name);
        auto it = values_.find(name);
        if (it == values_.end())
            return WINCODEC_ERR_PROPERTYNOTFOUND;
        return PropVariantCopy(value, &it->second);
    }
    HRESULT STDMETHODCALLTYPE GetEnumerator(IEnumString**) override { return E_NOTIMPL; }

private:
    std::map<std::wstring, PROPVARIANT> values_;
};

// Colour contexts the frame reports: 1 an ICC profile, 2 an EXIF colour space.
class Frame : public ComBase<IWICBitmapFrameDecode> {
public:
    UINT width = 2, height = 1;
    GUID format = GUID_WICPixelFormat32bppBGRA;
    std::vector<uint8_t> pixels;          // in `format`, rows packed
    QueryReader* reader = nullptr;        // owned reference, or null (no metadata)
    std::vector<int> contextTypes;
    HRESULT copyResult = S_OK;
    int copyCalls = 0;
    int colorContextCalls = 0;

    ~Frame() override
    {
        if (reader)
            reader->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override
    {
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
        ++copyCalls;
        if (FAILED(copyResult))
            return copyResult;
        WICRect all{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
        const WICRect r = rect ? *rect : all;
        if (r.X < 0 || r.Y < 0 || r.X + r.Width > static_cast<INT>(width) || r.Y + r.Height > static_cast<INT>(height))
            return E_INVALIDARG;
        const UINT rowBytes = static_cast<UINT>(r.Width) * 4;
        if (stride < rowBytes || static_cast<uint64_t>(stride) * (r.Height - 1) + rowBytes > size)
            return E_INVALIDARG;
        for (INT y = 0; y < r.Height; ++y)
            memcpy(buffer + static_cast<size_t>(y) * stride,
                   pixels.data() + (static_cast<size_t>(r.Y + y) * width + r.X) * 4, rowBytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader** out) override
    {
        *out = nullptr;
        if (!reader)
            return WINCODEC_ERR_UNSUPPORTEDOPERATION;
        reader->AddRef();
        *out = reader;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetColorContexts(UINT count, IWICColorContext** contexts, UINT* actual) override
    {
        ++colorContextCalls;
        *actual = static_cast<UINT>(contextTypes.size());
        if (!contexts)
            return S_OK;
        for (UINT i = 0; i < count && i < contextTypes.size(); ++i) {
            if (contextTypes[i] == 1) {
                static BYTE profile[132] = {};   // an ICC header of zeros: a profile as far as the type goes
                profile[3] = 132;
                contexts[i]->InitializeFromMemory(profile, sizeof(profile));
            } else {
                contexts[i]->InitializeFromExifColorSpace(1);
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource**) override { return WINCODEC_ERR_CODECNOTHUMBNAIL; }
};

} // namespace doubles
