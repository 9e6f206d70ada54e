// The app Windows opens a file type with, by the name the user knows it by ("Photos", "Paint"), for the
// association page's table of picture types. The table asks for all of them every second while the
// settings window is in front, on the UI thread.
#pragma once

#include <windows.h>
#include <shlwapi.h>

#include <functional>
#include <string>

namespace lorva {

// The friendly name of the default app for `extension` (with its dot), from AssocQueryStringW; empty
// when Windows names none, the name is longer than 32767 characters, or the query fails. The name ends
// at its first NUL. One query into a buffer of MAX_PATH characters; only a name that does not fit there
// is measured first (a query without a buffer) and read again into a buffer of its length.
std::wstring GetAssocFriendlyAppName(const std::wstring& extension);

// The same through another query with AssocQueryStringW's signature (tests put doubles in).
using AssocStringQuery =
    std::function<HRESULT(ASSOCF flags, ASSOCSTR what, const wchar_t* assoc, const wchar_t* extra, wchar_t* out,
                          DWORD* outChars)>;
std::wstring GetAssocFriendlyAppName(const std::wstring& extension, const AssocStringQuery& query);

} // namespace lorva
