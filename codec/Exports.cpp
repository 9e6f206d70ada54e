// The library's entry points. Every one reports failure as null or 0, leaves nothing allocated
// behind and lets no exception out.
#include <windows.h>
#include <wincodec.h>

#include <libheif/heif.h>
#include <webp/types.h>

#include <cstdint>

#include "codec/FileBuffer.h"
#include "codec/ImageFormat.h"
#include "codec/StillDecoders.h"

using namespace ImgCodec;

namespace {

// The format picks a family of decoders. For the first five formats LoadCommonStillFromMemory
// looks at the bytes again, so JPEG data labelled as PNG still decodes. HEIF, AVIF, TIFF, SVG and
// the other formats without a case give null.
IWICBitmap* LoadStillFromMemory(const uint8_t* data, uint32_t size, ImgFormat format, const wchar_t* hint,
                                IWICImagingFactory* factory)
{
    switch (format) {
    case kFormatBmp:
    case kFormatJpeg:
    case kFormatGif:
    case kFormatPng:
    case kFormatQoi:
        return LoadCommonStillFromMemory(data, size, factory);
    case kFormatPsd:
    case kFormatTga:
    case kFormatHdrPnm:
        // The stb loader takes a signed 32-bit size, so anything above 0x7FFFFFFF is refused
        // before the cast could turn it negative.
        return size > 0x7FFFFFFFu ? nullptr : LoadStbFromMemory(data, static_cast<int32_t>(size), factory);
    case kFormatWebp:
        return LoadWebpFromMemory(data, size, factory);
    case kFormatDds:
        return LoadDdsFromMemory(data, size, factory);
    case kFormatExr:
        return LoadExrFromMemory(data, size, factory);
    case kFormatJpeg2000:
        return LoadJp2FromMemory(data, size, hint, factory);
    default:
        return nullptr;
    }
}

// JPEG 2000 streams the file; every other still decoder reads the whole file first.
IWICBitmap* LoadStillFromFile(const wchar_t* path, IWICImagingFactory* factory)
{
    const ImgFormat format = GetImageFormatFromPath(path);
    switch (format) {
    case kFormatJpeg2000:
        return LoadJp2FromFile(path, factory);
    case kFormatBmp:
    case kFormatJpeg:
    case kFormatGif:
    case kFormatPng:
    case kFormatQoi:
    case kFormatPsd:
    case kFormatTga:
    case kFormatHdrPnm:
    case kFormatWebp:
    case kFormatExr:
    case kFormatDds: {
        const std::vector<uint8_t> bytes = ReadFileToBuffer(path);
        // The cast loses nothing, because ReadFileToBuffer refuses files of 0xFFFFFFFF bytes or
        // more. An unreadable file and an empty one both end as null here.
        return bytes.empty() ? nullptr
                             : LoadStillFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), format, path,
                                                   factory);
    }
    default:
        return nullptr;
    }
}

}  // namespace

extern "C" {

// libheif counts its initialisations, so each call should be matched by one of img_3rd_deinit.
void img_3rd_init()
{
    heif_init(nullptr);
}

void img_3rd_deinit()
{
    heif_deinit();
}

// The extension alone decides which loader runs. A .heic path gives null here, since HEIF has its
// own entry points below.
IWICBitmap* img_3rd_load(const wchar_t* path, IWICImagingFactory* factory)
{
    if (!path || !*path || !factory) {
        return nullptr;
    }
    // Decoders allocate through std::vector and new, which throw when memory runs out. The
    // exception has to stop here because callers reach this function through a C interface.
    try {
        return LoadStillFromFile(path, factory);
    } catch (...) {
        return nullptr;
    }
}

// The name hint is required even though the bytes are given, because the format is taken from it.
// It may be a file name, "png" or ".png".
IWICBitmap* img_3rd_load_memory(const uint8_t* data, uint32_t size, const wchar_t* nameHint,
                                IWICImagingFactory* factory)
{
    if (!data || size == 0 || !nameHint || !*nameHint || !factory) {
        return nullptr;
    }
    try {
        return LoadStillFromMemory(data, size, GetImageFormatFromHint(nameHint), nameHint, factory);
    } catch (...) {
        return nullptr;
    }
}

int img_3rd_save(const wchar_t* path, IWICBitmapSource* source, IWICImagingFactory* factory)
{
    if (!path || !*path || !source) {
        return 0;
    }
    try {
        // The target's extension picks the encoder. Only TGA and WebP can be written, and another
        // extension returns 0 before the source is read.
        switch (GetImageFormatFromPath(path)) {
        case kFormatTga:
            return SaveTga(path, source, factory) ? 1 : 0;
        case kFormatWebp: {
            IWICBitmap* bitmap = GetBgraBitmap(source, factory);
            if (!bitmap) {
                return 0;
            }
            const bool ok = SaveWebp(path, 75.0f, bitmap);
            // GetBgraBitmap hands over a reference of its own, which is given back whether or not
            // the file was written.
            bitmap->Release();
            return ok ? 1 : 0;
        }
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

// Goes straight to the stb loader, with no choice by name or format, and leaves the checks of its
// arguments to that loader.
IWICBitmap* img_stb_load_memory(const uint8_t* data, int32_t size, IWICImagingFactory* factory)
{
    try {
        return LoadStbFromMemory(data, size, factory);
    } catch (...) {
        return nullptr;
    }
}

// Null or empty input is turned away inside LoadHeifFromMemory, so it is not tested here.
IWICBitmap* img_load_heif_memory(const uint8_t* data, uint32_t size, IWICImagingFactory* factory)
{
    try {
        return LoadHeifFromMemory(data, size, factory);
    } catch (...) {
        return nullptr;
    }
}

IWICBitmap* img_load_heif_file(const wchar_t* path, IWICImagingFactory* factory)
{
    if (!path || !*path || !factory) {
        return nullptr;
    }
    try {
        // The decoder reads these bytes in place, so the vector has to live until the bitmap is
        // made. The bitmap holds its own copy of the pixels.
        const std::vector<uint8_t> bytes = ReadFileToBuffer(path);
        return bytes.empty() ? nullptr : LoadHeifFromMemory(bytes.data(), bytes.size(), factory);
    } catch (...) {
        return nullptr;
    }
}

uint8_t* img_webp_save_to_memory(IWICBitmap* source, float quality, int32_t* outSize)
{
    try {
        return EncodeWebpToMemory(source, quality, outSize);
    } catch (...) {
        return nullptr;
    }
}

// Uses libwebp's own release function, so a caller built with another C run-time need not match
// the allocator.
void img_webp_free(void* bytes)
{
    WebPFree(bytes);
}

}  // extern "C"
