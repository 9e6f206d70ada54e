// The global hot key Ctrl+Alt+S. Every viewer with the capture plug-in marks its window as a target
// (property "Lorva.CaptureHotkey.Target.83"); exactly one registers the key and marks itself as the
// owner ("Lorva.CaptureHotkey.Owner.83"). A press reaches the owner, which forwards it to the target
// window in the foreground, or takes it itself. An instance whose registration failed retries every
// second, so it takes the key over within a second after the owner lets go.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace lorva {

inline constexpr int kCaptureHotkeyId = 1;
inline constexpr UINT_PTR kHotkeyRetryTimerId = 0x4653484B;
inline constexpr UINT kHotkeyRetryMs = 1000;

class CaptureHotkey {
public:
    CaptureHotkey() = default;
    ~CaptureHotkey() { Release(); }
    CaptureHotkey(const CaptureHotkey&) = delete;
    CaptureHotkey& operator=(const CaptureHotkey&) = delete;

    // Marks the window as a target, registers the key when it can and starts the retry timer. Without
    // the target mark nothing is set up (no key, no timer).
    void Setup(HWND window);
    // A tick of the retry timer: registers when set up and not registered.
    void RetryRegister();
    // Timer off, key unregistered, both marks removed.
    void Release();
    // A press: to the target window in the foreground (its root owner), else to this window.
    void ForwardToForeground(UINT captureMessage) const;

    bool IsSetUp() const { return window_ != nullptr; }
    bool Registered() const { return registered_; }
    // What a forwarded press carries: (virtual key << 16) | modifiers.
    LPARAM PressParameter() const { return static_cast<LPARAM>((virtualKey_ << 16) | modifiers_); }
    const std::wstring& TargetProperty() const { return targetProperty_; }
    const std::wstring& OwnerProperty() const { return ownerProperty_; }

private:
    void Register();

    HWND window_ = nullptr;
    bool registered_ = false;
    uint32_t virtualKey_ = 0x53;             // 'S'
    uint32_t modifiers_ = MOD_CONTROL | MOD_ALT;  // 3
    std::wstring targetProperty_;
    std::wstring ownerProperty_;
};

}  // namespace lorva
