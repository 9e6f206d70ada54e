// lorva::TextScaleWatcher: follows the Windows text scale factor ("Make text bigger") through the
// Windows Runtime UISettings object and posts a message to a window when it changes.
//
// Owned by the main window: Start (window, WM_APP + 7) after creation, and on that message read
// Factor () (or ReadTextScale ()), store it with SetUiTextScale, RefreshUiFonts and lay out again;
// Stop before the window goes. combase.dll is loaded at run time; where the UISettings class is not
// registered (Wine: 0x80040154) Start fails and the factor stays 1, which the program works with.
#pragma once

#include <windows.h>
#include <eventtoken.h>
#include <inspectable.h>

#include "framework/platform/ComPtr.h"

namespace lorva {

struct IUISettings2Abi;
struct TextScaleNotifyContext;

class TextScaleWatcher {
public:
    TextScaleWatcher();  // out of line: the COM holders below need their complete types
    ~TextScaleWatcher();
    TextScaleWatcher(const TextScaleWatcher&) = delete;
    TextScaleWatcher& operator=(const TextScaleWatcher&) = delete;

    // Stops any earlier watch, then activates "Windows.UI.ViewManagement.UISettings", reads the factor
    // and subscribes to its change event; each change posts (message, wParam = Id (), lParam 0) to the
    // window, from whatever thread the system raises it on. Returns S_OK or the failure (the factor
    // then stays 1).
    HRESULT Start(HWND window, UINT message);

    // The same with a UISettings object given by the caller (it must answer IUISettings2); used by
    // Start after activation, and by tests with an object of their own.
    HRESULT StartWithSettings(HWND window, UINT message, IInspectable* settings);

    // Unsubscribes, releases the object and undoes RoInitialize; afterwards nothing is posted, even by
    // a change event already on its way. Safe to call when not started.
    void Stop();

    // Reads TextScaleFactor into Factor (); a failed read, no object, or a value outside 1..10 gives 1.
    double ReadTextScale();

    double Factor() const { return factor_; }
    // The watcher's id (from a process-wide counter, first 1; 0 when stopped).
    UINT_PTR Id() const { return id_; }
    HRESULT ActivationResult() const { return activationResult_; }
    HRESULT SubscriptionResult() const { return subscriptionResult_; }
    bool Subscribed() const { return subscribed_; }

private:
    HRESULT Begin(HWND window, UINT message);
    HRESULT Attach(IInspectable* settings);

    ComPtr<TextScaleNotifyContext> context_;  // shared with the change handler
    UINT_PTR id_ = 0;
    double factor_ = 1.0;
    HRESULT activationResult_ = E_NOTIMPL;
    HRESULT subscriptionResult_ = E_NOTIMPL;
    bool roInitialized_ = false;
    bool subscribed_ = false;
    EventRegistrationToken token_{};
    ComPtr<IUISettings2Abi> settings_;
};

// The factor as the watcher keeps it: within 1..10, else 1 (also for a failed read).
double AcceptTextScaleFactor(HRESULT readResult, double value);

} // namespace lorva
