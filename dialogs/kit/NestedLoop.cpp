/*
 * Feeds a nested loop from GetMessageW and hands a WM_QUIT on when the object is destroyed.
 */
#include "dialogs/kit/NestedLoop.h"

namespace lorva {

NestedLoopMessages::~NestedLoopMessages()
{
    if (quit_)
        PostQuitMessage(static_cast<int>(exitCode_));
}

bool NestedLoopMessages::Next(MSG& message)
{
    message = MSG{};
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
        quit_ = true;
        exitCode_ = message.wParam;
        return false;
    }
    // An error (-1) ends the loop too, but posts no quit.
    return got != -1;
}

} // namespace lorva
