// Waiting in a test for something another thread or process does: the condition is asked every few
// milliseconds until it holds or the time runs out.
#pragma once

#include <windows.h>

#include <functional>

namespace lorva::test {

// False when `done` still does not hold after `timeoutMs`.
bool PollUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);

}  // namespace lorva::test
