/*
 * Draws and runs the swatch grid, a control of five columns with preset colours and a cell for a
 * free colour, and creates the mode combo beside it. The grid keeps its sizes and its hover,
 * keyboard and selected cells in a record attached to the window. Mouse and keys only post a
 * command to the parent; the selected cell changes when the parent answers with
 * SetThemeGridConfig. Hit testing, key movement and the check colour are plain functions without a
 * window.
 */
#include "dialogs/theme/ThemeGrid.h"

#include <memory>

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/controls/FocusRing.h"
#include "dialogs/controls/ModernCombo.h"
#include "framework/glyphs/Glyphs.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ColorMath.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

// A COLORREF has blue in the high byte and red in the low one: 0x4463D8 is red D8, green 63, blue
// 44. The order here is the order of the cells.
const COLORREF kThemePresetColors[kPresetCount] = {
    0xFFFFFF, 0xEFEAEA, 0xDEF9FA, 0xCFE8CC, 0xFEEBE9, 0xE0E6FD, 0xE2F2FF, 0xCDEDE3,
    0xF1E2DC, 0xFDF4DA, 0xECD8F9, 0xF9DBED, 0xB8F0FA, 0x4463D8, 0x78361D, 0x789300,
    0x996173, 0x006BC7, 0x1A1B8C, 0xB246A8, 0x0074A6, 0xCA7311, 0x154A00, 0x202020,
};

namespace {

using controls::Data;
using controls::GdiColor;

// Cells count row by row. With cells of 46 by 30 and a gap of 6, cell 7 is column 2, row 1, and
// its rectangle starts at 104, 36.
RECT CellRect(const ThemeGridData& data, int cell)
{
    const int column = cell % 5, row = cell / 5;
    const int left = column * (data.cellWidth + data.gap), top = row * (data.cellHeight + data.gap);
    return RECT{left, top, left + data.cellWidth, top + data.cellHeight};
}

void Paint(HWND grid, const ThemeGridData& data)
{
    controls::BufferedPaint paint(grid);
    HDC dc = paint.Dc();
    const UiPalette palette = GetUiPalette(data.dark);
    BrushHolder back(CreateSolidBrush(palette.windowBack));
    FillRect(dc, &paint.Client(), back.Get());
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const bool ring = controls::WantsFocusRing(grid);
    for (int cell = 0; cell <= kCustomCell; ++cell) {
        const RECT r = CellRect(data, cell);
        const COLORREF swatch = cell == kCustomCell ? palette.fieldBack : kThemePresetColors[cell];
        Gdiplus::GraphicsPath path;
        // Drawn one pixel inside the cell, which leaves room for the outline.
        AddRoundedRectPath(path, r.left + 1.0f, r.top + 1.0f, data.cellWidth - 2.0f, data.cellHeight - 2.0f,
                           static_cast<float>(data.radius));
        Gdiplus::SolidBrush fill(GdiColor(swatch));
        graphics.FillPath(&fill, &path);
        // The selected cell keeps its accent outline even under the mouse.
        if (cell == data.selected) {
            Gdiplus::Pen pen(GdiColor(palette.accent), 1.5f);
            graphics.DrawPath(&pen, &path);
        } else if (cell == data.hover) {
            Gdiplus::Pen pen(GdiColor(palette.text), 1.5f);
            graphics.DrawPath(&pen, &path);
        } else {
            Gdiplus::Pen pen(GdiColor(palette.border), 1.0f);
            graphics.DrawPath(&pen, &path);
        }
        if (ring && cell == data.keyboard)
            DrawFocusRing(graphics, static_cast<float>(r.left), static_cast<float>(r.top),
                          static_cast<float>(data.cellWidth), static_cast<float>(data.cellHeight),
                          static_cast<float>(data.radius + 1), palette);
        const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        if (cell == kCustomCell)
            controls::DrawControlText(dc, grid, L"...", r, palette.text, format);
        // ThemeGridSelection returns presets only, so the check mark does not meet the dots of the
        // custom cell.
        if (cell == data.selected)
            controls::DrawControlText(dc, grid, L"\u2713", r, ThemeCheckColor(swatch), format);
    }
}

void Choose(HWND grid, int cell)
{
    // Posted, not sent, so the grid's handler has finished before the parent reacts, perhaps by
    // opening the modal colour picker. The zero in the high word is the code the parents test for.
    PostMessageW(GetParent(grid), WM_COMMAND, MAKEWPARAM(kThemeCellCommand + cell, 0), reinterpret_cast<LPARAM>(grid));
}

LRESULT CALLBACK GridProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam)
{
    ThemeGridData* data = Data<ThemeGridData>(grid);
    switch (message) {
    case WM_CREATE: {
        auto made = std::make_unique<ThemeGridData>();
        made->dark = IsDarkUi();
        // The window owns the record from here until WM_NCDESTROY. CreateThemeGrid fills in the
        // sizes once the window exists.
        controls::SetData(grid, made.release());
        return 0;
    }
    case WM_NCDESTROY:
        // The pointer is cleared before the record is deleted, so a later message cannot find
        // freed memory.
        controls::SetData<ThemeGridData>(grid, nullptr);
        delete data;
        return DefWindowProcW(grid, message, wParam, lParam);
    }
    // Messages that come before WM_CREATE, such as WM_NCCREATE, have no record yet.
    if (!data)
        return DefWindowProcW(grid, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        Paint(grid, *data);
        return 0;
    case WM_GETDLGCODE:
        // Enter chooses the keyboard cell here, not OK.
        return DLGC_WANTARROWS | (controls::IsEnterKeyMessage(lParam) ? DLGC_WANTMESSAGE : 0);
    case WM_KEYDOWN: {
        controls::ShowFocusCues(grid);
        if (wParam == VK_RETURN || wParam == VK_SPACE) {
            Choose(grid, data->keyboard);
            return 0;
        }
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN) {
            const int next = ThemeGridMove(data->keyboard, wParam);
            // At the edge of the grid the keyboard cell stays where it is.
            if (next < 0)
                return DefWindowProcW(grid, message, wParam, lParam);
            data->keyboard = next;
            InvalidateRect(grid, nullptr, FALSE);
            return 0;
        }
        return DefWindowProcW(grid, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN: {
        controls::HideFocusCues(grid);
        // The casts to short keep the sign: a position of -3 would otherwise arrive as 65533.
        const int cell = ThemeGridHitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                                          data->cellWidth, data->cellHeight, data->gap);
        if (cell >= 0) {
            // The keyboard cell follows the click, so the arrow keys go on from there.
            data->keyboard = cell;
            InvalidateRect(grid, nullptr, FALSE);
            Choose(grid, cell);
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        controls::TrackLeave(grid, &data->tracking);
        const int cell = ThemeGridHitTest(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                                          data->cellWidth, data->cellHeight, data->gap);
        // Repaints only when the mouse enters another cell or a gap, not on each move.
        if (cell != data->hover) {
            data->hover = cell;
            InvalidateRect(grid, nullptr, FALSE);
        }
        return 0;
    }
    case WM_MOUSELEAVE:
        // Windows drops the leave request once this message is sent, so it has to be asked for
        // again on the next move.
        data->tracking = false;
        if (data->hover != -1) {
            data->hover = -1;
            InvalidateRect(grid, nullptr, FALSE);
        }
        return 0;
    }
    LRESULT result = 0;
    if (controls::HandleCommonMessage(grid, message, wParam, lParam, result))
        return result;
    return DefWindowProcW(grid, message, wParam, lParam);
}

} // namespace

int ThemeGridSelection(const ThemeConfig& config)
{
    // Modes other than 3 do not use the custom colour, so no cell is marked even if the stored
    // colour equals a preset.
    if (config.mode != 3)
        return -1;
    for (int i = 0; i < kPresetCount; ++i)
        if (kThemePresetColors[i] == config.customColor)
            return i;
    // A colour from the picker that equals no preset leaves the grid without a mark.
    return -1;
}

int ThemeGridHitTest(int x, int y, int cellWidth, int cellHeight, int gap)
{
    if (x < 0 || y < 0)
        return -1;
    const int column = x / (cellWidth + gap), row = y / (cellHeight + gap);
    // Gaps and the space beyond the fifth column or row belong to no cell. With cells of 46 by 30
    // and a gap of 6, x = 110, y = 40 gives column 2, row 1, so cell 7; x = 50 lies 50 into column
    // 0, past its 46, and gives -1.
    if (column > 4 || row > 4 || x - column * (cellWidth + gap) >= cellWidth || y - row * (cellHeight + gap) >= cellHeight)
        return -1;
    return row * 5 + column;
}

// Returns the neighbouring cell, or -1 where there is none. Moves do not wrap: right from cell 4
// gives -1, not 5.
int ThemeGridMove(int cell, WPARAM key)
{
    const int column = cell % 5;
    switch (key) {
    case VK_LEFT:
        return column > 0 ? cell - 1 : -1;
    case VK_RIGHT:
        return column < 4 ? cell + 1 : -1;
    case VK_UP:
        return cell >= 5 ? cell - 5 : -1;
    case VK_DOWN:
        return cell + 5 <= kCustomCell ? cell + 5 : -1;
    default:
        return -1;
    }
}

COLORREF ThemeCheckColor(COLORREF swatch)
{
    // Weighted brightness from 0 to 255. 0x006BC7 has red 199, green 107 and blue 0, about 122, so
    // its check mark is white; on white (255) it is nearly black.
    const double luma = 0.299 * GetRValue(swatch) + 0.587 * GetGValue(swatch) + 0.114 * GetBValue(swatch);
    return luma < 140 ? RGB(255, 255, 255) : 0x1A1A1A;
}

HWND CreateThemeGrid(HWND parent, int x, int y, const UiMetrics& metrics, const ThemeConfig& config, int* width,
                     int* height)
{
    if (!controls::RegisterControlClass(kThemeGridClass, GridProc, IDC_HAND))
        return nullptr;
    const int cellWidth = ScaleMetric(metrics, 46), cellHeight = ScaleMetric(metrics, 30), gap = ScaleMetric(metrics, 6);
    // Each part is scaled before it is multiplied, so the size matches the rectangles of CellRect
    // exactly. Both dialogs reserve their space with the same sum.
    const int w = 5 * cellWidth + 4 * gap, h = 5 * cellHeight + 4 * gap;
    if (width)
        *width = w;
    if (height)
        *height = h;
    HWND grid = CreateWindowExW(0, kThemeGridClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kThemeGridId)), controls::ControlInstance(),
                                nullptr);
    // WM_CREATE has attached the record by now. The sizes must be set before the first WM_PAINT or
    // mouse message, since both work with them.
    if (ThemeGridData* data = Data<ThemeGridData>(grid)) {
        data->cellWidth = cellWidth;
        data->cellHeight = cellHeight;
        data->gap = gap;
        data->radius = ScaleMetric(metrics, 5);
        data->selected = ThemeGridSelection(config);
    }
    return grid;
}

void SetThemeGridConfig(HWND grid, const ThemeConfig& config)
{
    if (ThemeGridData* data = Data<ThemeGridData>(grid)) {
        data->selected = ThemeGridSelection(config);
        // The grid has no other way to show the new selection; nothing is posted back to the
        // parent.
        InvalidateRect(grid, nullptr, FALSE);
    }
}

HWND CreateThemeModeCombo(HWND parent, int x, int y, int width, int height, int mode)
{
    HWND combo = CreateModernCombo(parent, kThemeModeComboId, x, y, width, height, GetUiPalette(IsDarkUi()).windowBack);
    // The four texts are added in the order of the modes, so the list index is the mode itself.
    // That is why choosing a cell sets the combo to index 3.
    for (size_t id = 38; id <= 41; ++id)
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetLocalizedString(id).c_str()));
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(mode), 0);
    return combo;
}

} // namespace lorva
