// The canvas's own texts: a language catalogue separate from the program's, so that the canvas can
// follow the language its caller asks for (the viewer passes its own, the capture plug-in may pass
// another). Both share the string ids, the built-in English table and the language files. UI thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "framework/text/LanguageCatalog.h"

namespace annotation {

// The separator that joins a text and a style name (space, em dash, space).
inline constexpr wchar_t kStyleSeparator[] = L" \u2014 ";

// A catalogue with its first-use default: until a language is set, the first lookup loads "zh-CN.ini"
// on a system whose UI language is Chinese, "en.ini" elsewhere.
class AnnotationTexts {
public:
    // folder: the folder holding "languages\" (the program folder).
    explicit AnnotationTexts(std::wstring folder, LANGID (*uiLanguage)() = nullptr);

    const std::wstring& Text(size_t id);
    void Load(const std::wstring& fileName);
    bool Loaded() const { return loaded_; }
    const lorva::LanguageCatalog& Catalog() const { return catalog_; }

private:
    lorva::LanguageCatalog catalog_;
    LANGID (*uiLanguage_)();
    bool loaded_ = false;
};

// The language file a catalogue loads before any is set, by the UI language.
std::wstring DefaultAnnotationLanguageFile(LANGID uiLanguage);

// The text of a built-in string id (0..577) in the canvas's language; empty for other ids. Valid until
// the canvas's catalogue loads another file.
const std::wstring& AnnotationText(size_t id);

// `text` + " — " + `style`.
std::wstring ComposeStyleText(const std::wstring& text, const std::wstring& style);
std::wstring ComposeStyleText(size_t textId, size_t styleId);

// Loads a language file into the canvas's catalogue: null means "en.ini"; an invalid name changes
// nothing. Used by the annotation service.
void SetAnnotationTextLanguage(const wchar_t* fileName);

// The process's catalogue of the canvas.
AnnotationTexts& ProcessAnnotationTexts();

}  // namespace annotation
