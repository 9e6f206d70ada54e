#include "framework/vesk/WideFormat.h"

#include <gtest/gtest.h>

TEST(WideFormatTest, ReadsPercentSAsWideAndTerminatesWhenCut)
{
    wchar_t buffer[8];
    EXPECT_EQ(Vesk::FormatW(buffer, L"%s-%d", L"ab", 5), 4);
    EXPECT_STREQ(buffer, L"ab-5");

    EXPECT_EQ(Vesk::FormatW(buffer, L"%s", L"1234567"), 7); // exactly fits
    EXPECT_STREQ(buffer, L"1234567");

    wmemset(buffer, L'#', 8);
    EXPECT_EQ(Vesk::FormatW(buffer, L"%s", L"123456789"), -1);
    EXPECT_EQ(buffer[7], L'\0');
    EXPECT_STREQ(buffer, L"1234567");

    EXPECT_EQ(Vesk::FormatW(buffer, 1, L"%s", L"x"), -1);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(Vesk::FormatW(buffer, 0, L"%s", L"x"), -1);

    EXPECT_EQ(Vesk::FormatW(buffer, L"%zu", static_cast<size_t>(123456)), 6);
    EXPECT_STREQ(buffer, L"123456");
}
