// Still decoding through the Windows Imaging Component: EXIF orientation, colour management (embedded
// profile, or a fallback profile for CMYK) to 32-bit BGRA, the upright turn, and the pixel copy.
// Uses only the factory it is given, so it runs on any thread with that thread's own factory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <wincodec.h>

#include "imaging/DecodedImage.h"

namespace lorva {

// EXIF orientation 1..8 of the frame (1 when none can be read).
uint32_t ReadOrientation(IWICBitmapFrameDecode* frame);

// The WIC transform and the GDI+ RotateFlipType value for an EXIF orientation (1 and others: 0).
uint32_t OrientationToWicTransform(uint32_t orientation);
uint32_t OrientationToRotateFlip(uint32_t orientation);

bool IsCmykPixelFormat(const GUID& format);

// The fallback profile for CMYK pictures in the system's colour folder, or empty when the system folder
// length is outside 1..259.
std::wstring CmykFallbackProfilePath(const std::wstring& systemFolder);

// Converts `source` to `targetFormat`, through the frame's embedded profile (or the CMYK fallback) into
// sRGB when there is one, else through a plain format converter. On true *out holds one new reference.
bool ConvertWicColorManaged(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, IWICBitmapSource* source,
                            const GUID& targetFormat, IWICBitmapSource** out);

// An upright, colour-managed BGRA frame of delay 0.
bool DecodeOrientedFrame(IWICImagingFactory* factory, IWICBitmapFrameDecode* frame, ImageFrame& out);

// The frame's metadata query reader; false when it has none or one of its metadata blocks cannot be read.
bool OpenFrameQueryReader(IWICBitmapFrameDecode* frame, IWICMetadataQueryReader** reader);

// Reads an unsigned integer metadata value: VT_UI1/2/4 always, VT_I2/I4 when not negative.
bool ReadMetadataUInt(IWICMetadataQueryReader* reader, const wchar_t* name, uint32_t& value);

// Copies the whole of a source already in a 32-bit format into a new frame buffer, with the sizes
// checked before allocating. False for a side of 0, a picture too large, or a failed copy.
bool CopySourcePixels(IWICBitmapSource* source, uint32_t& width, uint32_t& height, std::vector<uint8_t>& pixels,
                      uint64_t byteLimit = 0xFFFFFFFFull);

// A plain converter of `source` to GUID_WICPixelFormat32bppBGRA.
bool ConvertToBgra(IWICImagingFactory* factory, IWICBitmapSource* source, IWICBitmapSource** out);

// A WIC decoder over an in-memory file (the bytes must outlive the decoder).
bool CreateWicDecoderFromMemory(IWICImagingFactory* factory, const uint8_t* data, size_t size,
                                IWICBitmapDecoder** decoder, const GUID* preferredVendor = nullptr);

// A WIC decoder over a file; by default its metadata is read at once (the thumbnails read it on demand).
bool CreateWicDecoderFromFile(IWICImagingFactory* factory, const std::wstring& path, IWICBitmapDecoder** decoder,
                              WICDecodeOptions metadata = WICDecodeMetadataCacheOnLoad);

} // namespace lorva
