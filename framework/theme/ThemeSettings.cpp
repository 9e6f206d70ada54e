// The theme decisions made from the process-wide settings record.
#include "framework/theme/ThemeDecision.h"

namespace lorva {

// Until the settings record is linked in, the defaults: follow Windows, automatic SVG background.
bool IsDarkThemeActive()
{
    return IsDarkThemeActive(0, 0);
}

uint32_t GetSvgBackgroundColor()
{
    return SvgBackgroundColor(true, 0, 0, IsDarkThemeActive());
}

}  // namespace lorva
