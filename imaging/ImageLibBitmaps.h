// Stills through the codec library into GDI+ bitmaps for the current image, on the shared factory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>
#include <gdiplus.h>
#include <wincodec.h>

#include "imaging/ImageLibraryApi.h"

namespace lorva {

Gdiplus::Bitmap* DecodeFileBitmapViaImageLib(const std::wstring& path);
Gdiplus::Bitmap* DecodeMemoryBitmapViaImageLib(const uint8_t* data, size_t size, const std::wstring& nameHint);

// Renders an SVG handle at its own size into a new premultiplied WIC bitmap on `factory`. The handle is
// not closed here. Null when a side is 0 or the bitmap cannot be made.
IWICBitmap* RenderSvgToWicBitmap(IWICImagingFactory* factory, SvgHandle* handle, const SvgSize& size);

} // namespace lorva
