// The choice of the colour theme, as a small modal dialog or as a flyout over the toolbar's theme
// button: the swatch grid and the mode combo. Every change goes to the apply callback at once, so the
// viewer follows it live; only the dialog can be cancelled.
#pragma once

#include <windows.h>

#include "framework/theme/ThemeConfig.h"

namespace lorva {

inline constexpr const wchar_t* kThemeFlyoutClass = L"LorvaThemeFlyout";

// Modal, titled "Color Theme" (text 34). True on OK with the final choice in `config`; on cancel it is
// unchanged (the caller restores the theme it had, since the changes were applied live).
bool ShowThemeDialog(HWND owner, ThemeConfig& config, const ThemeApplyCallback& apply);

// A non-activating popup above the anchor (below it when there is no room); the final choice is
// written back to `config` however it closes.
void ShowThemeFlyout(HWND owner, const RECT& anchor, ThemeConfig& config, const ThemeApplyCallback& apply);

// What choosing a grid cell does to the working record: a preset becomes the custom colour, the custom
// cell asks the system colour picker (owned by pickerOwner, with that caller's custom-colour array), and
// either way the mode becomes 3. False, with the record unchanged, when the picker was cancelled.
bool ApplyThemeCell(int cell, HWND pickerOwner, COLORREF* customColors, ThemeConfig& working);

} // namespace lorva
