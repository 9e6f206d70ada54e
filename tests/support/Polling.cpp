/*
 * Asks the condition before looking at the clock, so it runs once even with a zero timeout.
 */
#include "support/Polling.h"

namespace lorva::test {

bool PollUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= until) {
            return false;
        }
        Sleep(2);
    }
    return true;
}

}  // namespace lorva::test
