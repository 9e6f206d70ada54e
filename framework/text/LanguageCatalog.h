// The texts of one language: resolves each string id from the chosen language file, then from
// "en.ini", then from the built-in English table, and keeps the result until the next load.
// Language files live in "languages\" beside the program; the older layout in "language\wendaro\"
// is still read. Not locked: use a catalog from one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/text/BuiltinStrings.h"

namespace lorva {

struct LanguageSource {
    std::wstring path;         // full path of the ini file, empty when none is loaded
    std::wstring file;         // language file name, e.g. "de-DE.ini"
    std::wstring displayName;
    bool legacy = false;       // the file has the older layout
};

struct LanguageInfo {
    std::wstring file;
    std::wstring displayName;
};

// The header of a language file: schema 2 with a locale that names the file, or (when legacy is
// allowed) the older layout's "app"/"language". False leaves source unchanged.
bool ReadLanguageFileHeader(const std::wstring& path, const std::wstring& requestedName, bool legacyAllowed,
                            LanguageSource& source);

// folder + "languages\" + name, else the older layout in folder + "language\wendaro\".
bool LoadLanguageIni(const std::wstring& folder, const std::wstring& name, LanguageSource& source);

// The text of row from source; false when it is missing, empty where that is not allowed, or its
// placeholders differ from the English text's.
bool ResolveFromIni(const LanguageSource& source, const BuiltinStringRow& row, std::wstring& text);

// The language files of both folders under folder, one entry per file name, sorted by file name.
std::vector<LanguageInfo> ListLanguages(const std::wstring& folder);

class LanguageCatalog {
public:
    // folder: the program folder, ending in a separator (one is added when missing).
    explicit LanguageCatalog(std::wstring folder);

    // Loads "en.ini" and the named file; true when the named file itself was loaded.
    bool LoadLanguageFile(const std::wstring& name);

    // The text of id (valid until the next load changes it); an empty text for an id out of range.
    const std::wstring& ResolveLocalizedString(size_t id);

    const std::wstring& Folder() const { return folder_; }
    const LanguageSource& Current() const { return current_; }
    const LanguageSource& English() const { return english_; }

private:
    std::wstring folder_;
    LanguageSource current_;
    LanguageSource english_;
    std::vector<std::wstring> texts_;
    std::vector<uint8_t> resolved_;
};

}  // namespace lorva
