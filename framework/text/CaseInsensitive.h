// The program's one comparison of texts without regard to letter case (file names, extensions, paths,
// window class names, language files). ASCII 'A'-'Z' fold to lower case and then UTF-16 code units are
// compared: what _wcsicmp does in the C locale, but read from no locale, so a setlocale call, the user's
// language or a Turkish dotted capital I change no result. Other letters are not folded ("\u00C4" and
// "\u00E4" differ), and "_" (0x5F) sorts before "a" (0x61) as a lower-case fold must have it.
// Header-only and without Windows headers: it is also the order of the folder list, which sorts
// thousands of names.
#pragma once

#include <cstddef>
#include <string_view>

namespace lorva {

constexpr wchar_t FoldAsciiCase(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// < 0, 0 or > 0; a text that is the start of the other sorts first.
constexpr int CompareIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const wchar_t ca = FoldAsciiCase(a[i]);
        const wchar_t cb = FoldAsciiCase(b[i]);
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    if (a.size() == b.size()) {
        return 0;
    }
    return a.size() < b.size() ? -1 : 1;
}

constexpr bool EqualsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

}  // namespace lorva
