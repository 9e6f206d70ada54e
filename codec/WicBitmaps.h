// The routines every decoder and writer of the library shares to hand pixels over as WIC bitmaps of
// the caller's factory: making a bitmap from the library's own pixels, locking with a packed-stride
// check, copying a source into a bitmap, and (from PixelOrder.h) the R,G,B,A to B,G,R,A byte swap.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <cstddef>
#include <cstdint>

#include "codec/ComRef.h"
#include "codec/PixelOrder.h"

namespace ImgCodec {

// A lock over the whole bitmap whose rows are packed 32-bit pixels; Data() is null when the lock
// failed or the stride is not width * 4.
class PackedLock {
public:
    PackedLock(IWICBitmap* bitmap, DWORD flags);
    PackedLock(const PackedLock&) = delete;
    PackedLock& operator=(const PackedLock&) = delete;
    ~PackedLock() { Release(); }

    uint8_t* Data() const { return data_; }
    UINT Width() const { return width_; }
    UINT Height() const { return height_; }
    void Release();

private:
    IWICBitmapLock* lock_ = nullptr;
    uint8_t* data_ = nullptr;
    UINT width_ = 0;
    UINT height_ = 0;
};

// The one way the library makes a bitmap of its own pixels: a new width x height bitmap of the
// caller's factory in `format` (cache on load), locked whole for reading and writing. The decoder
// writes Pixels() (packed rows, stride width * 4), then Finish() unlocks it and hands it over. A
// bitmap that is never finished is released.
class NewBitmap {
public:
    NewBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, IWICImagingFactory* factory);
    NewBitmap(const NewBitmap&) = delete;
    NewBitmap& operator=(const NewBitmap&) = delete;

    // Null when the bitmap could not be made or locked with packed rows.
    uint8_t* Pixels() const { return lock_.Data(); }
    // The bitmap with one reference for the caller; null when Pixels() was null.
    IWICBitmap* Finish();

private:
    ComRef<IWICBitmap> bitmap_;
    PackedLock lock_;
};

// A new 32bppRGBA bitmap holding width x height packed R,G,B,A pixels; null when it cannot be made
// or the pixels cannot be copied in.
IWICBitmap* CreateBitmapFromRgba(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory);

// A new 32bppBGRA bitmap copied from a decoder's packed B,G,R,A rows (stride width * 4) by the
// factory itself, so that the decoder's buffer can be freed at once; null on failure.
IWICBitmap* CreateBitmapFromBgra(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory);

// The source itself (one more reference) when it already has the format, else a converter; null on
// failure or for a null source.
IWICBitmapSource* ConvertToPixelFormat(IWICBitmapSource* source, REFWICPixelFormatGUID format);

// A new bitmap (cache on load) holding the source's pixels converted to `format`; null on failure.
IWICBitmap* CopyToBitmap(IWICBitmapSource* source, REFWICPixelFormatGUID format, IWICImagingFactory* factory);

}  // namespace ImgCodec
