/*
 * Table-driven checks of which names count as language files and how a name is brought to its
 * normal form. Each table pairs an input with the expected result, and the name streamed into the
 * failure message tells which row broke.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/text/LanguageFileName.h"

namespace lorva {
namespace {

TEST(LanguageFileName, Validity)
{
    // The length limit includes the extension: 235 characters plus the four of .ini make 239 and
    // pass, 236 make 240 and fail.
    const std::pair<std::wstring, bool> kCases[] = {
        {L"de-DE.ini", true},   {L"a.ini", true},       {L".ini", false},        {L"de.INI", true},
        {L"de-DE.txt", false},  {L"..\\x.ini", false},  {L"a/b.ini", false},     {L"c:.ini", false},
        {L"a*b.ini", false},    {L"a?b.ini", false},    {L"a\"b.ini", false},    {L"a<b.ini", false},
        {L"a>b.ini", false},    {L"a|b.ini", false},    {L"a\rb.ini", false},    {L"a\nb.ini", false},
        {L"a..b.ini", false},   {std::wstring(235, L'x') + L".ini", true}, {std::wstring(236, L'x') + L".ini", false},
    };
    for (const auto& [name, valid] : kCases) {
        EXPECT_EQ(IsValidLanguageFileName(name), valid) << name;
    }
}

TEST(LanguageFileName, Normalisation)
{
    // An unusable name such as bad|name.ini, or an empty one, becomes en.ini.
    const std::pair<const wchar_t*, const wchar_t*> kCases[] = {
        {L"de-de.ini", L"de-DE.ini"},
        {L"ZH-hans-cn.ini", L"zh-Hans-CN.ini"},
        {L"PT-br.INI", L"pt-BR.ini"},
        {L"cn_simp.ini", L"zh-CN.ini"},
        {L"CN_SIMP.INI", L"zh-CN.ini"},
        {L"EN.ini", L"en.ini"},
        {L"sr-latn-rs.ini", L"sr-Latn-RS.ini"},
        {L"bad|name.ini", L"en.ini"},
        {L"", L"en.ini"},
        {L"x-abc.ini", L"x-abc.ini"},
    };
    for (const auto& [name, normal] : kCases) {
        EXPECT_EQ(NormalizeLanguageFileName(name), normal) << name;
    }
}

}  // namespace
}  // namespace lorva
