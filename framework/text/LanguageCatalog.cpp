/*
 * Finds the language files, checks their headers and resolves each string id to a text. A file is
 * looked for in the current folder first and then in the legacy one, and the resulting
 * LanguageSource records which layout its keys follow. LanguageCatalog holds the chosen language
 * and English as two such sources; a text comes from the first, then the second, then the built-in
 * table. Results are cached per id until LoadLanguageFile resets the flags.
 */
#include "framework/text/LanguageCatalog.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "framework/text/CaseInsensitive.h"
#include "framework/text/FormatPlaceholders.h"
#include "framework/text/IniText.h"
#include "framework/text/LanguageFileName.h"
#include "framework/vesk/FileNameFind.h"

namespace lorva {
namespace {

constexpr wchar_t kLanguagesFolder[] = L"languages\\";
constexpr wchar_t kLegacyFolder[] = L"language\\wendaro\\";
constexpr wchar_t kEnglishFile[] = L"en.ini";
constexpr wchar_t kTracePrefix[] = L"Lorva language fallback: ";

bool IsExistingFile(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// An empty folder stays empty, so the paths built from it remain relative and do not start at the
// drive root.
std::wstring WithTrailingSeparator(std::wstring folder)
{
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
        folder.push_back(L'\\');
    }
    return folder;
}

// The file names matching "*.ini" in folder, directories left out.
std::vector<std::wstring> ListIniFiles(const std::wstring& folder)
{
    std::vector<std::wstring> names;
    FileNameFind find;
    bool more = find.FindFile((folder + L"*.ini").c_str());
    while (more) {
        // The result says whether another match follows, so the current name is still read when it
        // is false; otherwise the last file would be lost.
        more = find.FindNextFile();
        const wchar_t* name = find.GetFileName();
        if (name && !find.MatchesMask(FILE_ATTRIBUTE_DIRECTORY)) {
            names.emplace_back(name);
        }
    }
    return names;
}

// The piece numbered segment of value split at separator; false when there are fewer pieces.
bool TakeSegment(const std::wstring& value, wchar_t separator, size_t segment, std::wstring& piece)
{
    // Empty pieces count. For "a|b|c" and segment 1, start moves to 2, the next separator is at 3,
    // and the piece is "b".
    size_t start = 0;
    for (size_t skipped = 0; skipped < segment; ++skipped) {
        size_t found = value.find(separator, start);
        if (found == std::wstring::npos) {
            return false;
        }
        start = found + 1;
    }
    size_t end = value.find(separator, start);
    piece = value.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    return true;
}

}  // namespace

// The presence of schema_version decides the layout, not the folder: a file that has it must pass
// the current checks even where legacy files are allowed. source is assigned only on success.
// requestedName must already be normalized, because it is compared exactly with the normalized
// locale.
bool ReadLanguageFileHeader(const std::wstring& path, const std::wstring& requestedName, bool legacyAllowed,
                            LanguageSource& source)
{
    if (!IsExistingFile(path)) {
        return false;
    }
    std::wstring schema;
    if (IniReadString(path, L"language", L"schema_version", schema)) {
        if (schema != L"2") {
            return false;
        }
        std::wstring locale;
        if (!IniReadString(path, L"language", L"locale", locale) ||
            NormalizeLanguageFileName(locale + L".ini") != requestedName) {
            return false;
        }
        std::wstring displayName;
        if (!IniReadString(path, L"language", L"display_name", displayName) || displayName.empty()) {
            return false;
        }
        source = LanguageSource{path, requestedName, std::move(displayName), false};
        return true;
    }
    if (!legacyAllowed) {
        return false;
    }
    std::wstring displayName;
    if (!IniReadString(path, L"app", L"language", displayName) || displayName.empty()) {
        return false;
    }
    source = LanguageSource{path, requestedName, std::move(displayName), true};
    return true;
}

bool LoadLanguageIni(const std::wstring& folder, const std::wstring& name, LanguageSource& source)
{
    std::wstring current = folder + kLanguagesFolder + name;
    // An existing file in the current folder settles the matter: if its header is rejected, the
    // legacy file of the same language is not tried.
    if (IsExistingFile(current)) {
        return ReadLanguageFileHeader(current, name, false, source);
    }
    std::wstring legacyName = (name == L"zh-CN.ini") ? std::wstring(L"cn_simp.ini") : name;
    return ReadLanguageFileHeader(folder + kLegacyFolder + legacyName, name, true, source);
}

// Leaves text untouched on failure, so the caller can go on to the next source with the same
// variable.
bool ResolveFromIni(const LanguageSource& source, const BuiltinStringRow& row, std::wstring& text)
{
    if (source.path.empty()) {
        return false;
    }
    std::wstring section = WideFromUtf8(source.legacy ? row.legacySection : row.section);
    std::wstring key = WideFromUtf8(source.legacy ? row.legacyKey : row.key);
    if (section.empty() || key.empty()) {
        return false;
    }
    std::wstring value;
    if (!IniReadString(source.path, section.c_str(), key.c_str(), value)) {
        return false;
    }
    // Older files may keep several texts in one value, so the piece is cut out before its escapes
    // are undone.
    if (source.legacy && row.legacySeparator != 0) {
        std::wstring piece;
        if (!TakeSegment(value, static_cast<wchar_t>(static_cast<unsigned char>(row.legacySeparator)),
                         row.legacySegment, piece)) {
            return false;
        }
        value = std::move(piece);
    }
    std::wstring result = UnescapeIniText(value);
    if (result.empty() && !row.allowEmpty) {
        return false;
    }
    // The texts serve as printf formats, so a translation must consume the same arguments in the
    // same order. For an English "%s: %d", a translation with "%d: %s" is refused and the next
    // source is used.
    if (ExtractFormatPlaceholders(result) != ExtractFormatPlaceholders(WideFromUtf8(row.english))) {
        return false;
    }
    text = std::move(result);
    return true;
}

// folder must end with a separator, since the subfolder names are appended directly.
std::vector<LanguageInfo> ListLanguages(const std::wstring& folder)
{
    std::vector<LanguageInfo> languages;
    for (const wchar_t* sub : {kLanguagesFolder, kLegacyFolder}) {
        for (const std::wstring& name : ListIniFiles(folder + sub)) {
            if (!IsValidLanguageFileName(name)) {
                continue;
            }
            std::wstring normalized = NormalizeLanguageFileName(name);
            LanguageSource source;
            if (!LoadLanguageIni(folder, normalized, source)) {
                continue;
            }
            // A language present in both folders is loaded from the current one each time, so its
            // second appearance is dropped here.
            bool listed = std::any_of(languages.begin(), languages.end(),
                                      [&](const LanguageInfo& info) { return EqualsIgnoringCase(info.file, normalized); });
            if (!listed) {
                languages.push_back(LanguageInfo{normalized, source.displayName});
            }
        }
    }
    std::stable_sort(languages.begin(), languages.end(),
                     [](const LanguageInfo& a, const LanguageInfo& b) { return CompareIgnoringCase(a.file, b.file) < 0; });
    return languages;
}

LanguageCatalog::LanguageCatalog(std::wstring folder)
    : folder_(WithTrailingSeparator(std::move(folder))),
      texts_(kBuiltinStringCount),
      resolved_(kBuiltinStringCount, 0)
{
    // The path stays empty, which makes ResolveFromIni decline, so the catalog already gives
    // built-in English before any file is loaded.
    current_.file = kEnglishFile;
    current_.displayName = L"English";
}

bool LanguageCatalog::LoadLanguageFile(const std::wstring& name)
{
    // Only the flags are reset; the old texts stay in texts_ until their ids are resolved again. A
    // reference returned earlier therefore changes its content after a language switch.
    std::fill(resolved_.begin(), resolved_.end(), 0);
    current_ = LanguageSource();
    english_ = LanguageSource();
    LoadLanguageIni(folder_, kEnglishFile, english_);
    bool loaded = false;
    if (IsValidLanguageFileName(name)) {
        loaded = LoadLanguageIni(folder_, NormalizeLanguageFileName(name), current_);
    }
    if (!loaded) {
        // The return value stays false although English texts are now in use, so the caller can
        // tell that the requested language was not loaded.
        current_ = english_;
    }
    // Reached when en.ini could not be loaded either; the names are filled in while the path stays
    // empty, which leads to the built-in texts.
    if (current_.file.empty()) {
        current_.file = kEnglishFile;
        current_.displayName = L"English";
    }
    return loaded;
}

const std::wstring& LanguageCatalog::ResolveLocalizedString(size_t id)
{
    static const std::wstring kEmpty;
    const BuiltinStringRow* row = GetBuiltinStringRow(id);
    // This check must come before the vectors are indexed, as both have exactly
    // kBuiltinStringCount elements.
    if (row == nullptr) {
        return kEmpty;
    }
    if (resolved_[id]) {
        return texts_[id];
    }
    std::wstring text;
    if (ResolveFromIni(current_, *row, text) || ResolveFromIni(english_, *row, text)) {
        texts_[id] = std::move(text);
    } else {
        texts_[id] = WideFromUtf8(row->english);
        std::wstring trace = kTracePrefix;
        trace += WideFromUtf8(row->section);
        trace += L'.';
        trace += WideFromUtf8(row->key);
        trace += L'\n';
        OutputDebugStringW(trace.c_str());
    }
    // A flag marks the id as done because an empty text can be a valid result. It also limits the
    // fallback trace to once per id and language load.
    resolved_[id] = 1;
    return texts_[id];
}

}  // namespace lorva
