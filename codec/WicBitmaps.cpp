/*
 * Creates, locks, fills and converts the WIC bitmaps that the decoders and writers work on. For
 * decoding in place, NewBitmap creates a bitmap and keeps it locked while the caller writes its
 * pixels; Finish then unlocks it and hands it over. PackedLock exposes pixels only when the rows
 * lie without gaps, so callers can treat them as one block. Failures show as null pointers, and
 * each bitmap or source returned carries a reference that the caller must release.
 */
#include "codec/WicBitmaps.h"

#include <cstring>

namespace ImgCodec {

namespace {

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

}  // namespace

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
    // Padded rows and pixels of another width are turned down, leaving data_ null as the sign of
    // failure. A 100 x 50 bitmap needs a stride of exactly 400 and at least 20,000 bytes.
    if (stride != packed || bytes < packed * height_) {
        return;
    }
    data_ = data;
}

void PackedLock::Release()
{
    // The pointer is valid only while the lock is held, so both go together; a second call does
    // nothing.
    data_ = nullptr;
    if (lock_) {
        lock_->Release();
        lock_ = nullptr;
    }
}

// The lock is built from bitmap_, so bitmap_ must stay declared before lock_ in the class. If
// creation fails, PackedLock gets null and simply holds no data.
NewBitmap::NewBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, IWICImagingFactory* factory)
    : bitmap_(CreateEmptyBitmap(width, height, format, factory)),
      lock_(bitmap_.Get(), WICBitmapLockRead | WICBitmapLockWrite)
{
}

IWICBitmap* NewBitmap::Finish()
{
    // Noted before Release clears the pointer. The bitmap is unlocked before it leaves, since a
    // write lock still held would keep its new owner from reading it.
    const bool written = lock_.Data() != nullptr;
    lock_.Release();
    return written ? bitmap_.Detach() : nullptr;
}

IWICBitmap* CreateBitmapFromRgba(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory)
{
    if (!pixels) {
        return nullptr;
    }
    NewBitmap bitmap(width, height, GUID_WICPixelFormat32bppRGBA, factory);
    if (!bitmap.Pixels()) {
        return nullptr;
    }
    std::memcpy(bitmap.Pixels(), pixels, static_cast<size_t>(width) * height * 4);
    return bitmap.Finish();
}

IWICBitmap* CreateBitmapFromBgra(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory)
{
    if (!factory || !pixels || width == 0 || height == 0) {
        return nullptr;
    }
    const uint64_t stride = static_cast<uint64_t>(width) * 4;
    const uint64_t bytes = stride * height;
    // WIC takes the byte count as a 32-bit UINT. A 0x8000 x 0x8000 picture needs 0x100000000
    // bytes, which would be cut to 0.
    if (bytes >= 0xFFFFFFFFull) {
        return nullptr;
    }
    IWICBitmap* bitmap = nullptr;
    // WIC copies the pixels into the new bitmap, so the const_cast leads to no write and the
    // caller keeps its buffer.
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
        // The extra reference lets callers release the result the same way whether it is the
        // source itself or a converter.
        source->AddRef();
        return source;
    }
    IWICBitmapSource* converted = nullptr;
    if (FAILED(WICConvertBitmapSource(format, source, &converted))) {
        return nullptr;
    }
    return converted;
}

IWICBitmap* CopyToBitmap(IWICBitmapSource* source, REFWICPixelFormatGUID format, IWICImagingFactory* factory)
{
    if (!factory) {
        return nullptr;
    }
    ComRef<IWICBitmapSource> converted(ConvertToPixelFormat(source, format));
    IWICBitmap* bitmap = nullptr;
    // A null source arrives here as a null conversion. WICBitmapCacheOnLoad copies the pixels now,
    // so the bitmap no longer depends on the source.
    if (!converted || FAILED(factory->CreateBitmapFromSource(converted.Get(), WICBitmapCacheOnLoad, &bitmap))) {
        return nullptr;
    }
    return bitmap;
}

}  // namespace ImgCodec
