#include "codec/WicBitmaps.h"

#include <cstring>

#include "codec/ComRef.h"

namespace ImgCodec {

PackedLock::PackedLock(IWICBitmap* bitmap, DWORD flags)
{
    if (!bitmap || FAILED(bitmap->GetSize(&width_, &height_)) || width_ == 0 || height_ == 0) {
        return;
    }
    const WICRect rect{0, 0, static_cast<INT>(width_), static_cast<INT>(height_)};
    if (FAILED(bitmap->Lock(&rect, flags, &lock_))) {
        lock_ = nullptr;
        return;
    }
    UINT stride = 0, bytes = 0;
    BYTE* data = nullptr;
    if (FAILED(lock_->GetStride(&stride)) || FAILED(lock_->GetDataPointer(&bytes, &data)) || !data) {
        return;
    }
    const uint64_t packed = static_cast<uint64_t>(width_) * 4;
    if (stride != packed || bytes < packed * height_) {
        return;
    }
    data_ = data;
}

void PackedLock::Release()
{
    data_ = nullptr;
    if (lock_) {
        lock_->Release();
        lock_ = nullptr;
    }
}

IWICBitmap* CreateEmptyBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, IWICImagingFactory* factory)
{
    if (!factory || width == 0 || height == 0) {
        return nullptr;
    }
    IWICBitmap* bitmap = nullptr;
    if (FAILED(factory->CreateBitmap(width, height, format, WICBitmapCacheOnLoad, &bitmap))) {
        return nullptr;
    }
    return bitmap;
}

static IWICBitmap* CreateAndCopy(UINT width, UINT height, const uint8_t* pixels, REFWICPixelFormatGUID format,
                                 IWICImagingFactory* factory)
{
    if (!pixels) {
        return nullptr;
    }
    ComRef<IWICBitmap> bitmap;
    bitmap.Attach(CreateEmptyBitmap(width, height, format, factory));
    if (!bitmap) {
        return nullptr;
    }
    {
        PackedLock lock(bitmap.Get(), WICBitmapLockRead | WICBitmapLockWrite);
        if (!lock.Data()) {
            return nullptr;
        }
        std::memcpy(lock.Data(), pixels, static_cast<size_t>(width) * height * 4);
    }
    return bitmap.Detach();
}

IWICBitmap* CreateBitmapFromRgba(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory)
{
    return CreateAndCopy(width, height, pixels, GUID_WICPixelFormat32bppRGBA, factory);
}

IWICBitmap* CreateBitmapFromBgra(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory)
{
    if (!factory || !pixels || width == 0 || height == 0) {
        return nullptr;
    }
    const uint64_t stride = static_cast<uint64_t>(width) * 4;
    const uint64_t bytes = stride * height;
    if (bytes >= 0xFFFFFFFFull) {
        return nullptr;
    }
    IWICBitmap* bitmap = nullptr;
    if (FAILED(factory->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGRA, static_cast<UINT>(stride),
                                               static_cast<UINT>(bytes), const_cast<BYTE*>(pixels), &bitmap))) {
        return nullptr;
    }
    return bitmap;
}

IWICBitmapSource* ConvertToPixelFormat(IWICBitmapSource* source, REFWICPixelFormatGUID format)
{
    if (!source) {
        return nullptr;
    }
    WICPixelFormatGUID current{};
    if (SUCCEEDED(source->GetPixelFormat(&current)) && IsEqualGUID(current, format)) {
        source->AddRef();
        return source;
    }
    IWICBitmapSource* converted = nullptr;
    if (FAILED(WICConvertBitmapSource(format, source, &converted))) {
        return nullptr;
    }
    return converted;
}

}  // namespace ImgCodec
