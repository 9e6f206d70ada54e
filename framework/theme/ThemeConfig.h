// The colour-theme choice that the theme dialog and flyout edit and the viewer applies: the mode of the
// colorTheme setting and the custom colour of customCaptionColor.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace lorva {

struct ThemeConfig {
    int32_t mode = 0;          // 0 follow the system, 1 light, 2 dark, 3 custom colour
    COLORREF customColor = 0;  // used in mode 3
};

// Called after every change the user makes, so the viewer can follow it live; may be empty.
using ThemeApplyCallback = std::function<void(const ThemeConfig&)>;

} // namespace lorva
