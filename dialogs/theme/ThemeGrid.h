// The colour swatches of the theme dialog and flyout ("LorvaThemeGrid"): 24 preset custom colours and
// a "..." cell for the system colour picker, five by five; and the combo of the four theme modes. A
// chosen cell is posted to the parent as WM_COMMAND (7100 + index).
#pragma once

#include <windows.h>

#include "framework/dpi/UiMetrics.h"
#include "framework/theme/ThemeConfig.h"

namespace lorva {

inline constexpr const wchar_t* kThemeGridClass = L"LorvaThemeGrid";
inline constexpr int kThemeGridId = 7099;
inline constexpr int kThemeCellCommand = 7100;  // + index; 7124 is the custom cell
inline constexpr int kCustomCell = 24;
inline constexpr int kThemeModeComboId = 7130;
inline constexpr int kPresetCount = 24;

// The preset colours, index = row × 5 + column.
extern const COLORREF kThemePresetColors[kPresetCount];

struct ThemeGridData {
    int selected = -1;
    int hover = -1;
    int keyboard = 0;
    int cellWidth = 46;
    int cellHeight = 30;
    int gap = 6;
    bool tracking = false;
    bool dark = false;
    int radius = 5;
};

// The grid at (x, y) with lengths of the given metrics; *width and *height receive its size. The
// swatch of the record is selected.
HWND CreateThemeGrid(HWND parent, int x, int y, const UiMetrics& metrics, const ThemeConfig& config, int* width,
                     int* height);
// Selects the first preset equal to the custom colour in mode 3, none otherwise; repaints.
void SetThemeGridConfig(HWND grid, const ThemeConfig& config);
// The combo of "Follow the system", "Light theme", "Dark theme", "Custom" (texts 38 to 41), id 7130.
HWND CreateThemeModeCombo(HWND parent, int x, int y, int width, int height, int mode);

// ---- Rules (pure, for tests) ----

// The preset a configuration shows as chosen, or -1.
int ThemeGridSelection(const ThemeConfig& config);
// The cell under a point, or -1 in the gaps and outside.
int ThemeGridHitTest(int x, int y, int cellWidth, int cellHeight, int gap);
// The keyboard cell after an arrow key, or -1 when the move passes an edge.
int ThemeGridMove(int cell, WPARAM key);
// The check mark's colour on a swatch: white below luma 140, else 0x1A1A1A.
COLORREF ThemeCheckColor(COLORREF swatch);

} // namespace lorva
