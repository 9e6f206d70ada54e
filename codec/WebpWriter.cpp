// Writing a bitmap as a lossy WebP file or in-memory WebP image through libwebp's simple encoder.
#include <webp/encode.h>

#include "codec/ComRef.h"
#include "codec/FileHandle.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {
// Returns the encoded size, or 0 with *encoded null. On success the caller owns the buffer and
// must release it with WebPFree. The pixel format is not checked: a bitmap in another 4-byte order
// would be encoded with its channels misread.
size_t EncodeBgra(IWICBitmap* bitmap, float quality, uint8_t** encoded)
{
    *encoded = nullptr;
    PackedLock lock(bitmap, WICBitmapLockRead | WICBitmapLockWrite);
    if (!lock.Data()) {
        return 0;
    }
    const size_t size = WebPEncodeBGRA(lock.Data(), static_cast<int>(lock.Width()), static_cast<int>(lock.Height()),
                                       static_cast<int>(lock.Width() * 4), quality, encoded);
    if (size == 0 && *encoded) {
        WebPFree(*encoded);
        *encoded = nullptr;
    }
    return size;
}
}  // namespace

IWICBitmap* GetBgraBitmap(IWICBitmapSource* source, IWICImagingFactory* factory)
{
    if (!source) {
        return nullptr;
    }
    WICPixelFormatGUID format{};
    ComRef<IWICBitmap> bitmap;
    // A source that is already BGRA but only a IWICBitmapSource, such as a decoder frame, fails
    // the QueryInterface and falls through to the copy. Either way the caller receives a reference
    // of its own to release.
    if (SUCCEEDED(source->GetPixelFormat(&format)) && IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA) &&
        SUCCEEDED(source->QueryInterface(IID_IWICBitmap, reinterpret_cast<void**>(bitmap.Put()))) && bitmap) {
        return bitmap.Detach();
    }
    return CopyToBitmap(source, GUID_WICPixelFormat32bppBGRA, factory);
}

bool SaveWebp(const wchar_t* path, float quality, IWICBitmap* bitmap)
{
    if (!path || !*path || !bitmap) {
        return false;
    }
    uint8_t* encoded = nullptr;
    const size_t size = EncodeBgra(bitmap, quality, &encoded);
    // The size has to fit the DWORD passed to Write. WebPFree accepts null, so the failed encode
    // needs no case of its own.
    if (size == 0 || size > 0xFFFFFFFFu) {
        WebPFree(encoded);
        return false;
    }
    // A read-only attribute on an existing file would stop it from being opened for writing. The
    // result is ignored because the file may not exist yet.
    SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL);
    bool ok = false;
    {
        const FileHandle file = FileHandle::CreateForWriting(path);
        ok = file && file.Write(encoded, static_cast<DWORD>(size));
    }
    WebPFree(encoded);
    return ok;
}

uint8_t* EncodeWebpToMemory(IWICBitmap* bitmap, float quality, int32_t* outSize)
{
    if (!bitmap || !outSize) {
        return nullptr;
    }
    {
        // Tells a bitmap that cannot be locked, which leaves outSize alone, from a failed encode,
        // which sets it to 0. The probe's scope closes before EncodeBgra takes its own lock.
        PackedLock probe(bitmap, WICBitmapLockRead);
        if (!probe.Data()) {
            return nullptr;  // outSize untouched
        }
    }
    uint8_t* encoded = nullptr;
    const size_t size = EncodeBgra(bitmap, quality, &encoded);
    if (size == 0 || size > 0x7FFFFFFF) {
        WebPFree(encoded);
        *outSize = 0;
        return nullptr;
    }
    *outSize = static_cast<int32_t>(size);
    // The caller takes over libwebp's buffer and releases it with WebPFree.
    return encoded;
}

}  // namespace ImgCodec
