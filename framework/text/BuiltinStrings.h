// The built-in table of every user-visible text: one row per string id (0..577) with its section and
// key in the language files, its English text and where the older file layout keeps it.
// The rows themselves live in BuiltinStrings.inc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lorva {

constexpr size_t kBuiltinStringCount = 578;

struct BuiltinStringRow {
    const char* section;        // UTF-8, section in the current layout
    const char* key;
    const char* english;        // the built-in English text
    const char* legacySection;  // empty when the older layout has no such text
    const char* legacyKey;
    uint16_t legacySegment;     // piece of a legacy value to take, from 0
    char legacySeparator;       // 0 (take the value whole), '|' or '/'
    bool allowEmpty;            // an empty translation is a valid text
};

// The row of an id; nullptr for an id of kBuiltinStringCount or more.
const BuiltinStringRow* GetBuiltinStringRow(size_t id);

// UTF-8 to UTF-16; invalid UTF-8 or an empty text gives the empty string.
std::wstring WideFromUtf8(const char* text);

}  // namespace lorva
