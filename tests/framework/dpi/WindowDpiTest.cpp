/*
 * Checks the order in which a DPI is picked from window, monitor and screen, and that real windows
 * and a null window give plausible values.
 */
#include "framework/dpi/WindowDpi.h"

#include <gtest/gtest.h>

namespace {

// Zero means that a source is unknown. With 0, 120 and 96 the monitor's 120 wins, although the
// screen has a value too.
TEST(WindowDpi, FirstNonZeroSourceElse96)
{
    struct Case {
        UINT window, monitor, screen, dpi;
    } const cases[] = {
        {144, 120, 96, 144}, {0, 120, 96, 120}, {0, 0, 192, 192}, {0, 0, 0, 96}, {120, 0, 0, 120},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::ChooseWindowDpi(c.window, c.monitor, c.screen), c.dpi)
            << c.window << " " << c.monitor << " " << c.screen;
    }
}

TEST(WindowDpi, RealWindowAndScreenGivePlausibleValues)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"dpi", WS_POPUP, 10, 10, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    const UINT dpi = lorva::GetWindowDpi(window);
    EXPECT_GE(dpi, 72u);
    EXPECT_LE(dpi, 480u);
    // Both namespaces must agree on the same window.
    EXPECT_EQ(Vesk::GetWindowDpi(window), dpi);
    DestroyWindow(window);

    EXPECT_GE(lorva::GetWindowDpi(nullptr), 72u);
    EXPECT_GE(Vesk::GetWindowDpi(nullptr), 72u);
    EXPECT_EQ(lorva::GetScreenDpi(), lorva::GetScreenDpi());
}

} // namespace
