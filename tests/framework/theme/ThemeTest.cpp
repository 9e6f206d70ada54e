// The dark or light decision, the accent palette from the registry values, the UI palette and the
// colour helpers.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/theme/AccentPalette.h"
#include "framework/theme/ColorMath.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {
namespace {

// A private registry tree under HKCU standing in for HKEY_CURRENT_USER's Windows keys.
class FakeUserHive {
public:
    // The process id in the key name keeps test processes running side by side apart. Deleting the
    // tree first clears what an earlier run with the same id may have left, so each hive starts
    // empty.
    FakeUserHive()
    {
        path_ = L"Software\\LorvaThemeTest-" + std::to_wstring(GetCurrentProcessId());
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root_, nullptr);
    }
    // The handle is closed first because a registry key that is still open is only marked for
    // deletion until its last handle goes.
    ~FakeUserHive()
    {
        RegCloseKey(root_);
        RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
    }
    HKEY Root() const { return root_; }

    // RegSetKeyValueW creates the subkey when it is missing, so tests can write a value without
    // preparing the path.
    void SetDword(const wchar_t* key, const wchar_t* name, DWORD value)
    {
        RegSetKeyValueW(root_, key, name, REG_DWORD, &value, sizeof(value));
    }
    void SetBinary(const wchar_t* key, const wchar_t* name, const std::vector<BYTE>& bytes)
    {
        RegSetKeyValueW(root_, key, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    }

private:
    std::wstring path_;
    HKEY root_ = nullptr;
};

// These paths are relative to the root handed to the readers, so they work under the scratch key
// just as they would under HKEY_CURRENT_USER.
constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
constexpr wchar_t kAccent[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Accent";
constexpr wchar_t kDwm[] = L"Software\\Microsoft\\Windows\\DWM";

TEST(ThemeDecision, ByColorThemeSetting)
{
    // Setting 0 follows the Windows preference, while 1 forces light and 2 forces dark for either
    // value of it.
    for (bool appsLight : {false, true}) {
        EXPECT_EQ(DecideDarkTheme(0, 0, appsLight), !appsLight);
        EXPECT_FALSE(DecideDarkTheme(1, 0, appsLight));
        EXPECT_TRUE(DecideDarkTheme(2, 0, appsLight));
    }
    // Custom colour: dark below luma 140.
    EXPECT_TRUE(DecideDarkTheme(3, RGB(128, 128, 128), true));
    // A grey's luma equals its channel value, so 139 and 140 sit on the two sides of the limit.
    // The Windows preference passed in these custom-colour cases contradicts the expected result,
    // which shows that it is ignored.
    EXPECT_TRUE(DecideDarkTheme(3, RGB(139, 139, 139), true));
    EXPECT_FALSE(DecideDarkTheme(3, RGB(140, 140, 140), false));
    EXPECT_FALSE(DecideDarkTheme(3, RGB(144, 144, 144), false));
    // Pure blue is dark, pure green light: the weights are the luma's.
    EXPECT_TRUE(DecideDarkTheme(3, RGB(0, 0, 255), true));
    EXPECT_FALSE(DecideDarkTheme(3, RGB(0, 255, 0), false));
}

TEST(ThemeDecision, FollowingWindowsReadsAppsUseLightTheme)
{
    FakeUserHive hive;
    EXPECT_TRUE(ReadAppsUseLightTheme(hive.Root()));  // missing counts as light
    EXPECT_FALSE(DecideDarkTheme(0, 0, ReadAppsUseLightTheme(hive.Root())));
    hive.SetDword(kPersonalize, L"AppsUseLightTheme", 0);
    EXPECT_FALSE(ReadAppsUseLightTheme(hive.Root()));
    EXPECT_TRUE(DecideDarkTheme(0, 0, ReadAppsUseLightTheme(hive.Root())));
    hive.SetDword(kPersonalize, L"AppsUseLightTheme", 1);
    EXPECT_TRUE(ReadAppsUseLightTheme(hive.Root()));
}

TEST(ThemeDecision, DarkUiFlagStartsDark)
{
    // The flag is shared by the whole process, so this first check holds only while no earlier
    // code in the same run has called SetDarkUi(false). The test ends with the flag dark again, as
    // it found it.
    EXPECT_TRUE(IsDarkUi());
    SetDarkUi(false);
    EXPECT_FALSE(IsDarkUi());
    SetDarkUi(true);
    EXPECT_TRUE(IsDarkUi());
}

TEST(ColorMath, LerpAdjustLumaAndTextOnFill)
{
    // Halfway between 0 and 255 is 127.5, which has to round up to 128 (0x80) instead of being cut
    // to 127.
    EXPECT_EQ(LerpColor(0x000000, 0xFFFFFF, 0.5f), 0x808080u);
    EXPECT_EQ(LerpColor(0x102030, 0x102030, 0.7f), 0x102030u);
    EXPECT_EQ(LerpColor(0x0000FF, 0x000000, 1.0f), 0x000000u);
    // An amount above 1 is limited to 1, so the result stops at the target colour.
    EXPECT_EQ(LerpColor(0x000000, 0xFFFFFF, 2.0f), 0xFFFFFFu);
    // Each channel saturates on its own: 250 + 18 would be 268 and stops at 255, and below 10 - 30
    // stops at 0 without borrowing from its neighbours.
    EXPECT_EQ(AdjustColor(RGB(250, 10, 100), 18), RGB(255, 28, 118));
    EXPECT_EQ(AdjustColor(RGB(20, 10, 100), -30), RGB(0, 0, 70));
    EXPECT_DOUBLE_EQ(ColorLuma(RGB(100, 100, 100)), 100.0);
    // The text colour switches between 144 and 145, not at the 140 of the theme decision. A grey
    // of 142 therefore counts as a light theme colour but still gets white text.
    EXPECT_EQ(TextColorOn(RGB(145, 145, 145)), 0x101010u);
    EXPECT_EQ(TextColorOn(RGB(144, 144, 144)), 0xFFFFFFu);
}

TEST(AccentPalette, FromPaletteBytes)
{
    std::vector<uint8_t> bytes(32);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    // 28 bytes, seven entries of four, are just enough. Entry 1 comes from bytes 4, 5 and 6, here
    // 28, 35 and 42, and the fourth byte of an entry is skipped. The accent colour is also
    // supplied, but the complete palette wins.
    AccentPalette palette = AccentPaletteFromValues(bytes.data(), 28, true, 0x123456);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(palette[i], RGB(bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2])) << i;
    }
}

TEST(AccentPalette, ShortPaletteFallsBackToAccentColor)
{
    // 24 bytes hold six entries, one short of the seven needed, so the bytes are dropped
    // altogether and the shades are computed from the accent colour.
    std::vector<uint8_t> bytes(24, 0x11);
    const DWORD accent = 0xAA0078D4;  // the high byte is not part of the colour
    const COLORREF a = 0x0078D4;
    AccentPalette palette = AccentPaletteFromValues(bytes.data(), bytes.size(), true, accent);
    // Entry 3 is the accent itself. Lower indices blend towards white and higher ones towards
    // black, so the palette runs from lightest at 0 to darkest at 6.
    EXPECT_EQ(palette[3], a);
    EXPECT_EQ(palette[2], LerpColor(a, 0xFFFFFF, 0.22f));
    EXPECT_EQ(palette[1], LerpColor(a, 0xFFFFFF, 0.42f));
    EXPECT_EQ(palette[0], LerpColor(a, 0xFFFFFF, 0.65f));
    EXPECT_EQ(palette[4], LerpColor(a, 0x000000, 0.14f));
    EXPECT_EQ(palette[5], LerpColor(a, 0x000000, 0.30f));
    EXPECT_EQ(palette[6], LerpColor(a, 0x000000, 0.48f));
    // Nothing usable: the built-in default.
    EXPECT_EQ(AccentPaletteFromValues(bytes.data(), bytes.size(), true, 0), DefaultAccentPalette());
    // With the flag false the colour value is ignored, even though it is not zero.
    EXPECT_EQ(AccentPaletteFromValues(nullptr, 0, false, 0x123456), DefaultAccentPalette());
    // A COLORREF keeps red in its lowest byte, so 0xD47800 is red 0x00, green 0x78 and blue 0xD4.
    EXPECT_EQ(DefaultAccentPalette()[3], 0xD47800u);
}

TEST(AccentPalette, ReadFromTheRegistryValues)
{
    FakeUserHive hive;
    EXPECT_EQ(ReadAccentPaletteFrom(hive.Root()), DefaultAccentPalette());

    // The stored palette is too short, so the result must come from AccentColor, with its 0xFF
    // high byte removed.
    hive.SetDword(kDwm, L"AccentColor", 0xFF0078D4);
    hive.SetBinary(kAccent, L"AccentPalette", std::vector<BYTE>(24, 0x40));
    AccentPalette fromColor = ReadAccentPaletteFrom(hive.Root());
    EXPECT_EQ(fromColor, AccentPaletteFromValues(nullptr, 0, true, 0x0078D4));

    std::vector<BYTE> bytes(32);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(200 - i);
    }
    // This replaces the short value while AccentColor stays in place, so the test also proves the
    // precedence. Entry 6 starts at byte 24, which holds 200 - 24 = 176.
    hive.SetBinary(kAccent, L"AccentPalette", bytes);
    AccentPalette fromBytes = ReadAccentPaletteFrom(hive.Root());
    EXPECT_EQ(fromBytes[0], RGB(200, 199, 198));
    EXPECT_EQ(fromBytes[6], RGB(176, 175, 174));
}

TEST(UiPalette, SlotsOfBothSchemes)
{
    const AccentPalette accent = DefaultAccentPalette();
    UiPalette dark = BuildUiPalette(true, accent);
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(dark.windowBack, 0x202020u);
    // The dark scheme takes its accent from the lighter half of the palette: hovering moves a
    // quarter of the way to the still lighter entry 0, pressing 0.45 of the way to the darker
    // entry 2.
    EXPECT_EQ(dark.accent, accent[1]);
    EXPECT_EQ(dark.accentHover, LerpColor(accent[1], accent[0], 0.25f));
    EXPECT_EQ(dark.accentPressed, LerpColor(accent[1], accent[2], 0.45f));
    EXPECT_EQ(dark.onAccent, TextColorOn(accent[1]));
    EXPECT_EQ(dark.toggleOnKnob, dark.onAccent);
    EXPECT_EQ(dark.text, 0xF3F3F3u);
    EXPECT_EQ(dark.toggleOffKnob, 0xCFCFCFu);

    UiPalette light = BuildUiPalette(false, accent);
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(light.windowBack, 0xF3F3F3u);
    // The light scheme uses whole entries from the darker side without blending: one step lighter
    // for hover, one step darker for pressed.
    EXPECT_EQ(light.accent, accent[4]);
    EXPECT_EQ(light.accentHover, accent[3]);
    EXPECT_EQ(light.accentPressed, accent[5]);
    EXPECT_EQ(light.focusOuter, 0x1A1A1Au);
    EXPECT_EQ(light.divider, 0xE5E5E5u);

    // Text on the accent follows the accent's luma.
    AccentPalette pale = accent;
    // Only the entry each scheme uses as its accent is changed, so one palette covers both
    // outcomes: luma 200 needs dark text, luma 40 needs white.
    pale[1] = RGB(200, 200, 200);
    pale[4] = RGB(40, 40, 40);
    EXPECT_EQ(BuildUiPalette(true, pale).onAccent, 0x101010u);
    EXPECT_EQ(BuildUiPalette(false, pale).onAccent, 0xFFFFFFu);
}

TEST(ThemeBackground, ColorsByMode)
{
    struct Case {
        int mode;
        bool dark;
        COLORREF window;
        COLORREF secondary;
        bool explicitChoice;
    };
    // For modes 1 and 2 the dark flag contradicts the mode, which proves that an explicit choice
    // overrides it. Mode 3 uses the custom colour for both surfaces. The unknown mode 7 gives the
    // same result as 0, which follows the flag.
    const Case kCases[] = {
        {1, true, 0xFFFFFF, 0xF7F7F7, true},   {2, false, 0x202020, 0x2D2D2D, true},
        {3, false, 0x336699, 0x336699, true},  {0, true, 0x202020, 0x2D2D2D, false},
        {0, false, 0xFFFFFF, 0xF7F7F7, false}, {7, true, 0x202020, 0x2D2D2D, false},
    };
    for (const Case& c : kCases) {
        ThemeBackgroundColors colors = GetThemeBackgroundColors(c.mode, 0x336699, c.dark);
        EXPECT_EQ(colors.window, c.window) << c.mode;
        EXPECT_EQ(colors.secondary, c.secondary) << c.mode;
        EXPECT_EQ(colors.explicitChoice, c.explicitChoice) << c.mode;
    }
}

TEST(ThemeBackground, SvgBackground)
{
    for (int theme = 0; theme <= 3; ++theme) {
        // With the background switched off the result is 0, zero alpha included, whatever the
        // theme.
        EXPECT_EQ(SvgBackgroundColor(false, theme, RGB(1, 2, 3), true), 0u);
    }
    // The channel order changes here: the COLORREF 0x332211 becomes 0xFF112233, with red above
    // blue and an opaque alpha byte on top.
    EXPECT_EQ(SvgBackgroundColor(true, 3, RGB(0x11, 0x22, 0x33), true), 0xFF112233u);
    EXPECT_EQ(SvgBackgroundColor(true, 0, 0, true), 0xFF282828u);
    EXPECT_EQ(SvgBackgroundColor(true, 1, 0, false), 0xFFFFFFFFu);
}

struct DwmCall {
    DWORD attribute;
    DWORD value;
};
// The setter is a plain function pointer and can carry no state, so its log and its failure switch
// are globals. Each scenario must clear the log and set the switch before calling.
std::vector<DwmCall> g_dwmCalls;
DWORD g_failingAttribute = 0;

HRESULT WINAPI FakeDwmSetter(HWND, DWORD attribute, LPCVOID data, DWORD size)
{
    // The value stays 0 when the size is not that of a DWORD, so data of another size is never
    // read as one.
    DWORD value = 0;
    if (size == sizeof(DWORD)) {
        value = *static_cast<const DWORD*>(data);
    }
    g_dwmCalls.push_back({attribute, value});
    return attribute == g_failingAttribute ? E_INVALIDARG : S_OK;
}

TEST(DwmTitleBar, DarkModeAndCaptionColour)
{
    g_dwmCalls.clear();
    g_failingAttribute = 0;
    EXPECT_TRUE(SetDwmDarkAttributes(nullptr, true, true, 0x123456, &FakeDwmSetter));
    // An ASSERT, not an EXPECT, because the indexing below would run past the end of a shorter
    // log.
    ASSERT_EQ(g_dwmCalls.size(), 2u);
    EXPECT_EQ(g_dwmCalls[0].attribute, 20u);
    EXPECT_EQ(g_dwmCalls[0].value, 1u);
    EXPECT_EQ(g_dwmCalls[1].attribute, 35u);
    EXPECT_EQ(g_dwmCalls[1].value, 0x123456u);

    // Older Windows 10: attribute 20 fails, 19 is tried; no caption colour asked for.
    g_dwmCalls.clear();
    g_failingAttribute = 20;
    // Three calls are expected: 20 fails, 19 repeats the same dark value, then 35 is written even
    // though no caption colour was asked for, with 0xFFFFFFFF instead of the passed colour.
    EXPECT_FALSE(SetDwmDarkAttributes(nullptr, false, false, 0x123456, &FakeDwmSetter));
    ASSERT_EQ(g_dwmCalls.size(), 3u);
    EXPECT_EQ(g_dwmCalls[1].attribute, 19u);
    EXPECT_EQ(g_dwmCalls[1].value, 0u);
    EXPECT_EQ(g_dwmCalls[2].attribute, 35u);
    EXPECT_EQ(g_dwmCalls[2].value, 0xFFFFFFFFu);

    // A failing caption colour is not reported as set.
    g_dwmCalls.clear();
    g_failingAttribute = 35;
    // The dark attribute succeeds here, so the result depends on the caption colour call alone. A
    // null setter also gives false.
    EXPECT_FALSE(SetDwmDarkAttributes(nullptr, true, true, 0x123456, &FakeDwmSetter));
    EXPECT_FALSE(SetDwmDarkAttributes(nullptr, true, true, 0x123456, nullptr));
}

}  // namespace
}  // namespace lorva
