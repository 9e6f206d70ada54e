/*
 * Checks a language file name and rewrites it to one spelling. Normalising validates first, so the
 * later code can cut four characters for the extension without a length test. The stem is then
 * rebuilt segment by segment between hyphens, where position and length decide the case.
 */
#include "framework/text/LanguageFileName.h"

#include "framework/text/CaseInsensitive.h"

namespace lorva {
namespace {

wchar_t AsciiUpper(wchar_t c)
{
    return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

bool IsValidLanguageFileName(std::wstring_view name)
{
    if (name.size() < 5 || name.size() > 239) {
        return false;
    }
    if (name.find_first_of(L"\\/:*?\"<>|\r\n") != std::wstring_view::npos) {
        return false;
    }
    if (name.find(L"..") != std::wstring_view::npos) {
        return false;
    }
    return EqualsIgnoringCase(name.substr(name.size() - 4), L".ini");
}

std::wstring NormalizeLanguageFileName(std::wstring_view name)
{
    if (!IsValidLanguageFileName(name)) {
        return L"en.ini";
    }
    // Tested before the segment loop, which would find no hyphen in this name and leave it as a
    // single segment.
    if (EqualsIgnoringCase(name, L"cn_simp.ini")) {
        return L"zh-CN.ini";
    }
    std::wstring_view stem = name.substr(0, name.size() - 4);
    std::wstring result;
    result.reserve(name.size());
    size_t segment = 0;
    size_t start = 0;
    while (true) {
        size_t end = stem.find(L'-', start);
        std::wstring_view part = stem.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start);
        std::wstring piece;
        for (wchar_t c : part) {
            piece.push_back(FoldAsciiCase(c));
        }
        // The first segment is exempt, so a four-letter or two-letter language stays as folded. In
        // "zh-hans-cn", "hans" becomes "Hans" and "cn" becomes "CN".
        if (segment > 0 && piece.size() == 4) {
            piece[0] = AsciiUpper(piece[0]);
        } else if (segment > 0 && piece.size() == 2) {
            piece[0] = AsciiUpper(piece[0]);
            piece[1] = AsciiUpper(piece[1]);
        }
        if (segment > 0) {
            result.push_back(L'-');
        }
        result += piece;
        ++segment;
        if (end == std::wstring_view::npos) {
            break;
        }
        start = end + 1;
    }
    // Appending the literal also settles the extension's case, so "DE.INI" ends in ".ini".
    result += L".ini";
    return result;
}

}  // namespace lorva
