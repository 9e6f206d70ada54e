#include "framework/text/CaseInsensitive.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <string>

namespace {

int Sign(int value)
{
    return (value > 0) - (value < 0);
}

struct Case {
    const wchar_t* a;
    const wchar_t* b;
    int sign;
};

const Case kCases[] = {
    {L"ABC.png", L"abc.PNG", 0},
    {L"C:\\Pics\\a.png", L"c:\\pics\\A.PNG", 0},
    {L"", L"", 0},
    {L"", L"a", -1},
    {L"abc", L"abcd", -1},
    {L"a.png", L"B.png", -1},
    {L"_a.png", L"a.png", -1},           // '_' (0x5F) before a folded 'a' (0x61)
    {L"_a.png", L"A.png", -1},           // ... also before an upper-case one
    {L"Zebra.jpg", L"[x].jpg", 1},       // 'z' (0x7A) after '[' (0x5B)
    {L"IMG_1.JPG", L"img_10.jpg", -1},   // '.' before '0'
    {L"10.jpg", L"9.jpg", -1},           // no numeric order
    {L"\u00C4.jpg", L"\u00E4.jpg", -1},  // letters beyond ASCII are not folded
    {L"\u00E9.jpg", L"f.jpg", 1},
    {L"\u0130", L"i", 1},                // the Turkish dotted capital I is not an 'i'
    {L"\u0131", L"I", 1},                // nor is the dotless small i an 'I'
    {L"ime", L"IME", 0},
};

void ExpectTable()
{
    for (const Case& c : kCases) {
        EXPECT_EQ(Sign(lorva::CompareIgnoringCase(c.a, c.b)), c.sign) << c.a << L" vs " << c.b;
        EXPECT_EQ(Sign(lorva::CompareIgnoringCase(c.b, c.a)), -c.sign) << c.b << L" vs " << c.a;
        EXPECT_EQ(lorva::EqualsIgnoringCase(c.a, c.b), c.sign == 0) << c.a << L" vs " << c.b;
    }
}

}  // namespace

TEST(CaseInsensitive, FoldsOnlyAsciiLettersToLowerCaseThenComparesCodeUnits)
{
    ExpectTable();
    // Lengths count: a shorter text never equals a longer one that starts with it.
    EXPECT_FALSE(lorva::EqualsIgnoringCase(L"a.png", L"a.pn"));
    EXPECT_FALSE(lorva::EqualsIgnoringCase(std::wstring(L"a\0b", 3), L"a"));
}

TEST(CaseInsensitive, AgreesWithTheRuntimeInTheCLocale)
{
    ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
    for (const Case& c : kCases) {
        EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.sign) << c.a << L" vs " << c.b;
    }
}

TEST(CaseInsensitive, ReadsNoLocale)
{
    // The runtime's own comparison follows setlocale; ours must not. Whichever of these locales the
    // platform knows, the table keeps its results.
    int known = 0;
    for (const char* name : {"German_Germany.1252", "Turkish_Turkey.1254", "tr-TR", "de-DE"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            ++known;
            ExpectTable();
        }
    }
    std::setlocale(LC_ALL, "C");
    EXPECT_GT(known, 0) << "no locale could be set, so nothing was shown";
}
