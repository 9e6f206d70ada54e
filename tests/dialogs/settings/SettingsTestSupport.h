// What the settings window's suites share: the dialog run in this process with a script of steps inside
// its own message loop, its controls found by id on whichever page holds them, and its lengths.
#pragma once

#include <windows.h>

#include <functional>

#include "DialogTestSupport.h"
#include "dialogs/settings/SettingsDialog.h"
#include "framework/settings/Settings.h"

namespace lorva::test {

// The control with the id on any of the dialog's pages, or among the dialog's own children.
HWND SettingsControl(const SettingsDialog& dialog, int id);
// S(n) of the dialog's owner.
int OwnerScaled(HWND owner, int length);
// The UI font's line height L of the dialog (at least 16).
int PagesLineHeight(const SettingsDialog& dialog);

// Runs the dialog with the script's steps inside its loop and returns what Run returned. Scripts start
// by waiting for the focus in the dialog (so steps see it built and shown) and end the dialog themselves.
bool RunSettings(SettingsDialog& dialog, UiScript& script);

// A click in the middle of a window, posted as the mouse sends it.
void ClickCentre(HWND window);
// A WM_COMMAND as a control's notification, posted straight to the dialog window (a step must not wait
// inside a message box the command may open).
void PostCommand(const SettingsDialog& dialog, int id, int code = 0);

} // namespace lorva::test
