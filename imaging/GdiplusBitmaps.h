// GDI+ bitmaps made from decoded pixels, and the EXIF orientation fix for bitmaps GDI+ decodes itself.
// Callers own every returned bitmap (delete it).
#pragma once

#include <cstdint>
#include <windows.h>
#include <gdiplus.h>
#include <wincodec.h>

namespace lorva {

// A PixelFormat32bppARGB bitmap filled from packed straight-alpha B, G, R, A rows; null on failure.
Gdiplus::Bitmap* BitmapFromBgra(uint32_t width, uint32_t height, const uint8_t* pixels);

// Converts the source to 32-bit BGRA and copies it into a new PixelFormat32bppARGB bitmap; null on failure.
Gdiplus::Bitmap* BitmapFromWicSource(IWICImagingFactory* factory, IWICBitmapSource* source);

// Turns a GDI+ bitmap upright by its orientation property (274) and removes the property.
void ApplyExifOrientation(Gdiplus::Bitmap* bitmap);

} // namespace lorva
