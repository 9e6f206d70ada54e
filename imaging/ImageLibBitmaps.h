// Stills through the codec library for the current image, on the shared factory: into GDI+ bitmaps, or
// straight into the DIB section that becomes the display bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>
#include <gdiplus.h>
#include <wincodec.h>

#include "framework/platform/GdiHolders.h"
#include "imaging/ImageLibraryApi.h"

namespace lorva {

Gdiplus::Bitmap* DecodeFileBitmapViaImageLib(const std::wstring& path);
Gdiplus::Bitmap* DecodeMemoryBitmapViaImageLib(const uint8_t* data, size_t size, const std::wstring& nameHint);

// The same decoders in the same order, with the straight B, G, R, A pixels in `out`, a top-down DIB
// section: the library writes them there itself (through a DibWicFactory around the shared factory),
// and a bitmap of another kind (another pixel format, an SVG's drawing) is copied in once, converted.
// `spare` is offered to the library for a bitmap of its size (see MakeDibWicFactory). False, with `out`
// empty, when no decoder gave a picture or its pixels could not be had.
bool DecodeFileStillViaImageLib(const std::wstring& path, DibSection spare, DibSection& out);
bool DecodeMemoryStillViaImageLib(const uint8_t* data, size_t size, const std::wstring& nameHint, DibSection spare,
                                  DibSection& out);

// Renders an SVG handle at its own size into a new premultiplied WIC bitmap on `factory`. The handle is
// not closed here. Null when a side is 0 or the bitmap cannot be made.
IWICBitmap* RenderSvgToWicBitmap(IWICImagingFactory* factory, SvgHandle* handle, const SvgSize& size);

} // namespace lorva
