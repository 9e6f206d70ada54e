// GDI+ bitmaps made from decoded pixels, and the EXIF orientation fix for bitmaps GDI+ decodes itself.
// Callers own every returned bitmap (delete it).
#pragma once

#include <cstdint>
#include <windows.h>
#include <gdiplus.h>
#include <wincodec.h>

namespace lorva {

// A new, empty PixelFormat32bppARGB bitmap; null for a side of 0, sides GDI+ or a 32-bit stride cannot
// hold (more than 4 GiB - 1 bytes), or when GDI+ cannot make it.
Gdiplus::Bitmap* NewArgbBitmap(uint32_t width, uint32_t height);

// The whole bitmap locked in PixelFormat32bppARGB (GDI+ converts other formats) for the object's life.
class LockedArgbBits {
public:
    LockedArgbBits(Gdiplus::Bitmap* bitmap, UINT mode);
    ~LockedArgbBits();
    LockedArgbBits(const LockedArgbBits&) = delete;
    LockedArgbBits& operator=(const LockedArgbBits&) = delete;

    bool Ok() const { return locked_; }
    // Locked with rows packed one after the other (stride = width × 4), as the pixel passes need them.
    bool Packed() const;
    INT Width() const { return width_; }
    INT Height() const { return height_; }
    INT Stride() const { return locked_ ? data_.Stride : 0; }
    uint8_t* Row(INT y) const;
    uint8_t* Pixels() const { return static_cast<uint8_t*>(data_.Scan0); }

private:
    Gdiplus::Bitmap* bitmap_;
    Gdiplus::BitmapData data_{};
    INT width_ = 0;
    INT height_ = 0;
    bool locked_ = false;
};

// An independent PixelFormat32bppARGB copy of the bitmap's pixels; null on failure.
Gdiplus::Bitmap* CopyBitmapArgb(Gdiplus::Bitmap* source);

// A PixelFormat32bppARGB bitmap filled from straight-alpha B, G, R, A rows `stride` bytes apart (0: packed,
// width × 4); null on failure.
Gdiplus::Bitmap* BitmapFromBgra(uint32_t width, uint32_t height, const uint8_t* pixels, size_t stride = 0);

// Converts the source to 32-bit BGRA and copies it into a new PixelFormat32bppARGB bitmap; null on failure.
Gdiplus::Bitmap* BitmapFromWicSource(IWICImagingFactory* factory, IWICBitmapSource* source);

// The GDI+ RotateFlipType for the value of an orientation property item, 0 for none: no value, a length
// of at most 1 byte, or a first 16-bit value outside 2..8.
uint32_t RotateFlipForOrientationItem(const void* value, uint32_t length);

// Turns a GDI+ bitmap upright by its orientation property (274) and removes the property.
void ApplyExifOrientation(Gdiplus::Bitmap* bitmap);

} // namespace lorva
