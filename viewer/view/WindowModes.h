// The window's three modes: full screen (40012: the whole monitor, no caption, no frame, no menu bar),
// borderless (40035, also a double click on the menu bar: caption and sizing frame gone) and always on
// top (40034). None is stored in the settings; all start off at every launch. The style arithmetic and
// the refusals are pure functions; `WindowModes` applies them to the window.
//
// The flags themselves stay members of the viewer window, which the menus, the keys, the command state
// and the saved placement read; the window builds one `WindowModes` over references to them and a
// `WindowModesHost` for what lies outside the window's frame.
#pragma once

#include <windows.h>

namespace lorva {

// The style in full screen: the saved style without maximise, caption, system menu, sizing frame and
// the minimise and maximise boxes, as a popup.
LONG_PTR FullScreenStyle(LONG_PTR saved);
// The style after full screen: the saved one, or (none saved) the present one as an overlapped window
// instead of a popup; never maximised (the placement restores that).
LONG_PTR StyleAfterFullScreen(LONG_PTR saved, LONG_PTR current);
// The style with the caption and the sizing frame removed (borderless) or given back.
LONG_PTR BorderlessStyle(LONG_PTR style, bool borderless);
// Full screen is refused while borderless; borderless is refused in full screen, and switching it on
// while the window is maximised.
bool MayToggleFullScreen(bool borderless);
bool MayToggleBorderless(bool fullScreen, bool borderless, bool maximized);

// What the modes need of the window beyond its frame.
class WindowModesHost {
public:
    virtual HWND ModesWindow() const = 0;
    // Entering full screen: the menu bar is taken from the window and kept (a bar kept before is
    // destroyed).
    virtual void HoldMenuBarAside() = 0;
    // Leaving it: the kept bar goes back, or a new one is built when none was kept (the language may
    // have changed meanwhile).
    virtual void RestoreMenuBar() = 0;
    virtual void ApplyTheme() = 0;
    // Refit while auto-fit is on, else re-centre; the next paint refills the whole background.
    virtual void RefitAfterFrameChange() = 0;
    // The theme's window colour, painted over the frame before it goes.
    virtual COLORREF WindowColour() const = 0;

protected:
    ~WindowModesHost() = default;
};

class WindowModes {
public:
    WindowModes(bool& fullScreen, WINDOWPLACEMENT& placementBeforeFullScreen, LONG_PTR& styleBeforeFullScreen,
                bool& borderless, bool& alwaysOnTop, WindowModesHost& host)
        : fullScreen_(fullScreen), placement_(placementBeforeFullScreen), style_(styleBeforeFullScreen),
          borderless_(borderless), alwaysOnTop_(alwaysOnTop), host_(host)
    {
    }
    WindowModes(const WindowModes&) = delete;
    WindowModes& operator=(const WindowModes&) = delete;

    void ToggleFullScreen();
    void ToggleBorderless();
    void ToggleAlwaysOnTop();

private:
    void EnterFullScreen(HWND window);
    void LeaveFullScreen(HWND window);
    // Fills the frame and caption with the window colour once, so that no light frame flashes while
    // the caption goes.
    void PaintFrameOnce(HWND window);

    bool& fullScreen_;
    WINDOWPLACEMENT& placement_;
    LONG_PTR& style_;
    bool& borderless_;
    bool& alwaysOnTop_;
    WindowModesHost& host_;
};

}  // namespace lorva
