// The colour theme dialog (40044): the theme dialog from the menu, or the theme flyout over the
// toolbar's button, with the window following every change live (the dialogs' `ThemeApplyCallback`).
// Cancelling the dialog returns to the theme it started from; what the flyout leaves stands. The choice
// is then stored in the colorTheme and customCaptionColor settings and saved.
#pragma once

#include <windows.h>

namespace lorva {

struct UpperLayerCalls;

// What the theme choice needs of the window.
class ThemeChoiceHost {
public:
    // The owner of the dialog (null before the window exists).
    virtual HWND ThemeOwner() const = 0;
    // Applies the theme settings as they are now to the window and marks the theme menu's item.
    virtual void ApplyThemeSettings() = 0;
    // True with the screen rectangle of the toolbar's button for `command` when `sender` is the
    // toolbar's window.
    virtual bool ToolbarAnchor(HWND sender, UINT command, RECT* anchor) const = 0;

protected:
    ~ThemeChoiceHost() = default;
};

// 40044 from `sender` (the command's lParam). Nothing happens when the seam has no theme dialog.
void ChooseColorTheme(const UpperLayerCalls& dialogs, ThemeChoiceHost& host, HWND sender);

}  // namespace lorva
