#include "dialogs/registration/AssocAppName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegistrationFixtures.h"
#include "support/LorvaProcess.h"

namespace t = lorva::test;

namespace {

// A query that knows one app name (`name`, which needs `length` characters with its terminator; 0: no
// app). Without a buffer it reports the length; into a buffer that fits it copies the name and answers
// `fill`; into a smaller one it answers `tooSmall` (E_POINTER as Windows documents it, Wine's
// ERROR_INSUFFICIENT_BUFFER, or S_OK for a name silently cut to the buffer) with the needed length.
// It records what it was asked.
struct ScriptedQuery {
    DWORD length = 0;
    std::wstring name;
    HRESULT fill = S_OK;
    HRESULT tooSmall = E_POINTER;

    struct Call {
        ASSOCF flags;
        ASSOCSTR what;
        std::wstring assoc;
        bool extra;
        DWORD bufferChars;  // 0: no buffer
    };
    std::vector<Call> calls;

    lorva::AssocStringQuery Function()
    {
        return [this](ASSOCF flags, ASSOCSTR what, const wchar_t* assoc, const wchar_t* extra, wchar_t* out,
                      DWORD* outChars) -> HRESULT {
            calls.push_back({flags, what, assoc, extra != nullptr, out != nullptr ? *outChars : 0});
            if (length == 0) {
                return HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION);
            }
            if (out == nullptr) {
                *outChars = length;
                return S_FALSE;
            }
            const size_t copy = std::min<size_t>(name.size(), *outChars);
            std::copy(name.begin(), name.begin() + static_cast<ptrdiff_t>(copy), out);
            if (length > *outChars) {
                out[*outChars - 1] = L'\0';
                *outChars = length;
                return tooSmall;
            }
            return fill;
        };
    }
};

std::wstring Named(size_t chars)
{
    std::wstring name;
    for (size_t i = 0; i < chars; ++i) {
        name += static_cast<wchar_t>(L'a' + i % 26);
    }
    return name;
}

TEST(AssocFriendlyAppName, OneQueryForANameThatFitsTheBufferElseTheLengthFirst)
{
    const HRESULT insufficient = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
    struct Case {
        const char* label;
        std::wstring name;  // with its terminator where the app gives one
        HRESULT fill;
        HRESULT tooSmall;
        std::wstring expected;
        std::vector<DWORD> buffers;  // the buffer sizes asked with, 0 for none
    };
    const Case cases[] = {
        {"no app", L"", S_OK, E_POINTER, L"", {260}},
        {"a name", Named(6) + L'\0', S_OK, E_POINTER, Named(6), {260}},
        {"an empty name", std::wstring(1, L'\0'), S_OK, E_POINTER, L"", {260}},
        {"a NUL inside", std::wstring(L"ab\0cdef\0", 8), S_OK, E_POINTER, L"ab", {260}},
        {"the query failing", Named(6) + L'\0', E_FAIL, E_POINTER, L"", {260}},
        {"258 characters", Named(258) + L'\0', S_OK, E_POINTER, Named(258), {260}},
        {"259 characters fill the buffer", Named(259) + L'\0', S_OK, E_POINTER, Named(259), {260, 0, 260}},
        {"too long for it: E_POINTER", Named(300) + L'\0', S_OK, E_POINTER, Named(300), {260, 0, 301}},
        {"too long for it: insufficient buffer", Named(300) + L'\0', S_OK, insufficient, Named(300), {260, 0, 301}},
        {"too long for it: cut silently", Named(300) + L'\0', S_OK, S_OK, Named(300), {260, 0, 301}},
        {"too long, then the query failing", Named(300) + L'\0', E_FAIL, E_POINTER, L"", {260, 0, 301}},
        {"a long name without its NUL", Named(300), S_OK, E_POINTER, Named(300), {260, 0, 300}},
        {"the longest name", Named(32767) + L'\0', S_OK, E_POINTER, Named(32767), {260, 0, 32768}},
        {"longer than that", Named(32768) + L'\0', S_OK, E_POINTER, L"", {260, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScriptedQuery query;
        query.name = c.name;
        query.length = static_cast<DWORD>(c.name.size());
        query.fill = c.fill;
        query.tooSmall = c.tooSmall;
        EXPECT_EQ(lorva::GetAssocFriendlyAppName(L".png", query.Function()), c.expected);
        std::vector<DWORD> buffers;
        for (const ScriptedQuery::Call& call : query.calls) {
            buffers.push_back(call.bufferChars);
            EXPECT_EQ(call.flags, ASSOCF_NONE);
            EXPECT_EQ(call.what, ASSOCSTR_FRIENDLYAPPNAME);
            EXPECT_EQ(call.assoc, L".png");
            EXPECT_FALSE(call.extra);
        }
        EXPECT_EQ(buffers, c.buffers);
    }
}

// Wine's association queries read the classes of HKEY_LOCAL_MACHINE only, so the app is mapped there,
// in this suite's private copy of the prefix.
TEST(AssocFriendlyAppName, NamesTheAppAnExtensionIsMappedToAndNothingOnceTheMappingIsGone)
{
    const std::wstring progId = L"LorvaTest.QoiFile";
    t::UnmapExtensionInLocalMachine(L".qoi", progId);
    EXPECT_EQ(lorva::GetAssocFriendlyAppName(L".qoi"), L"");

    // Lorva.exe describes itself in its version block.
    t::MapExtensionInLocalMachine(L".qoi", progId, t::LorvaExePath());
    EXPECT_EQ(lorva::GetAssocFriendlyAppName(L".qoi"), L"Lorva image viewer");
    EXPECT_EQ(lorva::GetAssocFriendlyAppName(L".QOI"), L"Lorva image viewer");
    EXPECT_EQ(lorva::GetAssocFriendlyAppName(L".tga"), L"");

    t::UnmapExtensionInLocalMachine(L".qoi", progId);
    EXPECT_EQ(lorva::GetAssocFriendlyAppName(L".qoi"), L"");
}

}  // namespace
