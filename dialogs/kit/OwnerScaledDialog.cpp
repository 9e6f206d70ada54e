/*
 * Fixes metrics and palette from the owner at construction and passes the stored size to either
 * kind of run. The size starts at 0 × 0, so a derived class must call SetClientSize before
 * running.
 */
#include "dialogs/kit/OwnerScaledDialog.h"

#include "framework/dpi/UiFonts.h"
#include "framework/theme/ThemeDecision.h"

namespace lorva {

OwnerScaledDialog::OwnerScaledDialog(HWND ownerWindow)
    : metrics_(GetUiMetrics(ownerWindow)), palette_(GetUiPalette(IsDarkUi()))
{
    // The layout is in device pixels already.
    scaleChildren = false;
}

bool OwnerScaledDialog::RunModal(HWND ownerWindow, const wchar_t* title)
{
    return DoModal(ownerWindow, title, clientWidth_, clientHeight_, *this);
}

bool OwnerScaledDialog::RunAsFlyout(HWND ownerWindow, const RECT& anchor)
{
    return RunFlyout(ownerWindow, anchor, clientWidth_, clientHeight_, *this);
}

} // namespace lorva
