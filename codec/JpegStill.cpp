// JPEG stills through TurboJPEG, decoded straight into the locked bitmap as B,G,R,A and turned
// upright by the EXIF orientation. Four-component (CMYK/YCCK) files are refused.
#include <turbojpeg.h>

#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"
#include "codec/parsers/JpegMarkers.h"

namespace ImgCodec {

namespace {
struct Decompressor {
    tjhandle handle = tjInitDecompress();
    ~Decompressor()
    {
        if (handle) tjDestroy(handle);
    }
};
}  // namespace

IWICBitmap* DecodeJpegStill(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    if (!data || size == 0 || !factory || size > 0xFFFFFFFFull || IsFourComponentJpeg(data, size)) {
        return nullptr;
    }
    const int orientation = FindJpegOrientation(data, size);
    Decompressor jpeg;
    if (!jpeg.handle) {
        return nullptr;
    }
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(jpeg.handle, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                            &colorspace) != 0) {
        return nullptr;
    }
    if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxStillSide ||
        static_cast<uint32_t>(height) > kMaxStillSide || colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
        return nullptr;
    }
    NewBitmap bitmap(width, height, GUID_WICPixelFormat32bppBGRA, factory);
    // Any error, also a recoverable one such as a truncated stream, fails the decode.
    if (!bitmap.Pixels() || tjDecompress2(jpeg.handle, data, static_cast<unsigned long>(size), bitmap.Pixels(), width,
                                          width * 4, height, TJPF_BGRA, 0) != 0) {
        return nullptr;
    }
    return ApplyExifOrientationWic(bitmap.Finish(), orientation, factory);
}

}  // namespace ImgCodec
