/*
 * Gives the program's windows their texts by passing each request to one shared catalog. That
 * catalog is built on first use with the folder of the running module, and loading a language
 * changes it for all callers here. Command labels go through a fixed table first, which can
 * replace the string id the caller supplied.
 */
#include "framework/text/LocalizedStrings.h"

#include <windows.h>

#include <vector>

#include "framework/platform/ModulePath.h"

namespace lorva {
namespace {

struct CommandLabel {
    unsigned command;
    size_t stringId;
};

constexpr CommandLabel kCommandLabels[] = {
    {40001, 194}, {40002, 195}, {40003, 191}, {40006, 192}, {40007, 193}, {40012, 215}, {40015, 208},
    {40016, 233}, {40017, 234}, {40018, 235}, {40019, 196}, {40020, 216}, {40021, 212}, {40027, 201},
    {40030, 232}, {40031, 207}, {40032, 199}, {40034, 202}, {40035, 228}, {40037, 211}, {40038, 213},
    {40040, 200}, {40041, 219}, {40042, 218}, {40044, 15},  {40045, 205}, {40046, 217},
};

}  // namespace

std::wstring GetProgramFolder()
{
    const std::wstring path = GetModuleFilePath();
    size_t last = path.find_last_of(L"\\/");
    if (last == std::wstring::npos) {
        return std::wstring();
    }
    // Keeps the separator, so file names can be appended directly: "C:\App\x.exe" gives "C:\App\".
    return path.substr(0, last + 1);
}

LanguageCatalog& ProgramLanguageCatalog()
{
    // Constructed once, at the first call, so the folder is determined then and not looked up
    // again.
    static LanguageCatalog catalog(GetProgramFolder());
    return catalog;
}

const std::wstring& GetLocalizedString(size_t id)
{
    return ProgramLanguageCatalog().ResolveLocalizedString(id);
}

std::vector<std::wstring> GetLocalizedStrings(std::initializer_list<size_t> ids)
{
    std::vector<std::wstring> texts;
    texts.reserve(ids.size());
    for (size_t id : ids) {
        // Copies each text, so the returned vector keeps the old language after another load,
        // unlike the references from GetLocalizedString.
        texts.push_back(GetLocalizedString(id));
    }
    return texts;
}

size_t CommandLabelStringId(unsigned commandId, size_t stringId)
{
    // The table wins over the caller's id: command 40044 yields 15 whatever stringId is.
    for (const CommandLabel& label : kCommandLabels) {
        if (label.command == commandId) {
            return label.stringId;
        }
    }
    return stringId;
}

const std::wstring& GetCommandLabel(unsigned commandId, size_t stringId)
{
    return GetLocalizedString(CommandLabelStringId(commandId, stringId));
}

bool LoadLanguageFile(const std::wstring& name)
{
    return ProgramLanguageCatalog().LoadLanguageFile(name);
}

const std::wstring& GetCurrentLanguageFile()
{
    return ProgramLanguageCatalog().Current().file;
}

std::vector<LanguageInfo> GetAvailableLanguages()
{
    return ListLanguages(ProgramLanguageCatalog().Folder());
}

}  // namespace lorva
