/*
 * Creates 32-bit ARGB GDI+ bitmaps and fills them from another bitmap, raw rows or a WIC source.
 * These three paths share one pattern: create and lock the whole target, write the pixels into the
 * locked memory, unlock, and hand the bitmap to the caller. ARGB pixels lie in memory as B, G, R,
 * A, so BGRA rows can be copied without swapping channels. The orientation code works apart from
 * this and turns an existing bitmap in place.
 */
#include "imaging/GdiplusBitmaps.h"

#include <cstring>
#include <vector>

#include "framework/platform/ComPtr.h"
#include "imaging/PixelMath.h"
#include "imaging/WicDecode.h"

namespace lorva {

namespace {

// GDI+ takes INT sides; a bitmap must also stay within a 32-bit stride.
bool BitmapSizeFits(uint32_t width, uint32_t height)
{
    // Only the result of FrameByteCount matters here, not the count. A picture of 32768 × 32768
    // needs exactly 4 GiB, one byte more than 32 bits can express, and is refused although each
    // side fits an INT.
    uint64_t bytes = 0;
    return width <= 0x7FFFFFFFu && height <= 0x7FFFFFFFu && FrameByteCount(width, height, bytes);
}

// A new 32-bit ARGB bitmap locked for writing all of it; null (nothing left behind) on failure.
Gdiplus::Bitmap* NewLockedArgbBitmap(uint32_t width, uint32_t height, Gdiplus::BitmapData& data)
{
    Gdiplus::Bitmap* bitmap = NewArgbBitmap(width, height);
    if (!bitmap)
        return nullptr;
    Gdiplus::Rect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    // On success the caller must call UnlockBits with the same `data` before it returns or deletes
    // the bitmap.
    if (bitmap->LockBits(&rect, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

} // namespace

Gdiplus::Bitmap* NewArgbBitmap(uint32_t width, uint32_t height)
{
    if (width == 0 || height == 0 || !BitmapSizeFits(width, height))
        return nullptr;
    Gdiplus::Bitmap* bitmap = new
        Gdiplus::Bitmap(static_cast<INT>(width), static_cast<INT>(height), PixelFormat32bppARGB);
    // GDI+ constructors report failure through the object's status and not by an exception, so a
    // non-null pointer alone does not prove a usable bitmap.
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

LockedArgbBits::LockedArgbBits(Gdiplus::Bitmap* bitmap, UINT mode) : bitmap_(bitmap)
{
    if (!bitmap_)
        return;
    width_ = static_cast<INT>(bitmap_->GetWidth());
    height_ = static_cast<INT>(bitmap_->GetHeight());
    Gdiplus::Rect rect(0, 0, width_, height_);
    // A side of 0 is never locked, and `locked_` then stays false, which also keeps the destructor
    // from unlocking.
    locked_ = width_ > 0 && height_ > 0 &&
              bitmap_->LockBits(&rect, mode, PixelFormat32bppARGB, &data_) == Gdiplus::Ok;
    // Reading the status resets it to Ok, so a failed lock does not show up as an error in the
    // caller's next check of this bitmap.
    if (!locked_)
        bitmap_->GetLastStatus();
}

LockedArgbBits::~LockedArgbBits()
{
    // The bitmap must outlive this object. For a write lock, unlocking is also what brings changes
    // back into a bitmap of another pixel format.
    if (locked_)
        bitmap_->UnlockBits(&data_);
}

bool LockedArgbBits::Packed() const
{
    // For a width of 100 the stride must be exactly 400. A bottom-up bitmap has a negative stride
    // and fails the test.
    return locked_ && data_.Scan0 && data_.Stride == width_ * 4;
}

uint8_t* LockedArgbBits::Row(INT y) const
{
    // The offset is computed signed, so a negative stride walks backwards from Scan0. Valid only
    // while Ok() is true and for y from 0 to Height() - 1.
    return static_cast<uint8_t*>(data_.Scan0) + static_cast<ptrdiff_t>(y) * data_.Stride;
}

Gdiplus::Bitmap* CopyBitmapArgb(Gdiplus::Bitmap* source)
{
    if (!source)
        return nullptr;
    LockedArgbBits from(source, Gdiplus::ImageLockModeRead);
    if (!from.Ok())
        return nullptr;
    Gdiplus::BitmapData data{};
    Gdiplus::Bitmap* copy = NewLockedArgbBitmap(static_cast<uint32_t>(from.Width()),
                                                static_cast<uint32_t>(from.Height()), data);
    if (!copy)
        return nullptr;
    const size_t rowBytes = static_cast<size_t>(from.Width()) * 4;
    // Rows are copied one at a time because the two locks may have different strides. Only pixels
    // are carried over, not property items such as the orientation.
    for (INT y = 0; y < from.Height(); ++y)
        std::memcpy(static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride, from.Row(y), rowBytes);
    copy->UnlockBits(&data);
    return copy;
}

Gdiplus::Bitmap* BitmapFromBgra(uint32_t width, uint32_t height, const uint8_t* pixels, size_t stride)
{
    if (!pixels)
        return nullptr;
    Gdiplus::BitmapData data{};
    Gdiplus::Bitmap* bitmap = NewLockedArgbBitmap(width, height, data);
    if (!bitmap)
        return nullptr;
    // `pixels` must hold (height - 1) × stride + width × 4 bytes. With a width of 3 and a stride
    // of 0, rows are taken to start 12 bytes apart.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (stride == 0)
        stride = rowBytes;
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    pixels + static_cast<size_t>(y) * stride, rowBytes);
    bitmap->UnlockBits(&data);
    return bitmap;
}

Gdiplus::Bitmap* BitmapFromWicSource(IWICImagingFactory* factory, IWICBitmapSource* source)
{
    UINT width = 0, height = 0;
    if (!factory || !source || FAILED(source->GetSize(&width, &height)) || width == 0 || height == 0)
        return nullptr;
    ComPtr<IWICBitmapSource> bgra;
    if (!ConvertToBgra(factory, source, bgra.Put()))
        return nullptr;
    Gdiplus::BitmapData data{};
    Gdiplus::Bitmap* bitmap = NewLockedArgbBitmap(width, height, data);
    if (!bitmap)
        return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(data.Stride) * height;
    WICRect wicRect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    // CopyPixels takes an unsigned stride and a 32-bit buffer size, so a negative stride or a
    // larger byte count has to be ruled out before the casts.
    const bool copied = data.Stride > 0 && bytes <= 0xFFFFFFFFull &&
                        SUCCEEDED(bgra->CopyPixels(&wicRect, static_cast<UINT>(data.Stride), static_cast<UINT>(bytes),
                                                   static_cast<BYTE*>(data.Scan0)));
    bitmap->UnlockBits(&data);
    if (!copied) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

uint32_t RotateFlipForOrientationItem(const void* value, uint32_t length)
{
    if (!value || length <= 1)
        return 0;
    uint16_t orientation = 0;
    // Copied bytewise because the value need not be aligned for a 16-bit read. An orientation of 1
    // is already upright and gives 0, as do 0 and 9.
    std::memcpy(&orientation, value, sizeof(orientation));
    return orientation >= 2 && orientation <= 8 ? OrientationToRotateFlip(orientation) : 0;
}

void ApplyExifOrientation(Gdiplus::Bitmap* bitmap)
{
    if (!bitmap)
        return;
    constexpr PROPID kOrientation = 274;
    const UINT size = bitmap->GetPropertyItemSize(kOrientation);
    // A missing property is no failure of the bitmap: only the turn's own status is kept.
    bitmap->GetLastStatus();
    // The size covers the PropertyItem structure together with the value stored behind it, so
    // anything smaller than the structure cannot be a valid item.
    if (size == 0 || size < sizeof(Gdiplus::PropertyItem))
        return;
    std::vector<uint8_t> buffer;
    if (!TryAllocatePixels(buffer, size))
        return;
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (bitmap->GetPropertyItem(kOrientation, size, item) != Gdiplus::Ok) {
        bitmap->GetLastStatus();
        return;
    }
    // The value must lie inside the buffer GDI+ filled.
    const uint8_t* value = static_cast<const uint8_t*>(item->value);
    // Two bytes are needed for the 16-bit orientation, so a pointer to the buffer's last byte is
    // refused as well.
    if (value < buffer.data() || value + 2 > buffer.data() + buffer.size())
        return;
    const uint32_t rotateFlip = RotateFlipForOrientationItem(item->value, item->length);
    if (rotateFlip == 0)
        return;
    // The property goes only after a successful turn; if it stayed, a later reader would turn the
    // upright pixels a second time.
    if (bitmap->RotateFlip(static_cast<Gdiplus::RotateFlipType>(rotateFlip)) == Gdiplus::Ok)
        bitmap->RemovePropertyItem(kOrientation);
}

} // namespace lorva
