// The viewer's one-line transient message: a text shown for a lifetime on timer 102, then cleared.
// The window owns one `Toast` and forwards ShowToast, ClearToast and timer 102 to it; the overlays
// draw its text (Text() is empty while none is shown).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace lorva {

inline constexpr UINT_PTR kTimerToast = 102;

class Toast {
public:
    // Shows `text` on `window` for `lifetimeMs` (an empty text shows none) and repaints.
    void Show(HWND window, const std::wstring& text, uint32_t lifetimeMs);
    // Ends the message early; repaints only when one was shown.
    void Clear(HWND window);
    // Timer 102: the lifetime is over.
    void Expire(HWND window);

    const std::wstring& Text() const { return text_; }

private:
    std::wstring text_;
};

}  // namespace lorva
