// Extension, alias, tar-suffix and item-path rules.
#include "archive/Names.h"

#include <cwctype>

namespace lorva::arch {

// Turns file names and handler extension lists into lower-case text that can be compared exactly.
// A path goes through GetNormalizedExtension, whose result MapExtensionAlias can translate, while
// SplitExtensionList builds lists in the same lower-case form for ListHolds. LowerCopy does the
// folding for both. The suffix tests ignore case themselves, so they also take raw paths. The
// functions share no changing state.
bool EndsWithNoCase(const wchar_t* text, const wchar_t* suffix)
{
    if (text == nullptr || suffix == nullptr) {
        return false;
    }
    const int length = lstrlenW(text);
    const int suffixLength = lstrlenW(suffix);
    if (suffixLength > length) {
        return false;
    }
    // For "a.TAR" and ".tar" the comparison starts at index 5 - 4 = 1.
    return CompareStringOrdinal(text + (length - suffixLength), suffixLength, suffix, suffixLength, TRUE) ==
           CSTR_EQUAL;
}

// lstrlenW gives 0 for null, so the null test may follow the length call. If no writable buffer is
// obtained, the copy comes back with its case unchanged.
CRefString LowerCopy(const wchar_t* text)
{
    CRefString result;
    const int length = lstrlenW(text);
    if (text == nullptr || length == 0) {
        return result;
    }
    result.Assign(length, text);
    wchar_t* buffer = result.ReserveUnique(length);
    if (buffer != nullptr) {
        CharLowerBuffW(buffer, static_cast<DWORD>(length));
    }
    return result;
}

CRefString GetNormalizedExtension(const wchar_t* nameOrPath)
{
    static const wchar_t* const compound[] = {L".tar.gz", L".tar.bz2", L".tar.xz", L".tar.zst",
                                              L".tar.lzma", L".tar.7z", L".tar.zip", L".tar.rar"};
    CRefString empty;
    if (nameOrPath == nullptr || nameOrPath[0] == 0) {
        return empty;
    }
    const wchar_t* name = nameOrPath;
    for (const wchar_t* p = nameOrPath; *p != 0; ++p) {
        if (*p == L'\\' || *p == L'/') {
            name = p + 1;
        }
    }
    CRefString lower = LowerCopy(name);
    const wchar_t* text = lower;
    // Compound endings are tried before the last dot is looked for; otherwise "album.tar.gz" would
    // give "gz". The + 1 drops the leading dot.
    for (const wchar_t* suffix : compound) {
        if (EndsWithNoCase(text, suffix)) {
            return CRefString(suffix + 1);
        }
    }
    const int length = lower.GetLength();
    int lastDot = -1;
    for (int i = 0; i < length; ++i) {
        if (text[i] == L'.') {
            lastDot = i;
        }
    }
    // A dot at the end does not start an extension: for "name." lastDot is 4 and length - 1 is
    // also 4, so the whole name is returned, as for a name without dots.
    if (lastDot >= 0 && lastDot < length - 1) {
        return lower.Mid(lastDot + 1);
    }
    return lower;
}

// The comparison is case-sensitive, so the argument must already be lower-case. An unknown
// extension is returned as the same pointer, which stays usable just as long as the caller's
// string.
const wchar_t* MapExtensionAlias(const wchar_t* extension)
{
    static const struct {
        const wchar_t* from;
        const wchar_t* to;
    } aliases[] = {
        {L"cbz", L"zip"},      {L"cb7", L"7z"},       {L"cbr", L"rar"},      {L"tgz", L"gz"},
        {L"tar.gz", L"gz"},    {L"tbz", L"bz2"},      {L"tbz2", L"bz2"},     {L"tar.bz2", L"bz2"},
        {L"txz", L"xz"},       {L"tar.xz", L"xz"},    {L"tzst", L"zst"},     {L"tar.zst", L"zst"},
        {L"tlz", L"lzma"},     {L"tar.lzma", L"lzma"}, {L"tar.7z", L"7z"},   {L"tar.zip", L"zip"},
        {L"tar.rar", L"rar"},
    };
    if (extension == nullptr) {
        return L"";
    }
    for (const auto& alias : aliases) {
        if (lstrcmpW(extension, alias.from) == 0) {
            return alias.to;
        }
    }
    return extension;
}

bool HasTarSuffix(const wchar_t* text)
{
    static const wchar_t* const suffixes[] = {L".tar",     L".tar.gz", L".tgz",    L".tar.bz2", L".tbz2",
                                              L".tbz",     L".tar.xz", L".txz",    L".tar.zst", L".tzst",
                                              L".tar.lzma", L".tlz",   L".tar.7z", L".tar.zip", L".tar.rar"};
    if (text == nullptr || text[0] == 0) {
        return false;
    }
    for (const wchar_t* suffix : suffixes) {
        if (EndsWithNoCase(text, suffix)) {
            return true;
        }
    }
    return false;
}

CRefString NormalizeEntryPath(const wchar_t* path)
{
    CRefString result;
    const int length = lstrlenW(path);
    if (path == nullptr || length == 0) {
        return result;
    }
    result.Assign(length, path);
    wchar_t* buffer = result.ReserveUnique(length);
    if (buffer == nullptr) {
        return result;
    }
    for (int i = 0; i < length; ++i) {
        if (buffer[i] == L'\\') {
            buffer[i] = L'/';
        }
    }
    int first = 0;
    // The two prefixes can alternate, hence the loop: for ".//./a" first goes 0, 2, 3, 5 and "a"
    // remains.
    for (;;) {
        if (first < length && buffer[first] == L'/') {
            ++first;
        } else if (length - first >= 2 && buffer[first] == L'.' && buffer[first + 1] == L'/') {
            first += 2;
        } else {
            break;
        }
    }
    return first == 0 ? result : result.Mid(first);
}

bool ListHolds(const CGrowArray<CRefString>& list, const wchar_t* text)
{
    for (const CRefString& item : list) {
        if (lstrcmpW(item, text) == 0) {
            return true;
        }
    }
    return false;
}

void SplitExtensionList(const wchar_t* text, CGrowArray<CRefString>& out)
{
    if (text == nullptr) {
        return;
    }
    const wchar_t* p = text;
    while (*p != 0) {
        while (*p != 0 && iswspace(*p)) {
            ++p;
        }
        const wchar_t* start = p;
        while (*p != 0 && !iswspace(*p)) {
            ++p;
        }
        if (p > start) {
            CRefString piece;
            piece.Assign(static_cast<int>(p - start), start);
            CRefString lower = LowerCopy(piece);
            // The check also covers what out held before the call, so "zip ZIP jar" adds "zip" and
            // "jar" once to an empty list.
            if (!ListHolds(out, lower)) {
                out.Add(lower);
            }
        }
    }
}

} // namespace lorva::arch
