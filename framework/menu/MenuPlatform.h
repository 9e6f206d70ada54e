// The platform calls of the menu painters (the dark menu bar and the popup-menu renderer) that this
// program cannot take for granted: visual-style themes, the glyph font, the dark-mode exports of
// uxtheme and DWM, the system's version, DPI and accessibility settings. Everything above this
// layer (converting menus, measuring, painting, restoring, the version and adjacency rules) is the
// program's own code and runs unchanged against another implementation, such as a stand-in theme in
// the tests.
//
// The system's implementation serves the program; a test replaces it for its own thread's use with
// ScopedMenuPlatform. UI thread only.
#pragma once

#include <windows.h>
#include <uxtheme.h>

#include "framework/vesk/OsVersion.h"

namespace lorva {

class MenuPlatform {
public:
    virtual ~MenuPlatform() = default;

    // ---- system facts ----
    virtual Vesk::OsVersionInfo OsVersion();
    // SPI_GETHIGHCONTRAST: false when the setting cannot be read; *on receives HCF_HIGHCONTRASTON.
    virtual bool QueryHighContrast(bool* on);
    // SPI_GETKEYBOARDCUES (false when it cannot be read).
    virtual bool KeyboardCues();
    // GetDpiForWindow of the window, else LOGPIXELSX of its DC, else 96.
    virtual UINT WindowDpi(HWND window);

    // ---- DWM and the dark-mode exports ----
    // DwmSetWindowAttribute; E_NOTIMPL when dwmapi lacks it.
    virtual HRESULT SetWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size);
    // uxtheme exports the ordinals 133, 135 and 136.
    virtual bool HasDarkModeOrdinals();
    virtual void SetPreferredAppMode(int mode);              // ordinal 135
    virtual void AllowDarkModeForWindow(HWND window, bool allow);  // ordinal 133
    virtual void FlushMenuThemes();                          // ordinal 136

    // ---- menus ----
    // SetMenuItemInfoW: the one call that turns items into owner-drawn items and back.
    virtual BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info);

    // ---- visual-style themes ----
    // OpenThemeDataForDpi when the system has it, else OpenThemeData.
    virtual HTHEME OpenTheme(HWND window, const wchar_t* classList, UINT dpi);
    virtual void CloseTheme(HTHEME theme);
    virtual HRESULT ThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color);
    virtual HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect);
    virtual HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                  DWORD format, RECT* rect, const DTTOPTS* options);
    virtual HRESULT ThemeTextExtent(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                    DWORD format, RECT* extent);

    // ---- the glyph font ----
    // The glyph font at the given lfHeight (negative: character height).
    virtual HFONT CreateGlyphFont(int height);
    // The font selected into dc really is the glyph face and has every one of the given glyphs.
    virtual bool GlyphFontUsable(HDC dc, const wchar_t* glyphs, int count);
    // Draws one glyph of the font selected into dc centred in box, in color, background untouched.
    virtual void DrawGlyph(HDC dc, wchar_t glyph, const RECT& box, COLORREF color);
};

// The face of the popup menus' glyphs (check mark, radio bullet, submenu chevron).
inline constexpr wchar_t kMenuGlyphFace[] = L"Segoe MDL2 Assets";

// The implementation in use on this process (the system's unless a test replaced it).
MenuPlatform& CurrentMenuPlatform();

// Replaces the implementation for its lifetime (tests only); nests.
class ScopedMenuPlatform {
public:
    explicit ScopedMenuPlatform(MenuPlatform& platform);
    ~ScopedMenuPlatform();
    ScopedMenuPlatform(const ScopedMenuPlatform&) = delete;
    ScopedMenuPlatform& operator=(const ScopedMenuPlatform&) = delete;

private:
    MenuPlatform* previous_;
};

// Whether a face name read back from a DC names the glyph face (exact, as GDI reports it).
bool IsGlyphFaceName(const wchar_t* face);

} // namespace lorva
