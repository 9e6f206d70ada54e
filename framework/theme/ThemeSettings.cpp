// The theme decisions made from the process-wide settings record.
#include "framework/settings/Settings.h"
#include "framework/theme/ThemeDecision.h"

namespace lorva {

bool IsDarkThemeActive()
{
    const Settings& settings = GetSettings();
    return IsDarkThemeActive(settings.colorTheme, settings.customCaptionColor);
}

uint32_t GetSvgBackgroundColor()
{
    const Settings& settings = GetSettings();
    if (!settings.svgAutoBg) {
        return 0;
    }
    return SvgBackgroundColor(true, settings.colorTheme, settings.customCaptionColor, IsDarkThemeActive());
}

}  // namespace lorva
