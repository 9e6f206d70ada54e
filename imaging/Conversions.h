// Conversions that write new files from formats only the codec library reads: HEIF/HEIC to JPEG, SVG to
// PNG, and every SVG of a folder to PNG. They decode through the codec library and encode with WIC on the
// UI thread, blocking until done. A file is written under a temporary name beside the target and takes
// the target's name only once it is complete, so a failure leaves an existing target untouched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <wincodec.h>

namespace lorva {

// The text of a conversion that failed in the encoder, also shown for any failure that came without a
// text of its own.
inline constexpr const wchar_t* kEncodeFailedText = L"Failed to encode image (unsupported format or codec error).";
// The text of an output whose pixels would need 4 GiB or more (width x height x 4 above 4 GiB - 1):
// refused before any bitmap is made.
inline constexpr const wchar_t* kOutputTooLargeText = L"The output size is too large.";

bool EncodeWicBitmapToFile(IWICBitmapSource* source, const std::wstring& outPath, const GUID& containerFormat,
                           std::wstring* error);
bool ConvertHeifToJpeg(const std::wstring& heifPath, const std::wstring& outPath, std::wstring* error);
// A width or height below 1 takes the SVG's own size; a background of 0 leaves the canvas transparent.
// Every failure sets a text.
bool ConvertSvgToPng(const std::wstring& svgPath, const std::wstring& outPath, int32_t width, int32_t height,
                     std::wstring* error, uint32_t backgroundArgb);
// The number of files converted, or -1 when nothing could start. progress(done, total) after each file.
int32_t ConvertSvgFolderToPng(const std::wstring& sourceFolder, const std::wstring& outFolder, int32_t width,
                              int32_t height, const std::function<void(size_t done, size_t total)>& progress,
                              uint32_t backgroundArgb);

} // namespace lorva
