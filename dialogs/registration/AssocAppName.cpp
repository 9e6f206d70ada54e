#include "dialogs/registration/AssocAppName.h"

#include <cwchar>

namespace lorva {

namespace {

// The first query's buffer, terminator included: app names are short, so nearly every one takes one
// query. The table reads all 33 names every second on the UI thread, and a query costs the system a
// look at the app's version block each time.
constexpr DWORD kFirstTryChars = MAX_PATH;
// The longest name taken, terminator included.
constexpr DWORD kMaxNameChars = 32768;

bool IsBufferTooSmall(HRESULT hr)
{
    return hr == E_POINTER || hr == HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
}

// The length first (without a buffer the query reports it, terminator included), then the name into a
// buffer of that length.
std::wstring QueryNameOfAnyLength(const std::wstring& extension, const AssocStringQuery& query)
{
    DWORD length = 0;
    query(ASSOCF_NONE, ASSOCSTR_FRIENDLYAPPNAME, extension.c_str(), nullptr, nullptr, &length);
    if (length < 1 || length > kMaxNameChars) {
        return std::wstring();
    }
    std::wstring name(length, L'\0');
    DWORD chars = length;
    if (FAILED(query(ASSOCF_NONE, ASSOCSTR_FRIENDLYAPPNAME, extension.c_str(), nullptr, name.data(), &chars))) {
        return std::wstring();
    }
    name.resize(wcsnlen(name.c_str(), length));
    return name;
}

}  // namespace

std::wstring GetAssocFriendlyAppName(const std::wstring& extension)
{
    return GetAssocFriendlyAppName(extension, AssocQueryStringW);
}

std::wstring GetAssocFriendlyAppName(const std::wstring& extension, const AssocStringQuery& query)
{
    wchar_t buffer[kFirstTryChars] = {};
    DWORD chars = kFirstTryChars;
    const HRESULT hr = query(ASSOCF_NONE, ASSOCSTR_FRIENDLYAPPNAME, extension.c_str(), nullptr, buffer, &chars);
    if (SUCCEEDED(hr)) {
        // A name that fills the buffer may have been cut to it: that one is measured and read again.
        const size_t length = wcsnlen(buffer, kFirstTryChars);
        if (length + 1 < kFirstTryChars) {
            return std::wstring(buffer, length);
        }
    } else if (!IsBufferTooSmall(hr)) {
        return std::wstring();
    }
    return QueryNameOfAnyLength(extension, query);
}

}  // namespace lorva
