/*
 * Gives dialog windows and their system controls a dark look and draws the flyout's frame.
 * ApplyDarkControlThemeProc passes each enumerated child to ApplyDarkControlTheme, which asks
 * DarkControlThemeFor for a theme by window class.
 */
#include "dialogs/kit/DarkControls.h"

#include <dwmapi.h>
#include <uxtheme.h>

#include "framework/platform/GdiHolders.h"
#include "framework/text/CaseInsensitive.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

const wchar_t* DarkControlThemeFor(const wchar_t* className)
{
    if (!className)
        return nullptr;
    auto is = [&](const wchar_t* name) { return EqualsIgnoringCase(className, name); };
    if (is(L"Button") || is(L"Edit") || is(L"ListBox") || is(L"msctls_trackbar32"))
        return L"DarkMode_Explorer";
    if (is(L"ComboBox"))
        return L"DarkMode_CFD";
    return nullptr;
}

void ApplyDarkControlTheme(HWND window, bool enable)
{
    // With enable false nothing is reset: a theme set earlier stays on the window.
    if (!window || !enable)
        return;
    wchar_t className[65] = {};
    if (GetClassNameW(window, className, 65) == 0)
        return;
    if (const wchar_t* theme = DarkControlThemeFor(className))
        SetWindowTheme(window, theme, nullptr);
}

BOOL CALLBACK ApplyDarkControlThemeProc(HWND child, LPARAM enable)
{
    ApplyDarkControlTheme(child, enable != 0);
    return TRUE;
}

void RequestRoundCorners(HWND window)
{
    // Newer than MinGW's headers: DWMWA_WINDOW_CORNER_PREFERENCE and DWMWCP_ROUND.
    constexpr DWORD kCornerPreferenceAttribute = 33;
    const DWORD round = 2;
    // The result is ignored, because a Windows version without this attribute just returns an
    // error and keeps square corners.
    DwmSetWindowAttribute(window, kCornerPreferenceAttribute, &round, sizeof(round));
}

void DrawFlyoutBorder(HDC dc, const RECT& rect, bool dark)
{
    const UiPalette palette = GetUiPalette(dark);
    // Declared before the selections and so destroyed after them, since a pen must not be deleted
    // while selected.
    PenHolder pen(CreatePen(PS_SOLID, 1, palette.border));
    SelectedObject penSelection(dc, pen.Get());
    // The hollow brush keeps Rectangle from painting over the flyout's content.
    SelectedObject brushSelection(dc, GetStockObject(HOLLOW_BRUSH));
    Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

} // namespace lorva
