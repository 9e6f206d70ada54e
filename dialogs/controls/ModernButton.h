// The dialogs' push button ("LorvaModernButton") and on/off toggle ("LorvaModernToggle"): owner-drawn,
// Windows-11-styled, notifying the parent like system buttons (WM_COMMAND, BN_CLICKED = 0). Enter or
// Space on the focused control acts once, on release, and only when that control saw the key go down.
#pragma once

#include <windows.h>

namespace lorva {

inline constexpr const wchar_t* kModernButtonClass = L"LorvaModernButton";
inline constexpr const wchar_t* kModernToggleClass = L"LorvaModernToggle";

struct ModernButtonData {
    bool primary = false;
    bool hover = false;
    bool pressed = false;
    bool dark = false;
    COLORREF background = 0;  // windowBack at creation
    bool tracking = false;
    WPARAM keyDown = 0;       // Space or Enter seen going down on this button
};

struct ModernToggleData {
    bool checked = false;
    bool hover = false;
    bool dark = false;
    COLORREF background = 0;  // surface at creation
    bool tracking = false;
    WPARAM keyDown = 0;
};

// WS_CHILD | WS_VISIBLE | WS_TABSTOP; null when the window cannot be made.
HWND CreateModernButton(HWND parent, int id, const wchar_t* text, int x, int y, int width, int height, bool primary,
                        COLORREF background);
// A tab stop like the button. BM_GETCHECK / BM_SETCHECK read and set it.
HWND CreateModernToggle(HWND parent, int id, int x, int y, int width, int height, bool checked, COLORREF background);
// A plain "Static" child without id.
HWND CreateStaticLabel(HWND parent, const wchar_t* text, int x, int y, int width, int height);

// The toggle's track and knob in a w × h control (for tests): track height min(h − 4, max(16, ⌊0.72 h⌋)),
// width min(w − 4, 2 × track height), centred; knob inset max(3, 0.18 × track height).
struct ToggleGeometry {
    float trackX, trackY, trackWidth, trackHeight;
    float knobX, knobY, knobDiameter;
};
ToggleGeometry ComputeToggleGeometry(int width, int height, bool checked);

} // namespace lorva
