// Reading one text from an ini file, of any length, and undoing the escapes that language files
// use for characters an ini value cannot hold.
#pragma once

#include <string>
#include <string_view>

namespace lorva {

// "\n" gives a newline, "\t" a tab, "\\" a backslash; any other backslash stays as it is.
std::wstring UnescapeIniText(std::wstring_view text);

// The value of section/key in the file at path. False when the key is missing or the value does not
// fit in 65535 characters.
bool IniReadString(const std::wstring& path, const wchar_t* section, const wchar_t* key, std::wstring& value);

}  // namespace lorva
