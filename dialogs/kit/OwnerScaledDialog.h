// The base of the dialogs that lay themselves out at construction: lengths S(n) in the owner's UI
// metrics (so DoModal scales nothing more) and colours from the palette in force when they open.
#pragma once

#include <windows.h>

#include "dialogs/kit/DialogWindow.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

class OwnerScaledDialog : public DialogWindow {
public:
    // DoModal with the client size fixed at construction.
    bool RunModal(HWND ownerWindow, const wchar_t* title);
    // RunFlyout with that size as the window size.
    bool RunAsFlyout(HWND ownerWindow, const RECT& anchor);

protected:
    explicit OwnerScaledDialog(HWND ownerWindow);

    // max(1, ⌊n × dpi / 96 × fontPercent / 100 + 0.5⌋) with the owner's metrics.
    int S(int length) const { return ScaleMetric(metrics_, length); }
    // The dialog's client width and height, fixed at construction.
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    void SetClientSize(int width, int height)
    {
        clientWidth_ = width;
        clientHeight_ = height;
    }
    UiMetrics metrics_;
    UiPalette palette_;

private:
    int clientWidth_ = 0;
    int clientHeight_ = 0;
};

} // namespace lorva
