// Writing a file so that a failure never damages the file it replaces: the content goes to a new
// temporary file beside the target ("<target>.~<pid><n>.tmp", pid and counter in hex), which takes the
// target's name (MoveFileExW with MOVEFILE_REPLACE_EXISTING) only once it is complete. On any failure
// the temporary file is deleted and the target keeps its bytes.
#pragma once

#include <functional>
#include <string>

namespace lorva {

// A name beside the target that no file has yet; empty when none was found.
std::wstring TemporaryNameBeside(const std::wstring& target);

// Calls write with the temporary path; true when it returned true and the result replaced the target.
bool WriteFileAtomically(const std::wstring& target, const std::function<bool(const std::wstring& temporary)>& write);

} // namespace lorva
