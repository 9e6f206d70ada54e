#include "framework/text/FormatPlaceholders.h"

namespace lorva {
namespace {

bool IsOneOf(wchar_t c, std::wstring_view set)
{
    return c != L'\0' && set.find(c) != std::wstring_view::npos;
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// The length modifier at pos, 0 when there is none. The Microsoft run time reads a bare "I" as
// pointer size, so it must be recognised too: otherwise "%Id" would slip through the check and
// consume an argument that the English text does not pass.
size_t LengthModifierAt(std::wstring_view text, size_t pos)
{
    std::wstring_view rest = text.substr(pos);
    if (rest.starts_with(L"I32") || rest.starts_with(L"I64")) {
        return 3;
    }
    if (rest.starts_with(L"hh") || rest.starts_with(L"ll")) {
        return 2;
    }
    if (!rest.empty() && IsOneOf(rest[0], L"hljztLwI")) {
        return 1;
    }
    return 0;
}

}  // namespace

std::vector<std::wstring> ExtractFormatPlaceholders(std::wstring_view text)
{
    std::vector<std::wstring> items;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != L'%') {
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == L'%') {
            items.emplace_back(L"%%");
            i += 2;
            continue;
        }
        size_t p = i + 1;
        while (p < text.size() && IsOneOf(text[p], L"-+ #0")) {
            ++p;
        }
        if (p < text.size() && text[p] == L'*') {
            ++p;
        } else {
            while (p < text.size() && IsDigit(text[p])) {
                ++p;
            }
        }
        if (p < text.size() && text[p] == L'.') {
            ++p;
            if (p < text.size() && text[p] == L'*') {
                ++p;
            } else {
                while (p < text.size() && IsDigit(text[p])) {
                    ++p;
                }
            }
        }
        p += LengthModifierAt(text, p);
        if (p < text.size() && IsOneOf(text[p], L"diuoxXfFeEgGaAcCsSpnZ")) {
            items.emplace_back(text.substr(i, p - i + 1));
            i = p + 1;
        } else {
            ++i;
        }
    }
    return items;
}

}  // namespace lorva
