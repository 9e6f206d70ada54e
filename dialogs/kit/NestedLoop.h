// What the dialogs' own message loops (the modal loop, the flyout loops) share: they run inside the
// program's main loop, so a WM_QUIT they take must end them and then reach the outer loop as well.
#pragma once

#include <windows.h>

namespace lorva {

class NestedLoopMessages {
public:
    NestedLoopMessages() = default;
    // Posts a WM_QUIT that the loop took again, with its exit code, for the loop outside.
    ~NestedLoopMessages();
    NestedLoopMessages(const NestedLoopMessages&) = delete;
    NestedLoopMessages& operator=(const NestedLoopMessages&) = delete;

    // GetMessageW for every window of the thread; false when the loop must end: a WM_QUIT (remembered)
    // or an error.
    bool Next(MSG& message);
    bool QuitTaken() const { return quit_; }

private:
    bool quit_ = false;
    WPARAM exitCode_ = 0;
};

} // namespace lorva
