// The text-recognition progress dialog: a marquee bar while a recognition runs, closing itself once the
// task reports done. Cancel (the button, Esc or closing the window) asks the task to stop, says so and
// greys the button; the dialog still waits until the task is done. Enter does nothing. Laid out in
// 96-dpi units and scaled as a whole by the modal loop. UI thread only.
//
// The dialogs know nothing of the screen tools that run the recognition: they hand the dialog the task
// through this small interface.
#pragma once

#include <windows.h>

namespace lorva {

class OcrProgressTask {
public:
    // True once the recognition is done (ended, or given up after a cancel or time-out).
    virtual bool Poll() = 0;
    // Asks the recognition to stop.
    virtual void Cancel() = 0;

protected:
    ~OcrProgressTask() = default;
};

inline constexpr int kOcrProgressTextId = 1001;
inline constexpr UINT_PTR kOcrProgressTimerId = 1;
inline constexpr UINT kOcrProgressTimerMs = 50;

// The modal dialog over a running task, titled "Text Recognition"; true when it closed because the task
// was done, false when it could not be shown or a WM_QUIT ended it.
bool RunOcrProgressDialog(HWND owner, OcrProgressTask& task);

}  // namespace lorva
