/*
 * Feeds escaped INI values to UnescapeIniText and compares each result with the expected text.
 */
#include <gtest/gtest.h>

#include "framework/text/IniText.h"

namespace lorva {
namespace {

TEST(IniText, Unescape)
{
    // An escaped backslash uses up both characters, so a following n stays a letter; an unknown
    // escape or a final lone backslash stays as written.
    const std::pair<const wchar_t*, const wchar_t*> kCases[] = {
        {L"a\\nb", L"a\nb"},   {L"a\\tb", L"a\tb"},     {L"a\\\\nb", L"a\\nb"}, {L"C:\\x", L"C:\\x"},
        {L"end\\", L"end\\"}, {L"\\\\\\n", L"\\\n"}, {L"", L""},             {L"plain", L"plain"},
    };
    for (const auto& [text, expected] : kCases) {
        EXPECT_EQ(UnescapeIniText(text), expected) << text;
    }
}

}  // namespace
}  // namespace lorva
