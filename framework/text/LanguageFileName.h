// Language file names: which names are acceptable, and their one spelling ("de-de.ini" is
// "de-DE.ini", "zh-hans-cn.ini" is "zh-Hans-CN.ini"). No Windows headers.
#pragma once

#include <string>
#include <string_view>

namespace lorva {

// 5 to 239 characters, no path or reserved characters, no "..", ending in ".ini" (any case).
bool IsValidLanguageFileName(std::wstring_view name);

// The normalised name; "en.ini" for an invalid name; the older "cn_simp.ini" becomes "zh-CN.ini".
std::wstring NormalizeLanguageFileName(std::wstring_view name);

}  // namespace lorva
