/*
 * Keeps one lazily created text catalogue for the canvas and resolves string ids through it. The
 * first lookup picks a language file only if no load has happened, so a language set earlier is
 * kept.
 */
#include "screentools/annotation/AnnotationText.h"

#include <utility>

#include "framework/text/LanguageFileName.h"
#include "framework/text/LocalizedStrings.h"

namespace annotation {
namespace {

LANGID SystemUiLanguage() { return GetUserDefaultUILanguage(); }

}  // namespace

std::wstring DefaultAnnotationLanguageFile(LANGID uiLanguage)
{
    // Only the primary language counts, so every Chinese variant gets the same file.
    return PRIMARYLANGID(uiLanguage) == LANG_CHINESE ? L"zh-CN.ini" : L"en.ini";
}

AnnotationTexts::AnnotationTexts(std::wstring folder, LANGID (*uiLanguage)())
    : catalog_(std::move(folder)), uiLanguage_(uiLanguage != nullptr ? uiLanguage : SystemUiLanguage)
{
}

const std::wstring& AnnotationTexts::Text(size_t id)
{
    if (!loaded_) {
        Load(DefaultAnnotationLanguageFile(uiLanguage_()));
    }
    // The result is a reference into the catalogue, so a caller that needs the text across a
    // language change must copy it.
    return catalog_.ResolveLocalizedString(id);
}

void AnnotationTexts::Load(const std::wstring& fileName)
{
    catalog_.LoadLanguageFile(fileName);
    // Set whatever the load's outcome, so a later lookup does not try the default file.
    loaded_ = true;
}

AnnotationTexts& ProcessAnnotationTexts()
{
    static AnnotationTexts texts(lorva::GetProgramFolder());
    return texts;
}

const std::wstring& AnnotationText(size_t id) { return ProcessAnnotationTexts().Text(id); }

std::wstring ComposeStyleText(const std::wstring& text, const std::wstring& style)
{
    return text + kStyleSeparator + style;
}

std::wstring ComposeStyleText(size_t textId, size_t styleId)
{
    return ComposeStyleText(AnnotationText(textId), AnnotationText(styleId));
}

void SetAnnotationTextLanguage(const wchar_t* fileName)
{
    if (fileName == nullptr) {
        ProcessAnnotationTexts().Load(L"en.ini");
        return;
    }
    if (!lorva::IsValidLanguageFileName(fileName)) {
        return;
    }
    ProcessAnnotationTexts().Load(fileName);
}

}  // namespace annotation
