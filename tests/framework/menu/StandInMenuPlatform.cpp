/*
 * Plays the part of the system theme with fixed colours, so that painters can be tested down to
 * pixels, calls and failures. OpenTheme hands out one of two made-up handles; the colour and
 * drawing methods turn the handle back into a mode with ModeOf and look the mode up in a colour
 * table. Tests set the public knobs before the painter runs and read the recorded calls
 * afterwards. Text on a 32-bit DIB is blended by hand so that its alpha is right, while menu
 * changes and glyph drawing go on to the MenuPlatform base.
 */
#include "tests/framework/menu/StandInMenuPlatform.h"

#include <vssym32.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>

#include "framework/platform/GdiHolders.h"

namespace lorva::testing {
namespace {

// Theme handles of the stand-in: never dereferenced, only compared.
HTHEME const kLightTheme = reinterpret_cast<HTHEME>(static_cast<ULONG_PTR>(0x5E51));
HTHEME const kDarkTheme = reinterpret_cast<HTHEME>(static_cast<ULONG_PTR>(0x5E52));

// CreateGlyphFont and GlyphFontUsable both rely on this name: the second compares the selected
// face with it, so the two must stay in step.
constexpr wchar_t kStandInGlyphFace[] = L"Marlett";

// The arrays are indexed by theme state, which starts at 1, so entry 0 is a filler. All the
// colours are greys, equal in red, green and blue.
const StandInColors kLight{
    0xF9F9F9,
    {0, 0xF9F9F9, 0xE6E6E6, 0xF9F9F9, 0xEDEDED},
    {0, 0x1A1A1A, 0x000000, 0xA0A0A0, 0x909090},
    0xD0D0D0,
};
const StandInColors kDark{
    0x2C2C2C,
    {0, 0x2C2C2C, 0x3D3D3D, 0x2C2C2C, 0x353535},
    {0, 0xFFFFFF, 0xFFFFFF, 0x7A7A7A, 0x8A8A8A},
    0x505050,
};

// The marks of the classic menu glyph font that stand in for the glyph face's.
wchar_t StandInGlyph(wchar_t glyph)
{
    switch (glyph) {
    case 0xE0E7: return L'a';  // check mark
    case 0xE915: return L'h';  // bullet
    case 0xE76C: return L'4';  // right-pointing triangle
    default: return L'?';
    }
}

// The 32-bit DIB selected into dc, or null. Its rows are taken in the order of the painters' own
// canvases (top-down); the system does not say (it reports the height as positive either way).
BYTE* DibBits(HDC dc, int* width, int* height)
{
    const HGDIOBJ bitmap = ::GetCurrentObject(dc, OBJ_BITMAP);
    DIBSECTION section{};
    // GetObject fills a whole DIBSECTION only for a bitmap made as a DIB section. For an ordinary
    // bitmap it returns the smaller size of a BITMAP, which this comparison turns into null.
    if (!bitmap || ::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return nullptr;
    if (section.dsBm.bmBitsPixel != 32 || !section.dsBm.bmBits) return nullptr;
    *width = section.dsBm.bmWidth;
    *height = section.dsBm.bmHeight;
    // Points into the bitmap's own memory: writing through it changes the bitmap, and it is valid
    // only as long as the bitmap lives.
    return static_cast<BYTE*>(section.dsBm.bmBits);
}

} // namespace

const StandInColors& StandInThemeColors(int mode)
{
    // Whatever is not 2 gives the light colours, 0 included, so callers must reject a foreign
    // theme before they ask.
    return mode == 2 ? kDark : kLight;
}

StandInMenuPlatform::StandInMenuPlatform() = default;

int StandInMenuPlatform::ModeOf(HTHEME theme)
{
    if (theme == kLightTheme) return 1;
    if (theme == kDarkTheme) return 2;
    return 0;
}

bool StandInMenuPlatform::QueryHighContrast(bool* on)
{
    // An unreadable setting reports off even when the highContrast knob is set; the return value
    // tells the two cases apart.
    if (on) *on = highContrastReadable && highContrast;
    return highContrastReadable;
}

HRESULT StandInMenuPlatform::SetWindowAttribute(HWND window, DWORD attribute, const void* value, DWORD size)
{
    int number = 0;
    if (value && size >= sizeof(int)) std::memcpy(&number, value, sizeof(int));
    // Recorded before the failure knobs are looked at, so a refused attempt also shows up. A
    // missing or too short value is recorded as 0.
    attributes.push_back({window, attribute, number});
    if (failAttribute && attribute == failAttribute) return E_INVALIDARG;
    return attributeResult;
}

void StandInMenuPlatform::SetPreferredAppMode(int mode)
{
    // The three dark-mode calls write to one list, so a test can check their order as well as
    // their arguments. Mode 2 is recorded as "135:2".
    darkModeCalls.push_back("135:" + std::to_string(mode));
}

void StandInMenuPlatform::AllowDarkModeForWindow(HWND, bool allow)
{
    darkModeCalls.push_back(std::string("133:") + (allow ? "1" : "0"));
}

void StandInMenuPlatform::FlushMenuThemes()
{
    darkModeCalls.push_back("136");
}

BOOL StandInMenuPlatform::SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    if (info && (info->fMask & MIIM_FTYPE) && (info->fType & MFT_OWNERDRAW)) {
        // Counts just the calls that set the owner-draw type, and counts the failing one too. With
        // failOwnerDrawAt = 1 the first such call goes through, the second fails, and
        // ownerDrawSets ends at 2 if the caller stops there.
        const int index = ownerDrawSets++;
        if (index == failOwnerDrawAt) {
            ::SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    return MenuPlatform::SetMenuItemInfo(menu, item, byPosition, info);
}

HTHEME StandInMenuPlatform::OpenTheme(HWND, const wchar_t* classList, UINT themeDpi)
{
    // Noted before a refusal, so a test sees which classes were tried and in what order. The DPI
    // of an attempt has the same index in openedDpis.
    openedClasses.push_back(classList ? classList : L"");
    openedDpis.push_back(themeDpi);
    if (refuseThemes || !classList) return nullptr;
    HTHEME theme = nullptr;
    if (std::wcscmp(classList, L"ImmersiveStart::Menu") == 0) theme = kLightTheme;
    if (std::wcscmp(classList, L"DarkMode_ImmersiveStart::Menu") == 0) theme = kDarkTheme;
    // Counts successful opens only, and CloseTheme ignores null and foreign handles, so equal
    // counters mean that every handle was given back.
    if (theme) ++openThemes;
    return theme;
}

void StandInMenuPlatform::CloseTheme(HTHEME theme)
{
    if (ModeOf(theme)) ++closedThemes;
}

HRESULT StandInMenuPlatform::ThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    const int mode = ModeOf(theme);
    if (!mode || !color) return E_HANDLE;
    // A negative failColorState makes the part fail in all its states. On every failure path the
    // caller's colour stays unwritten.
    if (part == failColorPart && (failColorState < 0 || failColorState == state)) return E_FAIL;
    const StandInColors& c = StandInThemeColors(mode);
    if (part == 9 && property == TMT_FILLCOLOR) {
        *color = c.fill;
        return S_OK;
    }
    // The range check also keeps the index inside the colour array.
    if (part == 14 && property == TMT_TEXTCOLOR && state >= 1 && state <= 4) {
        *color = c.itemText[state];
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT StandInMenuPlatform::DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT& rect)
{
    const int mode = ModeOf(theme);
    if (!mode) return E_HANDLE;
    if (part == failBackgroundPart) return E_FAIL;
    const StandInColors& c = StandInThemeColors(mode);
    if (part == 14 && state >= 1 && state <= 4) {
        ::SetDCBrushColor(dc, c.itemBack[state]);
        ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
        return S_OK;
    }
    if (part == 15) {
        // One row in the middle of the part: for a rectangle from 12 to 29 the line covers row 20.
        const LONG middle = (rect.top + rect.bottom) / 2;
        const RECT line{rect.left, middle, rect.right, middle + 1};
        ::SetDCBrushColor(dc, c.separator);
        ::FillRect(dc, &line, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT StandInMenuPlatform::DrawThemeText(HTHEME theme, HDC dc, int part, int state, const wchar_t* text, int length,
                                           DWORD format, RECT* rect, const DTTOPTS* options)
{
    const int mode = ModeOf(theme);
    if (!mode || !rect) return E_HANDLE;
    // Clamped where the other methods refuse, so a state out of range still finds a colour: 0 is
    // drawn as 1, and 7 as 4.
    COLORREF color = StandInThemeColors(mode).itemText[std::clamp(state, 1, 4)];
    if (options && (options->dwFlags & DTT_TEXTCOLOR)) color = options->crText;
    const int textLength = length < 0 ? static_cast<int>(std::wcslen(text)) : length;
    // The record holds the colour really used, after the option override, and the rectangle as the
    // caller passed it, since drawing below works on copies.
    texts.push_back({state, std::wstring(text, static_cast<size_t>(textLength)), format,
                     options ? options->dwFlags : 0, color, options ? options->lParam : 0, *rect});

    int width = 0;
    int height = 0;
    BYTE* target = DibBits(dc, &width, &height);
    const HGDIOBJ font = ::GetCurrentObject(dc, OBJ_FONT);
    if (!target) {
        // Not a composed drawing: plain text in the colour.
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = ::SetTextColor(dc, color);
        RECT r = *rect;
        ::DrawTextW(dc, text, textLength, &r, format);
        ::SetTextColor(dc, oldColor);
        ::SetBkMode(dc, oldMode);
        return S_OK;
    }
    // Composed as the theme does it: white ink on black gives the coverage, which becomes the
    // alpha of the colour (premultiplied) laid over what the bitmap holds.
    DibCanvas mask(dc, width, height);
    if (!mask) return E_OUTOFMEMORY;
    // Without antialiasing the coverage is exact: each pixel is ink or not.
    LOGFONTW crisp{};
    if (!font || !::GetObjectW(font, sizeof(crisp), &crisp)) return E_FAIL;
    crisp.lfQuality = NONANTIALIASED_QUALITY;
    FontHolder crispFont(::CreateFontIndirectW(&crisp));
    // The mask has a DC of its own, so the font must be selected there again. Being declared after
    // crispFont, this object is destroyed first; a font must not be deleted while it is selected.
    SelectedObject maskFont(mask.Dc(), crispFont.Get());
    ::SetBkMode(mask.Dc(), TRANSPARENT);
    ::SetTextColor(mask.Dc(), RGB(255, 255, 255));
    RECT r = *rect;
    if (options && (options->dwFlags & DTT_CALLBACK) && options->pfnDrawTextCallback) {
        // The callback draws into the mask and not into the target, so what it paints counts as
        // coverage and the colour is applied below.
        options->pfnDrawTextCallback(mask.Dc(), const_cast<wchar_t*>(text), textLength, &r, format, options->lParam);
    } else {
        ::DrawTextW(mask.Dc(), text, textLength, &r, format);
    }
    ::GdiFlush();
    // The bits may be read only after the flush above, because GDI can hold back drawing calls in
    // a batch.
    const BYTE* coverage = mask.Bits();
    // A 32-bit DIB stores blue first, hence the reversed order.
    const BYTE ink[3] = {GetBValue(color), GetGValue(color), GetRValue(color)};
    for (int i = 0; i < width * height; ++i) {
        const int a = std::max({coverage[4 * i], coverage[4 * i + 1], coverage[4 * i + 2]});
        if (!a) continue;
        BYTE* pixel = target + 4 * i;
        // Full coverage (255) replaces the pixel with the ink and makes it opaque. A coverage of
        // 128 with ink 255 over an empty pixel gives 128 in both colour and alpha, which is the
        // premultiplied form.
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>((ink[c] * a + pixel[c] * (255 - a)) / 255);
        pixel[3] = static_cast<BYTE>(a + pixel[3] * (255 - a) / 255);
    }
    return S_OK;
}

HRESULT StandInMenuPlatform::ThemeTextExtent(HTHEME theme, HDC dc, int, int, const wchar_t* text, int length,
                                             DWORD format, RECT* extent)
{
    if (!ModeOf(theme) || !extent) return E_HANDLE;
    RECT r{0, 0, 0, 0};
    ::DrawTextW(dc, text, length, &r, format | DT_CALCRECT);
    // Replaces the height alone; the width stays as measured with the font selected in the DC.
    if (forcedTextHeight) r.bottom = r.top + forcedTextHeight;
    *extent = r;
    return S_OK;
}

HFONT StandInMenuPlatform::CreateGlyphFont(int height)
{
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    // Marlett is a symbol font; with another character set the font mapper could choose a
    // different face.
    font.lfCharSet = SYMBOL_CHARSET;
    std::wcscpy(font.lfFaceName, kStandInGlyphFace);
    return ::CreateFontIndirectW(&font);
}

bool StandInMenuPlatform::GlyphFontUsable(HDC dc, const wchar_t*, int)
{
    wchar_t face[LF_FACESIZE] = {};
    // Asks for the face the DC really uses, because GDI silently substitutes a font it cannot
    // find. The glyph list is not looked at.
    return !glyphFaceMissing && ::GetTextFaceW(dc, LF_FACESIZE, face) && std::wcscmp(face, kStandInGlyphFace) == 0;
}

void StandInMenuPlatform::DrawGlyph(HDC dc, wchar_t glyph, const RECT& box, COLORREF color)
{
    // Records the glyph the painter asked for, not its replacement: 0xE0E7 is logged although the
    // letter a is what gets drawn.
    glyphs.push_back({glyph, box, color});
    MenuPlatform::DrawGlyph(dc, StandInGlyph(glyph), box, color);
}

} // namespace lorva::testing
