// Files that hold more than one picture: animations through the codec library, GIF files composited
// through WIC, icons (several sizes of one picture) and multi-page TIFF files, each under fixed budgets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <windows.h>
#include <gdiplus.h>
#include <wincodec.h>

#include "imaging/DecodedImage.h"
#include "imaging/ImageLibraryApi.h"
#include "imaging/PixelMath.h"

namespace lorva {

// Frame-count and byte budgets of the WIC multi-frame decoders.
struct MultiFrameLimits {
    uint32_t maxFrames = kMaxFrameCount;
    uint64_t byteBudget = kFrameByteBudget;
};

constexpr uint64_t kFrameListAnimationFileLimit = 32 * kMiB;  // the caches' chain tries no larger file
constexpr uint64_t kStreamFileThreshold = 64 * kMiB;          // larger animation files always stream

bool OpenAnimationFile(const std::wstring& path, DecodedImage& out, bool allowStream);
bool OpenAnimationMemory(const uint8_t* data, size_t size, const std::wstring& nameHint, DecodedImage& out);
// Owns the handle from the call on: closes it, or hands it to a stream.
bool DecodeAnimationViaImageLib(IAnimDecoder* handle, const AnimInfo& info, uint64_t sourceSize,
                                const std::wstring& path, bool isGif, DecodedImage& out, bool allowStream);

bool DecodeGifFramesWic(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                        const MultiFrameLimits& limits = {});
bool DecodeGifFileWic(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out);

bool DecodeIcoFramesWic(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out);
// The icon frames of an already created decoder (file or memory).
bool DecodeIcoFramesFromDecoder(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                                const MultiFrameLimits& limits = {});

bool DecodeTiffPagesWic(IWICBitmapDecoder* decoder, IWICImagingFactory* factory, DecodedImage& out,
                        const MultiFrameLimits& limits = {});
bool DecodeTiffFileWic(const std::wstring& path, IWICImagingFactory* factory, DecodedImage& out);

// The largest picture of an icon as a GDI+ bitmap (owned by the caller), through the shared factory;
// falls back to parsing PNG-compressed entries from the bytes when WIC cannot decode the icon.
Gdiplus::Bitmap* LoadIcoBitmapFile(const std::wstring& path);
Gdiplus::Bitmap* LoadIcoBitmapMemory(const uint8_t* data, size_t size, const std::wstring& nameHint);
Gdiplus::Bitmap* LoadIcoPngEntryBitmap(const uint8_t* data, size_t size, IWICImagingFactory* factory);

} // namespace lorva
