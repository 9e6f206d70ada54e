// Registering the program as a candidate app for its picture types, the way Windows lets a program do it
// for the current user alone: the ProgID "Lorva.Image", the Applications entry of Lorva.exe, the
// Capabilities key with its file associations, each extension's OpenWithProgids entry and the
// RegisteredApplications entry, all under HKEY_CURRENT_USER (nothing under HKEY_LOCAL_MACHINE or
// HKEY_CLASSES_ROOT). The user then picks the default app in the system's own UI (DefaultAppRequest.h).
//
// Every value is compared first and written only when it differs, so a repeated registration touches
// nothing and the shell is told about association changes only after a real one.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace lorva {

inline constexpr const wchar_t* kLorvaProgId = L"Lorva.Image";
inline constexpr const wchar_t* kLorvaProgIdKey = L"Software\\Classes\\Lorva.Image";
inline constexpr const wchar_t* kLorvaApplicationKey = L"Software\\Classes\\Applications\\Lorva.exe";
inline constexpr const wchar_t* kLorvaCapabilitiesKey = L"Software\\Lorva\\Capabilities";
inline constexpr const wchar_t* kRegisteredApplicationsKey = L"Software\\RegisteredApplications";
// The name under which the program appears in RegisteredApplications and in the default-apps settings.
inline constexpr const wchar_t* kLorvaRegisteredName = L"Lorva";

// What registration writes through and whom it tells. The defaults are the registry helper's
// RegSetValueIfChanged and the shell's association-change notice; tests put recorders in between.
struct RegistrationCalls {
    std::function<LONG(HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data,
                       DWORD size, bool* changed)>
        setValue;
    std::function<void()> notifyAssociationsChanged;
};
RegistrationCalls SystemRegistrationCalls();

// Whether `exe` may be written into the registered commands: not empty, no double quote and no NUL
// inside, and an absolute path (PathIsRelativeW false). The path is quoted in the open command, so a
// quote would end it early and let the rest of the text become arguments.
bool IsRegistrableProgramPath(const std::wstring& exe);

// Writes the registration for the program at `exe` in its fixed order: the ProgID (name, icon, open
// verb and command, application name, description and icon), the Applications entry (friendly name,
// icon, command), the Capabilities (name, description, icon), then for each of the 33 picture types
// its SupportedTypes, FileAssociations and OpenWithProgids entries, and last the RegisteredApplications
// entry. The first failing write ends the writing; what was written before it stays.
// Returns S_OK; E_INVALIDARG for a path that IsRegistrableProgramPath refuses (nothing written); or
// HRESULT_FROM_WIN32 of the failing write. The shell is notified only when every write succeeded and at
// least one value changed.
HRESULT RegisterProgIdAndCapabilities(const std::wstring& exe);
HRESULT RegisterProgIdAndCapabilities(const std::wstring& exe, const RegistrationCalls& calls);

} // namespace lorva
