/*
 * Sorts paths and bare names into image kinds by their extension alone, without touching the file.
 * Each predicate hands its own list to one shared helper, which finds the extension and compares
 * it until a candidate matches.
 */
#include "imaging/ExtensionPredicates.h"

#include <initializer_list>
#include <windows.h>
#include <shlwapi.h>

#include "framework/text/CaseInsensitive.h"

namespace lorva {

namespace {

bool HasExtension(const std::wstring& pathOrName, std::initializer_list<const wchar_t*> extensions)
{
    if (pathOrName.empty())
        return false;
    // The result points at the dot, so the candidates carry theirs; without an extension it points
    // at the terminating null, which the next test catches.
    const wchar_t* ext = PathFindExtensionW(pathOrName.c_str());
    if (!ext || !*ext)
        return false;
    for (const wchar_t* candidate : extensions)
        if (EqualsIgnoringCase(ext, candidate))
            return true;
    return false;
}

} // namespace

// Overlaps with the GIF and PNG predicates: ".png" satisfies two of them, so the order in which a
// caller asks matters.
bool IsAnimationExtension(const std::wstring& p) { return HasExtension(p, {L".gif", L".apng", L".png", L".webp"}); }
bool IsBmpExtension(const std::wstring& p) { return HasExtension(p, {L".bmp"}); }
bool IsGifExtension(const std::wstring& p) { return HasExtension(p, {L".gif"}); }
bool IsHeifExtension(const std::wstring& p) { return HasExtension(p, {L".heic", L".heif"}); }
bool IsIcoExtension(const std::wstring& p) { return HasExtension(p, {L".ico"}); }
bool IsJpegExtension(const std::wstring& p) { return HasExtension(p, {L".jpg", L".jpeg", L".jpe", L".jfif"}); }
bool IsPngExtension(const std::wstring& p) { return HasExtension(p, {L".png"}); }
bool IsSvgExtension(const std::wstring& p) { return HasExtension(p, {L".svg"}); }
bool IsTiffExtension(const std::wstring& p) { return HasExtension(p, {L".tif", L".tiff"}); }
bool IsMetafileExtension(const std::wstring& p) { return HasExtension(p, {L".emf", L".wmf"}); }

} // namespace lorva
