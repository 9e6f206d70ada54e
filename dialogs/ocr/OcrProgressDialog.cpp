/*
 * Shows a marquee bar over a running task and polls the task on a timer. Cancelling just passes
 * the request on and updates the controls; OnTimer sets result 1 and destroys the window once the
 * task is done, which ends DoModal's loop with true.
 */
#include "dialogs/ocr/OcrProgressDialog.h"

#include <commctrl.h>

#include "dialogs/kit/DialogWindow.h"
#include "framework/text/LocalizedStrings.h"

namespace lorva {
namespace {

// In 96-dpi units, like the children: the bar and the button both end at 380, which leaves a
// margin of 20.
constexpr int kClientWidth = 400;
constexpr int kClientHeight = 148;

class OcrProgressDialog : public DialogWindow {
public:
    explicit OcrProgressDialog(OcrProgressTask& task) : task_(task) {}

    void BuildControls(HWND window) override
    {
        CreateWindowExW(0, L"Static", GetLocalizedString(556).c_str(), WS_CHILD | WS_VISIBLE, 20, 20, 360, 40, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kOcrProgressTextId)), nullptr, nullptr);
        HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE | PBS_MARQUEE, 20, 66, 360, 18,
                                   window, nullptr, nullptr, nullptr);
        SendMessageW(bar, PBM_SETMARQUEE, TRUE, 40);
        CreateWindowExW(0, L"Button", GetLocalizedString(557).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 300, 104,
                        80, 28, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), nullptr, nullptr);
        SetTimer(window, kOcrProgressTimerId, kOcrProgressTimerMs, nullptr);
    }

    // Enter never closes it.
    bool OnOK(HWND, int) override { return false; }

    // The dialog stays until the timer sees the task done.
    bool OnCancel(HWND window) override
    {
        // Can run more than once, since closing the window still works with the button greyed and
        // DoModal calls it on a WM_QUIT. Cancel must therefore bear repeated calls.
        task_.Cancel();
        SetDlgItemTextW(window, kOcrProgressTextId, GetLocalizedString(558).c_str());
        EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
        return false;
    }

    void OnTimer(HWND window, UINT_PTR) override
    {
        if (!task_.Poll()) {
            return;
        }
        KillTimer(window, kOcrProgressTimerId);
        result = 1;
        // CloseWith is private to the base, so its order is repeated here: result, owner enabled,
        // window destroyed.
        if (owner != nullptr && IsWindow(owner)) {
            EnableWindow(owner, TRUE);
        }
        DestroyWindow(window);
    }

private:
    OcrProgressTask& task_;
};

}  // namespace

bool RunOcrProgressDialog(HWND owner, OcrProgressTask& task)
{
    OcrProgressDialog dialog(task);
    const std::wstring title = GetLocalizedString(559);
    return DialogWindow::DoModal(owner, title.c_str(), kClientWidth, kClientHeight, dialog);
}

}  // namespace lorva
