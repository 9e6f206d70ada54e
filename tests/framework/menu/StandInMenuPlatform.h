// A stand-in for the system's menu platform: a theme with known colours for the start-menu theme
// classes (both modes), Marlett as the glyph face, and knobs for everything Wine cannot show (the
// Windows version, DPI, high contrast, the dark-mode exports, DWM attributes, a failing
// SetMenuItemInfoW). It records what the painters asked for.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include <string>
#include <vector>

#include "framework/menu/MenuPlatform.h"

namespace lorva::testing {

struct StandInColors {
    COLORREF fill;          // part 9
    COLORREF itemBack[5];   // part 14 by state 1..4
    COLORREF itemText[5];
    COLORREF separator;     // part 15
};

// The stand-in theme's colours of a mode (1 light, 2 dark).
const StandInColors& StandInThemeColors(int mode);

struct AttributeCall {
    HWND window;
    DWORD attribute;
    int value;
};

struct TextCall {
    int state;
    std::wstring text;
    DWORD format;
    DWORD optionFlags;
    COLORREF color;      // the colour the text was drawn in
    LPARAM callbackData;
    RECT rect;
};

struct GlyphCall {
    wchar_t glyph;
    RECT box;
    COLORREF color;
};

class StandInMenuPlatform : public MenuPlatform {
public:
    StandInMenuPlatform();

    // ---- knobs ----
    Vesk::OsVersionInfo version{true, 10, 0, 19045};
    bool highContrast = false;
    bool highContrastReadable = true;
    bool keyboardCues = true;
    UINT dpi = 96;
    int forcedTextHeight = 0;          // when non-zero, every text extent has this height
    bool refuseThemes = false;         // OpenTheme gives null for every class
    int failColorPart = 0;             // ThemeColor of this part fails
    int failColorState = -1;           //   ... for this state (-1: every state)
    int failBackgroundPart = 0;        // DrawThemeBackground of this part fails
    bool glyphFaceMissing = false;
    int failOwnerDrawAt = -1;          // the n-th (0-based) SetMenuItemInfo that sets MFT_OWNERDRAW fails
    HRESULT attributeResult = S_OK;
    DWORD failAttribute = 0;           // this DWM attribute fails with E_INVALIDARG
    bool darkModeOrdinals = false;

    // ---- what was asked ----
    std::vector<std::wstring> openedClasses;
    std::vector<UINT> openedDpis;
    int openThemes = 0;
    int closedThemes = 0;
    std::vector<AttributeCall> attributes;
    std::vector<std::string> darkModeCalls;
    std::vector<TextCall> texts;
    std::vector<GlyphCall> glyphs;
    int ownerDrawSets = 0;

    // ---- MenuPlatform ----
    Vesk::OsVersionInfo OsVersion() override { return version; }
    bool QueryHighContrast(bool* on) override;
    bool KeyboardCues() override { return keyboardCues; }
    UINT WindowDpi(HWND) override { return dpi; }
    HRESULT SetWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size) override;
    bool HasDarkModeOrdinals() override { return darkModeOrdinals; }
    void SetPreferredAppMode(int mode) override;
    void AllowDarkModeForWindow(HWND window, bool allow) override;
    void FlushMenuThemes() override;
    BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) override;
    HTHEME OpenTheme(HWND window, const wchar_t* classList, UINT dpi) override;
    void CloseTheme(HTHEME theme) override;
    HRESULT ThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color) override;
    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect) override;
    HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length, DWORD format,
                          RECT* rect, const DTTOPTS* options) override;
    HRESULT ThemeTextExtent(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length, DWORD format,
                            RECT* extent) override;
    HFONT CreateGlyphFont(int height) override;
    bool GlyphFontUsable(HDC dc, const wchar_t* glyphs, int count) override;
    void DrawGlyph(HDC dc, wchar_t glyph, const RECT& box, COLORREF color) override;

    // The mode a theme handle of this stand-in was opened for (0: not ours).
    static int ModeOf(HTHEME theme);
};

} // namespace lorva::testing
