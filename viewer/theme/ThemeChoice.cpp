// The colour theme dialog (see ThemeChoice.h).
#include "viewer/theme/ThemeChoice.h"

#include "framework/settings/Settings.h"
#include "framework/theme/ThemeConfig.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/seam/UpperLayerCalls.h"

namespace lorva {
namespace {

// Runs a theme choice with live preview. A change reported by the flyout or dialog passes through
// one callback into the shared settings, which the host then applies to the window. The result
// goes the same way at the end and is also saved, so storing has to come before applying.
void StoreInSettings(const ThemeConfig& config)
{
    Settings& settings = GetSettings();
    settings.colorTheme = config.mode;
    settings.customCaptionColor = config.customColor;
}

}  // namespace

void ChooseColorTheme(const UpperLayerCalls& dialogs, ThemeChoiceHost& host, HWND sender)
{
    const Settings& settings = GetSettings();
    // A copy, because the callback overwrites the shared settings during the preview and a
    // cancelled dialog must restore these values.
    const ThemeConfig initial{settings.colorTheme, settings.customCaptionColor};
    ThemeConfig config = initial;
    // Every change shows at once; the settings are saved only at the end.
    const ThemeApplyCallback apply = [&host](const ThemeConfig& changed) {
        StoreInSettings(changed);
        host.ApplyThemeSettings();
    };
    RECT anchor = {};
    if (dialogs.showThemeFlyout != nullptr && host.ToolbarAnchor(sender, cmd::ColorThemeDialog, &anchor)) {
        dialogs.showThemeFlyout(host.ThemeOwner(), anchor, config, apply);
    } else if (dialogs.showThemeDialog != nullptr) {
        if (!dialogs.showThemeDialog(host.ThemeOwner(), config, apply)) {
            config = initial;
        }
    } else {
        return;
    }
    StoreInSettings(config);
    GetSettings().Save();
    host.ApplyThemeSettings();
}

}  // namespace lorva
