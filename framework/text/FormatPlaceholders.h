// The printf placeholders of a text, so that a translation can be checked to consume the same
// arguments, in the same order, as the English text it replaces. No Windows headers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorva {

// Every "%%" and every complete conversion ("%-08.3lX", "%zu", "%Id", ...) from left to right, each
// as written; an incomplete "%" gives nothing.
std::vector<std::wstring> ExtractFormatPlaceholders(std::wstring_view text);

}  // namespace lorva
