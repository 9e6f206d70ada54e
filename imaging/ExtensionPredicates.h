// Which decoder a path or name goes to, decided by its extension (as PathFindExtensionW finds it,
// compared case-insensitively), never by its content.
#pragma once

#include <string>

namespace lorva {

bool IsAnimationExtension(const std::wstring& pathOrName);   // .gif .apng .png .webp
bool IsBmpExtension(const std::wstring& pathOrName);
bool IsGifExtension(const std::wstring& pathOrName);
bool IsHeifExtension(const std::wstring& pathOrName);        // .heic .heif
bool IsIcoExtension(const std::wstring& pathOrName);
bool IsJpegExtension(const std::wstring& pathOrName);        // .jpg .jpeg .jpe .jfif
bool IsPngExtension(const std::wstring& pathOrName);
bool IsSvgExtension(const std::wstring& pathOrName);
bool IsTiffExtension(const std::wstring& pathOrName);        // .tif .tiff
bool IsMetafileExtension(const std::wstring& pathOrName);    // .emf .wmf

} // namespace lorva
