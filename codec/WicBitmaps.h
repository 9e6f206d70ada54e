// The routines every decoder and writer of the library shares to hand pixels over as WIC bitmaps of
// the caller's factory: creation, locking with a packed-stride check, and pixel-format conversion.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <cstdint>

namespace ImgCodec {

// A new 32bppRGBA bitmap holding width x height packed R,G,B,A pixels; null when it cannot be made
// or the pixels cannot be copied in.
IWICBitmap* CreateBitmapFromRgba(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory);

// A new 32bppBGRA bitmap copied from packed B,G,R,A rows (stride width * 4); null on failure.
IWICBitmap* CreateBitmapFromBgra(UINT width, UINT height, const uint8_t* pixels, IWICImagingFactory* factory);

// A new, empty bitmap of the given format (cache on load); null on failure.
IWICBitmap* CreateEmptyBitmap(UINT width, UINT height, REFWICPixelFormatGUID format, IWICImagingFactory* factory);

// The source itself (one more reference) when it already has the format, else a converter; null on
// failure or for a null source.
IWICBitmapSource* ConvertToPixelFormat(IWICBitmapSource* source, REFWICPixelFormatGUID format);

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

}  // namespace ImgCodec
