#include "framework/text/BuiltinStrings.h"

#include <windows.h>

namespace lorva {
namespace {

// Identical literals are merged by the compiler, so every text is kept once.
const BuiltinStringRow kRows[] = {
#define LORVA_TEXT_ROW(id, section, key, english, legacySection, legacyKey, segment, separator, allowEmpty) \
    {section, key, english, legacySection, legacyKey, segment, separator, allowEmpty},
#include "framework/text/BuiltinStrings.inc"
#undef LORVA_TEXT_ROW
};

// Each row names its own id; a row lost or added anywhere fails the build here.
constexpr size_t kRowIds[] = {
#define LORVA_TEXT_ROW(id, ...) id,
#include "framework/text/BuiltinStrings.inc"
#undef LORVA_TEXT_ROW
};

constexpr bool IdsAreInOrder()
{
    for (size_t i = 0; i < sizeof(kRowIds) / sizeof(kRowIds[0]); ++i) {
        if (kRowIds[i] != i) {
            return false;
        }
    }
    return true;
}

static_assert(sizeof(kRows) / sizeof(kRows[0]) == kBuiltinStringCount, "the table has one row per string id");
static_assert(IdsAreInOrder(), "the rows of the table are in id order");

}  // namespace

const BuiltinStringRow* GetBuiltinStringRow(size_t id)
{
    return id < kBuiltinStringCount ? &kRows[id] : nullptr;
}

std::wstring WideFromUtf8(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        return std::wstring();
    }
    int needed = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
    if (needed <= 1) {
        return std::wstring();
    }
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), needed);
    if (written != needed) {
        return std::wstring();
    }
    wide.resize(static_cast<size_t>(written - 1));
    return wide;
}

}  // namespace lorva
