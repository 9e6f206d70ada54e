// Where the running program lives: the full path of its executable, from which the language files'
// folder and the registered open command are derived.
#pragma once

#include <string>

namespace lorva {

// The full path of the running program (GetModuleFileNameW of the executable into 32768 characters,
// the longest path Windows has); empty when the call fails or the path fills the buffer, which means
// it was cut.
std::wstring GetModuleFilePath();

} // namespace lorva
