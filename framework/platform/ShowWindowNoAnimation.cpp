/*
 * Switches DWM transitions off around ShowWindow and cloaks a hidden window while it is shown,
 * then undoes just those settings it managed to make.
 */
#include "framework/platform/ShowWindowNoAnimation.h"

#include <dwmapi.h>

namespace lorva {

void ShowWindowNoAnimation(HWND window, int showCommand)
{
    if (window == nullptr) {
        return;
    }
    const BOOL on = TRUE;
    const BOOL off = FALSE;
    const bool transitionsOff =
        SUCCEEDED(DwmSetWindowAttribute(window, DWMWA_TRANSITIONS_FORCEDISABLED, &on, sizeof(on)));
    const bool showing = showCommand != SW_HIDE;
    bool cloaked = false;
    // A window already on screen is not cloaked, since cloaking would make it blink out.
    if (showing && !IsWindowVisible(window)) {
        BOOL alreadyCloaked = FALSE;
        if (FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &alreadyCloaked, sizeof(alreadyCloaked)))) {
            alreadyCloaked = FALSE;
        }
        // A window cloaked beforehand stays so: the uncloak below undoes only this call's cloak.
        cloaked = !alreadyCloaked && SUCCEEDED(DwmSetWindowAttribute(window, DWMWA_CLOAK, &on, sizeof(on)));
    }
    ShowWindow(window, showCommand);
    if (showing) {
        // RDW_UPDATENOW paints before the call returns, so the content exists before the uncloak.
        RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_INVALIDATE);
    }
    // Waits for DWM to compose before the cloak and the transition setting are lifted.
    DwmFlush();
    if (cloaked) {
        DwmSetWindowAttribute(window, DWMWA_CLOAK, &off, sizeof(off));
        DwmFlush();
    }
    if (transitionsOff) {
        DwmSetWindowAttribute(window, DWMWA_TRANSITIONS_FORCEDISABLED, &off, sizeof(off));
    }
}

}  // namespace lorva
