// The program's texts in the chosen language, through the one process-wide catalog of its own
// windows (the annotation canvas keeps a LanguageCatalog of its own). UI thread only.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "framework/text/LanguageCatalog.h"

namespace lorva {

// The text of a string id (0..577); an empty text for any other id. The reference stays valid for
// the process; its content changes when another language is loaded.
const std::wstring& GetLocalizedString(size_t id);
std::vector<std::wstring> GetLocalizedStrings(std::initializer_list<size_t> ids);

// The label of a viewer command: a fixed string id for the commands that have one, else stringId.
const std::wstring& GetCommandLabel(unsigned commandId, size_t stringId);
// The string id that GetCommandLabel uses for commandId.
size_t CommandLabelStringId(unsigned commandId, size_t stringId);

// Loads a language file ("de-DE.ini") into the process catalog; true when that file itself loaded.
bool LoadLanguageFile(const std::wstring& name);
const std::wstring& GetCurrentLanguageFile();
std::vector<LanguageInfo> GetAvailableLanguages();

// The folder of the running program with its trailing separator; empty when unknown.
std::wstring GetProgramFolder();

// The process catalog itself.
LanguageCatalog& ProgramLanguageCatalog();

}  // namespace lorva
