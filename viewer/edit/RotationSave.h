// The save after a rotation while "Auto-save after Rotate" is on: the rotated picture replaces its file
// in the format the file's name selects, but only for names the program writes back faithfully
// (JPEG names at the JPEG quality; png, bmp, tif, tiff with their own encoders). Every other file (WebP,
// GIF, SVG, HEIC, ...) stays as it is and the rotation stays in memory: writing JPEG bytes under another
// format's name would leave a file its extension lies about.
#pragma once

#include <cstdint>
#include <string>

namespace lorva {

class CurrentImage;

// Whether a rotation is written back to a file of this name.
bool SavesRotationInPlace(const std::wstring& path);

// Writes the picture on display over `path` (a new file beside it that takes the name once complete,
// CurrentImage::Save): false, with the file untouched, for a name SavesRotationInPlace refuses, a
// missing or read-only file, or a failed write.
bool SaveImageReplacing(CurrentImage& image, const std::wstring& path, int32_t jpegQuality);

}  // namespace lorva
