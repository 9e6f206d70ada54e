/*
 * Turns the theme settings into a dark or light decision and into the colours and title-bar
 * attributes that follow from it. IsDarkThemeActive gathers the inputs and DecideDarkTheme judges
 * them. The result is not stored here: the shared flag behind IsDarkUi changes only when a caller
 * passes it to SetDarkUi. The flag has no lock.
 */
#include "framework/theme/ThemeDecision.h"

#include "framework/theme/ColorMath.h"

namespace lorva {
namespace {

constexpr wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr DWORD kAttributeImmersiveDarkMode = 20;
constexpr DWORD kAttributeImmersiveDarkModeOld = 19;
constexpr DWORD kAttributeCaptionColor = 35;
constexpr DWORD kCaptionColorDefault = 0xFFFFFFFF;

bool g_darkUi = true;

}  // namespace

bool DecideDarkTheme(int colorTheme, COLORREF customColor, bool appsUseLightTheme)
{
    switch (colorTheme) {
    case 0:
        return !appsUseLightTheme;
    case 1:
        return false;
    case 2:
        return true;
    case 3:
        // Mid grey 0x808080 has luma 128 and counts as dark; 0x8C8C8C is about the limit.
        return ColorLuma(customColor) < 140.0;
    default:
        return false;
    }
}

bool ReadAppsUseLightTheme(HKEY root)
{
    DWORD value = 1;
    DWORD size = sizeof(value);
    if (RegGetValueW(root, kPersonalizeKey, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
        return true;
    }
    return value != 0;
}

bool IsDarkThemeActive(int colorTheme, COLORREF customColor)
{
    // Only "follow Windows" needs the registry.
    bool appsUseLight = colorTheme == 0 ? ReadAppsUseLightTheme(HKEY_CURRENT_USER) : true;
    // The placeholder true for other modes has no effect, since DecideDarkTheme looks at it only
    // in mode 0.
    return DecideDarkTheme(colorTheme, customColor, appsUseLight);
}

bool IsDarkUi()
{
    return g_darkUi;
}

void SetDarkUi(bool dark)
{
    g_darkUi = dark;
}

ThemeBackgroundColors GetThemeBackgroundColors(int mode, COLORREF customColor, bool dark)
{
    switch (mode) {
    case 1:
        return {0xFFFFFF, 0xF7F7F7, true};
    case 2:
        return {0x202020, 0x2D2D2D, true};
    case 3:
        return {customColor, customColor, true};
    default:
        // Following Windows gives the same colours as modes 1 and 2, so explicitChoice is what
        // tells the cases apart.
        return dark ? ThemeBackgroundColors{0x202020, 0x2D2D2D, false}
                    : ThemeBackgroundColors{0xFFFFFF, 0xF7F7F7, false};
    }
}

uint32_t SvgBackgroundColor(bool svgAutoBg, int colorTheme, COLORREF customColor, bool darkThemeActive)
{
    if (!svgAutoBg) {
        return 0;
    }
    if (colorTheme == 3) {
        // COLORREF holds red in the low byte and ARGB holds it in bits 16 to 23, so red and blue
        // trade places: 0x0000FF becomes 0xFFFF0000.
        return 0xFF000000u | (static_cast<uint32_t>(GetRValue(customColor)) << 16) |
               (static_cast<uint32_t>(GetGValue(customColor)) << 8) | GetBValue(customColor);
    }
    return darkThemeActive ? 0xFF282828u : 0xFFFFFFFFu;
}

bool SetDwmDarkAttributes(HWND window, bool dark, bool useCaption, COLORREF caption, DwmAttributeSetter setter)
{
    if (setter == nullptr) {
        return false;
    }
    BOOL darkValue = dark ? TRUE : FALSE;
    if (FAILED(setter(window, kAttributeImmersiveDarkMode, &darkValue, sizeof(darkValue)))) {
        // Reached when the system rejects attribute 20; the outcome of this second try is ignored.
        setter(window, kAttributeImmersiveDarkModeOld, &darkValue, sizeof(darkValue));
    }
    // The default is written even without a caption colour, which clears one set by an earlier
    // call.
    DWORD captionValue = useCaption ? caption : kCaptionColorDefault;
    HRESULT captionResult = setter(window, kAttributeCaptionColor, &captionValue, sizeof(captionValue));
    return useCaption && SUCCEEDED(captionResult);
}

}  // namespace lorva
