// Text rules of the archive plug-in: the normalised extension of a file name, the extension aliases used
// when matching handlers, the tar suffixes, the splitting of a handler's extension list and the form in
// which item paths are handed to the host.
#pragma once

#include "framework/vesk/GrowArray.h"
#include "framework/vesk/RefString.h"

namespace lorva::arch {

using Vesk::CGrowArray;
using Vesk::CRefString;

// True when text ends with suffix, ignoring case; false for null text.
bool EndsWithNoCase(const wchar_t* text, const wchar_t* suffix);

// "tar.gz" for ".../Pics.v2/ALBUM.TAR.GZ", "cbz" for "a/b.cbz", "zip" for "zip", "" for null.
CRefString GetNormalizedExtension(const wchar_t* nameOrPath);

// The extension under which handlers list a normalised extension: "cbz" -> "zip", "tgz" -> "gz", ...
const wchar_t* MapExtensionAlias(const wchar_t* extension);

// True when the text ends with ".tar" or a compressed-tar suffix.
bool HasTarSuffix(const wchar_t* text);

// '\' becomes '/', then leading "/" and "./" are removed until none is left.
CRefString NormalizeEntryPath(const wchar_t* path);

// Splits at white space, lower-cases each piece and appends each non-empty piece once.
void SplitExtensionList(const wchar_t* text, CGrowArray<CRefString>& out);

// Whether list holds text (exact comparison).
bool ListHolds(const CGrowArray<CRefString>& list, const wchar_t* text);

// A copy of text lower-cased with CharLowerW.
CRefString LowerCopy(const wchar_t* text);

} // namespace lorva::arch
