// The frame-list decoder chains of the preload and thumbnail caches: a file or an in-memory file into a
// DecodedImage, with the calling thread's own factory. They never stream and never start a thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <wincodec.h>

#include "imaging/DecodedImage.h"

namespace lorva {

bool DecodeFileFrames(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out);
bool DecodeMemoryFrames(const uint8_t* data, size_t size, const std::wstring& nameHint, IWICImagingFactory* factory,
                        DecodedImage& out);

// Clears `out`, then one frame of delay 0 from the source converted to BGRA (no orientation, no colour
// management: bitmaps of the codec library are used as they are).
bool CopyWicSourceToFrame(IWICBitmapSource* source, IWICImagingFactory* factory, DecodedImage& out);

} // namespace lorva
