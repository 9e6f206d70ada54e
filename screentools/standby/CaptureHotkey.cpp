/*
 * Shares one system-wide hot key among several windows through two window properties, one on each
 * candidate window and one on the window whose registration succeeded. Setup marks the window,
 * tries the key at once and starts a timer whose ticks lead to RetryRegister. Release undoes all
 * of this and leaves the object ready for another Setup.
 */
#include "screentools/standby/CaptureHotkey.h"

namespace lorva {
namespace {

HANDLE Mark()
{
    return reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1));
}

}  // namespace

void CaptureHotkey::Setup(HWND window)
{
    // Undo an earlier Setup first, while the old window and property names are still at hand.
    Release();
    window_ = window;
    const std::wstring key = std::to_wstring(virtualKey_);
    targetProperty_ = L"Lorva.CaptureHotkey.Target." + key;
    ownerProperty_ = L"Lorva.CaptureHotkey.Owner." + key;
    if (window_ == nullptr || !SetPropW(window_, targetProperty_.c_str(), Mark())) {
        window_ = nullptr;
        return;
    }
    Register();
    SetTimer(window_, kHotkeyRetryTimerId, kHotkeyRetryMs, nullptr);
}

void CaptureHotkey::Register()
{
    if (registered_) {
        return;
    }
    if (!RegisterHotKey(window_, kCaptureHotkeyId, modifiers_ | MOD_NOREPEAT, virtualKey_)) {
        return;
    }
    registered_ = true;
    // Other instances look for this mark to learn that the key has a holder, so the key is given
    // back when the mark fails, and a later timer tick tries again.
    if (!SetPropW(window_, ownerProperty_.c_str(), Mark())) {
        UnregisterHotKey(window_, kCaptureHotkeyId);
        registered_ = false;
    }
}

void CaptureHotkey::RetryRegister()
{
    if (window_ == nullptr || registered_) {
        return;
    }
    Register();
}

void CaptureHotkey::Release()
{
    if (window_ == nullptr) {
        return;
    }
    KillTimer(window_, kHotkeyRetryTimerId);
    if (registered_) {
        UnregisterHotKey(window_, kCaptureHotkeyId);
    }
    if (IsWindow(window_)) {
        RemovePropW(window_, targetProperty_.c_str());
        RemovePropW(window_, ownerProperty_.c_str());
    }
    window_ = nullptr;
    registered_ = false;
}

void CaptureHotkey::ForwardToForeground(UINT captureMessage) const
{
    if (!registered_) {
        return;
    }
    HWND target = window_;
    HWND foreground = GetForegroundWindow();
    if (foreground != nullptr) {
        // A dialog in the foreground resolves to the main window that owns it, which is where the
        // target mark sits.
        HWND root = GetAncestor(foreground, GA_ROOTOWNER);
        if (root != nullptr && GetPropW(root, targetProperty_.c_str()) != nullptr) {
            target = root;
        }
    }
    PostMessageW(target, captureMessage, 0, PressParameter());
}

}  // namespace lorva
