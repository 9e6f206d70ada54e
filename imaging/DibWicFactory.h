// A WIC imaging factory whose 32-bit B, G, R, A bitmaps keep their pixels in a top-down DIB section,
// for the current image's decodes through the codec library: the library writes its pixels into a
// bitmap of the caller's factory, so with this factory it writes the display bitmap itself, and the
// picture reaches the screen without a copy. Every other call (other pixel formats, decoders,
// converters, streams) goes to the factory it wraps. The factory and its bitmaps are COM objects like
// WIC's own; they are made and used on one thread (the UI thread's current image).
#pragma once

#include <windows.h>
#include <wincodec.h>

#include "framework/platform/ComPtr.h"
#include "framework/platform/GdiHolders.h"

namespace lorva {

// A new factory around `inner` (which it references), or null without one. A `spare` DIB section is
// used, pixels and all, for the first bitmap of its size that the factory makes (the one that was on
// display before, so that the next picture of the same size is written into memory already in use);
// it is deleted with the factory when no bitmap took it.
ComPtr<IWICImagingFactory> MakeDibWicFactory(IWICImagingFactory* inner, DibSection spare = {});

// Takes the DIB section out of a bitmap that such a factory made, when the caller holds the last
// reference and no lock is open on it; the bitmap is then empty (0 × 0). False, and nothing changes,
// for any other bitmap: its pixels must be copied.
bool TakeDibFromWicBitmap(IWICBitmap* bitmap, DibSection& out);

} // namespace lorva
