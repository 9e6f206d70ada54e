// The still-image decoders and writers of the library, each handing back a new WIC bitmap of the
// caller's factory (or null) and keeping no reference to it.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <cstddef>
#include <cstdint>

namespace ImgCodec {

// Largest width or height of a BMP, JPEG, GIF, PNG or QOI still.
constexpr uint32_t kMaxStillSide = 0x8000;

// BMP, JPEG, GIF (first frame), PNG and QOI, chosen by the bytes' signature; 32bppBGRA.
IWICBitmap* LoadCommonStillFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory);

// The individual decoders behind LoadCommonStillFromMemory (bytes already sniffed).
IWICBitmap* DecodeJpegStill(const uint8_t* data, size_t size, IWICImagingFactory* factory);
IWICBitmap* DecodePngStill(const uint8_t* data, size_t size, IWICImagingFactory* factory);
IWICBitmap* DecodeGifFirstFrame(const uint8_t* data, size_t size, IWICImagingFactory* factory);
IWICBitmap* DecodeQoiStill(const uint8_t* data, size_t size, IWICImagingFactory* factory);
IWICBitmap* DecodeBmpStill(const uint8_t* data, size_t size, IWICImagingFactory* factory);

// Turns a picture upright for EXIF orientation 2..8: returns a new bitmap and releases the source,
// or the source itself when nothing is to be done or the turn fails.
IWICBitmap* ApplyExifOrientationWic(IWICBitmap* source, int orientation, IWICImagingFactory* factory);

// PSD, TGA, Radiance HDR and PNM; 32bppRGBA.
IWICBitmap* LoadStbFromMemory(const uint8_t* data, int32_t size, IWICImagingFactory* factory);

// WebP stills (animations are refused); 32bppBGRA.
IWICBitmap* LoadWebpFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory);

// OpenEXR; 32bppBGRA, channels clamped to 0..1 without tone mapping.
IWICBitmap* LoadExrFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory);

// DirectDraw Surface, first image; 32bppBGRA.
IWICBitmap* LoadDdsFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory);

// JPEG 2000 (JP2 files and raw J2K codestreams); 32bppBGRA.
IWICBitmap* LoadJp2FromFile(const wchar_t* path, IWICImagingFactory* factory);
IWICBitmap* LoadJp2FromMemory(const uint8_t* data, size_t size, const wchar_t* nameHint, IWICImagingFactory* factory);

// HEIF/HEIC primary image; 32bppBGRA.
IWICBitmap* LoadHeifFromMemory(const uint8_t* data, size_t size, IWICImagingFactory* factory);

// Writers.
bool SaveTga(const wchar_t* path, IWICBitmapSource* source, IWICImagingFactory* factory);
bool SaveWebp(const wchar_t* path, float quality, IWICBitmap* bitmap);
// A 32bppBGRA bitmap for the WebP writers: the source itself when it is one, else a converted copy.
IWICBitmap* GetBgraBitmap(IWICBitmapSource* source, IWICImagingFactory* factory);
uint8_t* EncodeWebpToMemory(IWICBitmap* bitmap, float quality, int32_t* outSize);

}  // namespace ImgCodec
