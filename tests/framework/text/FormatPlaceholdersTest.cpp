#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/BuiltinStrings.h"
#include "framework/text/FormatPlaceholders.h"
#include "framework/vesk/WideFormat.h"

namespace lorva {
namespace {

using Items = std::vector<std::wstring>;

TEST(FormatPlaceholders, FindsEachConversionAsWritten)
{
    struct Case {
        const wchar_t* text;
        Items items;
    };
    const Case kCases[] = {
        {L"no placeholders", {}},
        {L"Error: 0x%08X", {L"%08X"}},
        {L"%s: %s", {L"%s", L"%s"}},
        {L"Scroll capture | %u x %u | %.1f%%", {L"%u", L"%u", L"%.1f", L"%%"}},
        {L"100%)", {}},
        {L"50% done", {L"% d"}},  // a space flag: this is a conversion
        {L"%", {}},
        {L"%-+ #08.3lf", {L"%-+ #08.3lf"}},
        {L"%*.*d", {L"%*.*d"}},
        {L"%zu %lld %hhx %I64u %I32d %ls %ws %Lf %jd %td", {L"%zu", L"%lld", L"%hhx", L"%I64u", L"%I32d", L"%ls", L"%ws",
                                                            L"%Lf", L"%jd", L"%td"}},
        {L"%Id and %Iu", {L"%Id", L"%Iu"}},
        {L"#%02X%02X%02X  C: copy", {L"%02X", L"%02X", L"%02X"}},
        {L"%q then %d", {L"%d"}},
        {L"%08lX", {L"%08lX"}},
        {L"%p %n %c %C %S %Z %a %A %g %G %e %E %o", {L"%p", L"%n", L"%c", L"%C", L"%S", L"%Z", L"%a", L"%A", L"%g",
                                                     L"%G", L"%e", L"%E", L"%o"}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(ExtractFormatPlaceholders(c.text), c.items) << c.text;
    }
}

// A translation that writes "%Id" where the English has "%d" must not pass the check: the Microsoft
// run time reads "%Id" as a pointer-sized integer, so the two consume different arguments.
TEST(FormatPlaceholders, BareIModifierIsNotTheSameAsPlainConversion)
{
    EXPECT_NE(ExtractFormatPlaceholders(L"Breite: %Id"), ExtractFormatPlaceholders(L"Width: %d"));
    EXPECT_EQ(ExtractFormatPlaceholders(L"Breite: %d"), ExtractFormatPlaceholders(L"Width: %d"));

    wchar_t buffer[64];
    ASSERT_GT(Vesk::FormatW(buffer, L"%Id", static_cast<ptrdiff_t>(-5)), 0);
    EXPECT_STREQ(buffer, L"-5");
}

// The formatter rewrites "z", "j" and "t" before msvcrt reads a text; the language-file check compares
// the texts as written. Both must see the same conversions: for every built-in text, the rewritten
// text has the same placeholders, each one the rewrite of the original.
TEST(FormatPlaceholders, AgreeWithTheFormattersRewriteOnEveryBuiltinText)
{
    size_t rewrittenTexts = 0;
    for (size_t id = 0; id < kBuiltinStringCount; ++id) {
        const std::wstring english = WideFromUtf8(GetBuiltinStringRow(id)->english);
        std::vector<wchar_t> out(english.size() * 3 + 1);
        Vesk::RewriteLengthModifiers(english.c_str(), out.data(), out.size());
        const std::wstring rewritten(out.data());
        const Items before = ExtractFormatPlaceholders(english);
        const Items after = ExtractFormatPlaceholders(rewritten);
        ASSERT_EQ(before.size(), after.size()) << id << ": " << english;
        for (size_t i = 0; i < before.size(); ++i) {
            wchar_t item[32];
            Vesk::RewriteLengthModifiers(before[i].c_str(), item, 32);
            EXPECT_EQ(after[i], item) << id << ": " << english;
        }
        rewrittenTexts += rewritten != english ? 1 : 0;
    }
    EXPECT_GE(rewrittenTexts, 2u) << "texts 359 and 370 carry %zu";
}

}  // namespace
}  // namespace lorva
