/*
 * Builds the registration as a flat list of registry values and writes it in one loop.
 * RegistrationValues derives the commands and icons from the program path;
 * RegisterProgIdAndCapabilities checks that path first, hands each value to calls.setValue and
 * gathers in one flag whether anything changed. That flag decides at the end whether the shell is
 * notified.
 */
#include "dialogs/registration/FileTypeRegistration.h"

#include <shlobj.h>
#include <shlwapi.h>

#include <string_view>
#include <vector>

#include "framework/settings/Registry.h"
#include "imaging/FolderFileList.h"

namespace lorva {

namespace {

constexpr const wchar_t* kDisplayName = L"Lorva";
constexpr const wchar_t* kDescription = L"Lorva image viewer";

// One value of the registration. REG_SZ data is a text written with its terminating NUL; REG_NONE has
// no data.
struct RegistrationValue {
    std::wstring subKey;
    const wchar_t* name = nullptr;  // null: the key's unnamed value
    DWORD type = REG_SZ;
    std::wstring text;
};

std::vector<RegistrationValue> RegistrationValues(const std::wstring& exe)
{
    const std::wstring quoted = L"\"" + exe + L"\"";
    const std::wstring icon = quoted + L",0";
    // For C:\My Apps\Lorva.exe this gives "C:\My Apps\Lorva.exe" "%1". The quotes around %1 keep a
    // picture path with spaces in one argument.
    const std::wstring command = quoted + L" \"%1\"";
    const std::wstring progKey = kLorvaProgIdKey;
    const std::wstring appKey = kLorvaApplicationKey;
    const std::wstring capKey = kLorvaCapabilitiesKey;

    std::vector<RegistrationValue> values = {
        {progKey, nullptr, REG_SZ, L"Lorva Image"},
        {progKey + L"\\DefaultIcon", nullptr, REG_SZ, icon},
        {progKey + L"\\shell", nullptr, REG_SZ, L"open"},
        {progKey + L"\\shell\\open\\command", nullptr, REG_SZ, command},
        {progKey + L"\\Application", L"ApplicationName", REG_SZ, kDisplayName},
        {progKey + L"\\Application", L"ApplicationDescription", REG_SZ, kDescription},
        {progKey + L"\\Application", L"ApplicationIcon", REG_SZ, icon},
        {appKey, L"FriendlyAppName", REG_SZ, kDisplayName},
        {appKey + L"\\DefaultIcon", nullptr, REG_SZ, icon},
        {appKey + L"\\shell\\open\\command", nullptr, REG_SZ, command},
        {capKey, L"ApplicationName", REG_SZ, kDisplayName},
        {capKey, L"ApplicationDescription", REG_SZ, kDescription},
        {capKey, L"ApplicationIcon", REG_SZ, icon},
    };
    // With 33 types the list holds 13 fixed values, 3 * 33 = 99 from this loop and the final one:
    // 113 in all.
    for (const wchar_t* extension : SupportedExtensions()) {
        values.push_back({appKey + L"\\SupportedTypes", extension, REG_SZ, L""});
        values.push_back({capKey + L"\\FileAssociations", extension, REG_SZ, kLorvaProgId});
        // The ProgID is the value's name and there is no data. The extension key's own unnamed
        // value is not touched, so registering does not replace a default set there.
        values.push_back({std::wstring(L"Software\\Classes\\") + extension + L"\\OpenWithProgids", kLorvaProgId,
                          REG_NONE, L""});
    }
    // The data is the path of the Capabilities key below the same root. Coming last, it does not
    // point Windows to a half-written key when a first registration breaks off.
    values.push_back({kRegisteredApplicationsKey, kLorvaRegisteredName, REG_SZ, capKey});
    return values;
}

}  // namespace

RegistrationCalls SystemRegistrationCalls()
{
    RegistrationCalls calls;
    calls.setValue = RegSetValueIfChanged;
    // SHCNF_FLUSH makes the call wait until the notice has been delivered.
    calls.notifyAssociationsChanged = [] { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr); };
    return calls;
}

bool IsRegistrableProgramPath(const std::wstring& exe)
{
    // The NUL is looked for in the whole string, since PathIsRelativeW and the registry writes see
    // the text only up to the first one.
    return !exe.empty() && exe.find(L'"') == std::wstring::npos && exe.find(L'\0') == std::wstring::npos &&
           !PathIsRelativeW(exe.c_str());
}

HRESULT RegisterProgIdAndCapabilities(const std::wstring& exe)
{
    return RegisterProgIdAndCapabilities(exe, SystemRegistrationCalls());
}

HRESULT RegisterProgIdAndCapabilities(const std::wstring& exe, const RegistrationCalls& calls)
{
    if (!IsRegistrableProgramPath(exe)) {
        return E_INVALIDARG;
    }
    bool changed = false;
    for (const RegistrationValue& value : RegistrationValues(exe)) {
        const bool hasText = value.type != REG_NONE;
        // Bytes with the NUL: "open" gives (4 + 1) * 2 = 10. An empty REG_SZ text still has 2
        // bytes, REG_NONE has 0.
        const DWORD size = hasText ? static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)) : 0;
        // The same flag goes into each call and is not reset in between, so setValue may raise it
        // but must not clear it, or an earlier change would be lost.
        const LONG error = calls.setValue(HKEY_CURRENT_USER, value.subKey.c_str(), value.name, value.type,
                                          hasText ? value.text.c_str() : nullptr, size, &changed);
        if (error != ERROR_SUCCESS) {
            return HRESULT_FROM_WIN32(static_cast<unsigned long>(error));
        }
    }
    // An empty notifier is allowed and skipped; setValue is called unchecked and must be set.
    if (changed && calls.notifyAssociationsChanged) {
        calls.notifyAssociationsChanged();
    }
    return S_OK;
}

}  // namespace lorva
