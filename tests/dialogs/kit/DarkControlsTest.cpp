/*
 * Checks which dark theme name is chosen for a window class: the comparison ignores case,
 * ComboBoxEx32 shows that a matching prefix is not enough, and empty or null names are accepted.
 */
#include "dialogs/kit/DarkControls.h"

#include <gtest/gtest.h>

#include <string>

using namespace lorva;

TEST(DarkControls, SystemControlClassesGetTheirDarkTheme)
{
    struct Case {
        const wchar_t* className;
        const wchar_t* theme;
    };
    const Case cases[] = {
        {L"Button", L"DarkMode_Explorer"}, {L"EDIT", L"DarkMode_Explorer"}, {L"listbox", L"DarkMode_Explorer"},
        {L"msctls_trackbar32", L"DarkMode_Explorer"}, {L"ComboBox", L"DarkMode_CFD"}, {L"Static", nullptr},
        {L"LorvaModernButton", nullptr}, {L"ComboBoxEx32", nullptr}, {L"", nullptr}, {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const wchar_t* theme = DarkControlThemeFor(c.className);
        // A null expectation means that the class gets no theme.
        if (c.theme)
            EXPECT_STREQ(theme, c.theme);
        else
            EXPECT_EQ(theme, nullptr);
    }
}
