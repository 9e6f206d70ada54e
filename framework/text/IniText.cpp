/*
 * Fetches one ini value whole, whatever buffer it needs up to a fixed limit, and separately turns
 * backslash escapes into characters. IniReadString returns the raw text; the caller applies
 * UnescapeIniText itself.
 */
#include "framework/text/IniText.h"

#include <windows.h>

#include <vector>

namespace lorva {
namespace {

// The default that GetPrivateProfileStringW returns for a missing key; no language file holds it.
constexpr wchar_t kMissingSentinel[] = L"\x1F" L"Lorva:missing" L"\x1F";
constexpr DWORD kFirstBufferSize = 256;
constexpr DWORD kLargestBufferSize = 65536;

}  // namespace

std::wstring UnescapeIniText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        // Each escape is consumed as a pair, so an escaped backslash followed by n gives a
        // backslash and an n, not a newline. A backslash at the very end has no partner and is
        // copied.
        if (c == L'\\' && i + 1 < text.size()) {
            wchar_t next = text[i + 1];
            if (next == L'n') {
                out.push_back(L'\n');
                ++i;
                continue;
            }
            if (next == L't') {
                out.push_back(L'\t');
                ++i;
                continue;
            }
            if (next == L'\\') {
                out.push_back(L'\\');
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

bool IniReadString(const std::wstring& path, const wchar_t* section, const wchar_t* key, std::wstring& value)
{
    for (DWORD size = kFirstBufferSize; size <= kLargestBufferSize; size *= 2) {
        std::vector<wchar_t> buffer(size, L'\0');
        DWORD length = GetPrivateProfileStringW(section, key, kMissingSentinel, buffer.data(), size, path.c_str());
        // A truncated value returns size - 1, so that length means trying again with twice the
        // buffer: 300 characters fail at 256 and fit at 512.
        if (length < size - 1) {
            std::wstring text(buffer.data(), length);
            // The sentinel tells a missing key from an empty value, which counts as found.
            if (text == kMissingSentinel) {
                return false;
            }
            value = std::move(text);
            return true;
        }
    }
    return false;
}

}  // namespace lorva
