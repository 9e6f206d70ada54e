/*
 * Implements the default platform layer on Win32, uxtheme and DWM calls, and holds the pointer
 * that selects the implementation in use. Functions that a system may lack come from DynamicApi
 * and are tested for null before each call, with a fallback, an error code or no action in their
 * place. CurrentMenuPlatform returns the replacement installed by the innermost
 * ScopedMenuPlatform, or else the shared system object.
 */
#include "framework/menu/MenuPlatform.h"

#include <cwchar>

#include "framework/platform/DynamicApi.h"
#include "framework/platform/GdiHolders.h"

namespace lorva {
namespace {

MenuPlatform& SystemPlatform()
{
    static MenuPlatform system;
    return system;
}

// Null stands for the system implementation. The pointer has no synchronisation, which is why use
// is limited to the UI thread.
MenuPlatform* g_current = nullptr;

} // namespace

Vesk::OsVersionInfo MenuPlatform::OsVersion()
{
    return Vesk::GetOsVersionInfo();
}

bool MenuPlatform::QueryHighContrast(bool* on)
{
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    const bool read = ::SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) != FALSE;
    // A failed read reports high contrast as off; the return value lets the caller tell that from
    // a real answer.
    if (on) *on = read && (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    return read;
}

bool MenuPlatform::KeyboardCues()
{
    BOOL cues = FALSE;
    return ::SystemParametersInfoW(SPI_GETKEYBOARDCUES, 0, &cues, 0) && cues;
}

UINT MenuPlatform::WindowDpi(HWND window)
{
    if (const auto getDpiForWindow = DynamicApi::GetDpiForWindow()) {
        // GetDpiForWindow gives 0 for an invalid window, and the DC is then asked instead.
        if (const UINT dpi = getDpiForWindow(window)) return dpi;
    }
    WindowDc dc(window);
    if (dc) {
        const int pixels = ::GetDeviceCaps(dc.Get(), LOGPIXELSX);
        if (pixels > 0) return static_cast<UINT>(pixels);
    }
    return 96;
}

HRESULT MenuPlatform::SetWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size)
{
    const auto set = DynamicApi::DwmSetWindowAttribute();
    return set ? set(window, attribute, value, size) : E_NOTIMPL;
}

bool MenuPlatform::HasDarkModeOrdinals()
{
    // All three are required together, so a caller does not switch on dark mode with part of the
    // set.
    return DynamicApi::AllowDarkModeForWindow() && DynamicApi::SetPreferredAppMode() && DynamicApi::FlushMenuThemes();
}

void MenuPlatform::SetPreferredAppMode(int mode)
{
    if (const auto set = DynamicApi::SetPreferredAppMode()) set(mode);
}

void MenuPlatform::AllowDarkModeForWindow(HWND window, bool allow)
{
    if (const auto allowFn = DynamicApi::AllowDarkModeForWindow()) allowFn(window, allow ? TRUE : FALSE);
}

void MenuPlatform::FlushMenuThemes()
{
    if (const auto flush = DynamicApi::FlushMenuThemes()) flush();
}

BOOL MenuPlatform::SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    return ::SetMenuItemInfoW(menu, item, byPosition, info);
}

HTHEME MenuPlatform::OpenTheme(HWND window, const wchar_t* classList, UINT dpi)
{
    // OpenThemeData is the substitute for a missing export only; a null theme from the DPI-aware
    // call is returned as it is.
    if (const auto openForDpi = DynamicApi::OpenThemeDataForDpi()) {
        return static_cast<HTHEME>(openForDpi(window, classList, dpi));
    }
    return ::OpenThemeData(window, classList);
}

void MenuPlatform::CloseTheme(HTHEME theme)
{
    if (theme) ::CloseThemeData(theme);
}

HRESULT MenuPlatform::ThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    return ::GetThemeColor(theme, part, state, property, color);
}

HRESULT MenuPlatform::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect)
{
    return ::DrawThemeBackground(theme, dc, part, state, &rect, nullptr);
}

HRESULT MenuPlatform::DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                    DWORD format, RECT* rect, const DTTOPTS* options)
{
    return ::DrawThemeTextEx(theme, dc, part, state, text, length, format, rect, options);
}

HRESULT MenuPlatform::ThemeTextExtent(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                      DWORD format, RECT* extent)
{
    return ::GetThemeTextExtent(theme, dc, part, state, text, length, format, nullptr, extent);
}

HFONT MenuPlatform::CreateGlyphFont(int height)
{
    // The caller owns the font and has to delete it. Zeroed fields leave width, slant and the rest
    // at GDI's defaults.
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    std::wcscpy(font.lfFaceName, kMenuGlyphFace);
    return ::CreateFontIndirectW(&font);
}

bool MenuPlatform::GlyphFontUsable(HDC dc, const wchar_t* glyphs, int count)
{
    wchar_t face[LF_FACESIZE] = {};
    // GDI silently substitutes another face when the requested one is not installed, so the name
    // of the font really selected is read back.
    if (!::GetTextFaceW(dc, LF_FACESIZE, face) || !IsGlyphFaceName(face)) return false;
    // The index buffer has 8 entries; a larger count is refused, not truncated.
    if (count <= 0 || count > 8) return false;
    WORD indices[8] = {};
    // A failure returns GDI_ERROR, which differs from any count accepted above.
    if (::GetGlyphIndicesW(dc, glyphs, count, indices, GGI_MARK_NONEXISTING_GLYPHS) != static_cast<DWORD>(count)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // With GGI_MARK_NONEXISTING_GLYPHS, 0xFFFF marks a character the font has no glyph for;
        // one such character rejects the font.
        if (indices[i] == 0xFFFF) return false;
    }
    return true;
}

void MenuPlatform::DrawGlyph(HDC dc, wchar_t glyph, const RECT& box, COLORREF color)
{
    // Background mode and text colour are put back afterwards, as the DC belongs to the caller.
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(dc, color);
    // DrawTextW takes a writable rectangle, so it gets a copy of box.
    RECT rect = box;
    ::DrawTextW(dc, &glyph, 1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    ::SetTextColor(dc, oldColor);
    ::SetBkMode(dc, oldMode);
}

MenuPlatform& CurrentMenuPlatform()
{
    return g_current ? *g_current : SystemPlatform();
}

// Each scope remembers the one before it, so scopes must end in reverse order of creation. The
// platform is kept by address and has to outlive the scope.
ScopedMenuPlatform::ScopedMenuPlatform(MenuPlatform& platform) : previous_(g_current)
{
    g_current = &platform;
}

ScopedMenuPlatform::~ScopedMenuPlatform()
{
    g_current = previous_;
}

bool IsGlyphFaceName(const wchar_t* face)
{
    return face && std::wcscmp(face, kMenuGlyphFace) == 0;
}

} // namespace lorva
