// The save after a rotation (see RotationSave.h).
#include "viewer/edit/RotationSave.h"

#include <windows.h>

#include "imaging/CurrentImage.h"
#include "imaging/ExtensionPredicates.h"

namespace lorva {

bool SavesRotationInPlace(const std::wstring& path)
{
    return IsJpegExtension(path) || IsPngExtension(path) || IsBmpExtension(path) || IsTiffExtension(path);
}

bool SaveImageReplacing(CurrentImage& image, const std::wstring& path, int32_t jpegQuality)
{
    if (!SavesRotationInPlace(path)) {
        return false;
    }
    // A read-only file is the user's word that it stays as it is; a move over it would not ask.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        return false;
    }
    return image.Save(path, jpegQuality);
}

}  // namespace lorva
