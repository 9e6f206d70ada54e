/*
 * Checks wide formatting on top of msvcrt: %s takes wide text, a cut result is still terminated,
 * and the C99 length modifiers work. FormatW returns the length written, or -1 when the text does
 * not fit. The rewriter is tested alone first, then through FormatW and the string class with
 * arguments whose values show whether the right width was read.
 */
#include "framework/vesk/WideFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/vesk/RefString.h"

using Vesk::CRefString;

TEST(WideFormatTest, ReadsPercentSAsWideAndTerminatesWhenCut)
{
    wchar_t buffer[8];
    EXPECT_EQ(Vesk::FormatW(buffer, L"%s-%d", L"ab", 5), 4);
    EXPECT_STREQ(buffer, L"ab-5");

    // Seven characters and the terminator fill all eight elements.
    EXPECT_EQ(Vesk::FormatW(buffer, L"%s", L"1234567"), 7); // exactly fits
    EXPECT_STREQ(buffer, L"1234567");

    // The filler shows that the terminator at index 7 was written by this call and is not left
    // from the one before.
    wmemset(buffer, L'#', 8);
    EXPECT_EQ(Vesk::FormatW(buffer, L"%s", L"123456789"), -1);
    EXPECT_EQ(buffer[7], L'\0');
    EXPECT_STREQ(buffer, L"1234567");

    // One element holds the terminator alone, so the text counts as cut and the buffer as empty.
    EXPECT_EQ(Vesk::FormatW(buffer, 1, L"%s", L"x"), -1);
    EXPECT_EQ(buffer[0], L'\0');
    EXPECT_EQ(Vesk::FormatW(buffer, 0, L"%s", L"x"), -1);

    EXPECT_EQ(Vesk::FormatW(buffer, L"%zu", static_cast<size_t>(123456)), 6);
    EXPECT_STREQ(buffer, L"123456");
}

// The length modifiers msvcrt does not read are rewritten to its own forms before the call; nothing
// else in a format changes.
TEST(WideFormatTest, RewritesC99LengthModifiersToMsvcrtForms)
{
    struct Case {
        const wchar_t* format;
        const wchar_t* rewritten;
    };
    // The modifiers z and t become I, and j becomes I64, after flags, width, precision or a star.
    // The text therefore grows by two characters for each j and keeps its length otherwise. A
    // modifier at the very end of the format is rewritten too, with no conversion after it.
    const Case kCases[] = {
        {L"%zu", L"%Iu"},
        {L"%zd %zx %zX %zo", L"%Id %Ix %IX %Io"},
        {L"%td %tu", L"%Id %Iu"},
        {L"%jd %ju %jx", L"%I64d %I64u %I64x"},
        {L"%-8zu|%08.3zx|% zd|%+jd|%#tx", L"%-8Iu|%08.3Ix|% Id|%+I64d|%#Ix"},
        {L"%*zu %.*zu %*.*ju", L"%*Iu %.*Iu %*.*I64u"},
        {L"  |  [%zu/%zu]  |  %d x %d  |  %d%%  -  Lorva", L"  |  [%Iu/%Iu]  |  %d x %d  |  %d%%  -  Lorva"},
        {L"Streaming mode: can only step back %zu recent frames", L"Streaming mode: can only step back %Iu recent frames"},
        // Left as written: literal percent signs, other conversions and modifiers, plain text.
        {L"%%zu 100%% jt", L"%%zu 100%% jt"},
        {L"%%%zu", L"%%%Iu"},
        {L"%s %ls %hs %ws %c %d %ld %lld %hd %hhd %I64d %I32u %Iu %f %Lf %p", L"%s %ls %hs %ws %c %d %ld %lld %hd %hhd %I64d %I32u %Iu %f %Lf %p"},
        {L"zebra, jet and tent", L"zebra, jet and tent"},
        {L"%szt %dj", L"%szt %dj"},  // after the conversion character, a letter is text
        {L"", L""},
        {L"%", L"%"},
        {L"end %", L"end %"},
        {L"%z", L"%I"},
    };
    for (const Case& c : kCases) {
        wchar_t out[128];
        const size_t length = Vesk::RewriteLengthModifiers(c.format, out, 128);
        EXPECT_STREQ(out, c.rewritten) << c.format;
        EXPECT_EQ(length, wcslen(c.rewritten)) << c.format;
    }
}

TEST(WideFormatTest, ARewrittenFormatThatDoesNotFitLeavesAnEmptyTextAndTellsItsLength)
{
    wchar_t out[8];
    wmemset(out, L'#', 8);
    // Nine characters with two j modifiers grow to 9 + 2 * 2 = 13, too many for 7. The full length
    // is returned all the same, so a caller can allocate 13 + 1 and try again.
    EXPECT_EQ(Vesk::RewriteLengthModifiers(L"[%jd/%jd]", out, 7), 13u);
    EXPECT_STREQ(out, L"");
    EXPECT_EQ(out[7], L'#') << "nothing past the end of what may be written";
    EXPECT_EQ(Vesk::RewriteLengthModifiers(L"%ju", out, 6), 5u);  // exactly fits with its terminator
    EXPECT_STREQ(out, L"%I64u");
    EXPECT_EQ(Vesk::RewriteLengthModifiers(L"%ju", out, 5), 5u);  // one short
    EXPECT_STREQ(out, L"");
    wmemset(out, L'#', 8);
    // With a size of 0 not even the terminator may be written, but the needed length is still
    // reported.
    EXPECT_EQ(Vesk::RewriteLengthModifiers(L"%zu", out, 0), 3u);
    EXPECT_EQ(out[0], L'#');
    // A null format is treated as an empty one.
    EXPECT_EQ(Vesk::RewriteLengthModifiers(nullptr, out, 8), 0u);
    EXPECT_STREQ(out, L"");
}

TEST(WideFormatTest, FormatsSizeIntmaxAndPtrdiffArgumentsAlsoInLongFormats)
{
    wchar_t buffer[64];
    // -9000000000 does not fit 32 bits, so a %jd read too narrow would print another number.
    EXPECT_EQ(Vesk::FormatW(buffer, L"[%zu/%zu] %jd %td %d", size_t{3}, size_t{4000000000ull},
                            intmax_t{-9000000000ll}, ptrdiff_t{-7}, 5),
              31);
    EXPECT_STREQ(buffer, L"[3/4000000000] -9000000000 -7 5");

    // Longer than the rewriter's own buffer on the stack: the copy goes to the heap.
    const std::wstring padding(600, L'.');
    const std::wstring format = padding + L"%zu|%jd|%s";
    // The largest size_t is spelled out for 64 bits, so this expectation holds for a 64-bit build.
    // The whole text is 600 + 27 = 627 characters.
    std::wstring expected = padding + L"18446744073709551615|-1|end";
    std::vector<wchar_t> big(1024);
    EXPECT_EQ(Vesk::FormatW(big.data(), big.size(), format.c_str(), ~size_t{0}, intmax_t{-1}, L"end"),
              static_cast<int>(expected.size()));
    EXPECT_EQ(std::wstring(big.data()), expected);

    CRefString text;
    // The string class has to accept the same modifiers, here too with a format longer than 600
    // characters.
    ASSERT_TRUE(text.Format(format.c_str(), size_t{7}, intmax_t{8}, L"x"));
    EXPECT_EQ(std::wstring(text.GetString()), padding + L"7|8|x");
}
