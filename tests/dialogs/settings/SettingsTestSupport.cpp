/*
 * Suites run a SettingsDialog in their own process through RunSettings; the script's steps find
 * controls and lengths here, and the clicks and commands they post are handled once the loop pumps
 * again.
 */
#include "settings/SettingsTestSupport.h"

#include <algorithm>

#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"

namespace lorva::test {

HWND SettingsControl(const SettingsDialog& dialog, int id)
{
    for (int page = 0; page < kSettingsPageCount; ++page)
        if (HWND control = GetDlgItem(dialog.PageWindow(page), id))
            return control;
    return dialog.hwnd ? GetDlgItem(dialog.hwnd, id) : nullptr;
}

int OwnerScaled(HWND owner, int length)
{
    return ScaleMetric(GetUiMetrics(owner), length);
}

int PagesLineHeight(const SettingsDialog& dialog)
{
    return std::max(16, GetUiFonts(dialog.hwnd).uiLineHeight);
}

bool RunSettings(SettingsDialog& dialog, UiScript& script)
{
    // Started before Run, which holds this thread until a step ends the dialog.
    script.Start();
    const bool returned = dialog.Run();
    // Run can return before the script counts as finished, so messages are pumped until it does.
    PumpUntil([&] { return script.Finished(); });
    return returned;
}

void ClickCentre(HWND window)
{
    const RECT client = ClientRectOf(window);
    PostClick(window, client.right / 2, client.bottom / 2);
}

void PostCommand(const SettingsDialog& dialog, int id, int code)
{
    PostMessageW(dialog.hwnd, WM_COMMAND, MAKEWPARAM(id, code), 0);
}

} // namespace lorva::test
