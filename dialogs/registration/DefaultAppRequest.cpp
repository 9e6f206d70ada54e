/*
 * Checks the extension, registers the program, initialises COM and then tries the system's choice
 * UIs one after another until one of them ends the request. The system calls go through the
 * DefaultAppSystem passed in; the overloads without one put a real object on the stack and forward
 * to it. Registration comes before the UI, so that the program is already a candidate when the
 * user is asked. COM is held just around ShowChoiceUi, whose launcher and activation steps create
 * COM objects.
 */
#include "dialogs/registration/DefaultAppRequest.h"

#include "framework/text/CaseInsensitive.h"
#include "imaging/FolderFileList.h"

namespace lorva {

namespace {

// A UI that was shown ends the request whether the user chose an app or closed it.
bool EndsTheRequest(HRESULT hr)
{
    // kDefaultAppCancelled is itself a failure code, so SUCCEEDED alone would take a closed
    // launcher for a missing one and open a second UI.
    return SUCCEEDED(hr) || hr == kDefaultAppCancelled;
}

DefaultAppRequestResult Outcome(HRESULT hr, int32_t method)
{
    return {hr, method, hr == kDefaultAppCancelled};
}

DefaultAppRequestResult Failure(HRESULT hr)
{
    return {hr, kDefaultAppMethodNone, false};
}

// Exactly one of the table's entries apart from letter case: no missing dot, no extra letters.
bool IsRequestableExtension(const std::wstring& extension)
{
    for (const wchar_t* entry : SupportedExtensions()) {
        if (EqualsIgnoringCase(extension, entry)) {
            return true;
        }
    }
    return false;
}

DefaultAppRequestResult ShowChoiceUi(DefaultAppSystem& system, HWND owner, const wchar_t* extension,
                                     const Vesk::OsVersionInfo& version)
{
    // Version 6.3 tries the launcher, then the dialog; 6.1 starts with the dialog; 10.0 build
    // 19045 goes from the launcher straight to the last return, being below build 22000.
    const bool windows10 = version.major >= 10;
    const bool windows8 = version.major == 6 && version.minor >= 2;
    if (windows10 || windows8) {
        const HRESULT hr = system.LaunchOpenWithLauncher(owner, extension);
        if (EndsTheRequest(hr)) {
            return Outcome(hr, kDefaultAppMethodLauncher);
        }
    }
    if (windows10) {
        if (version.build >= 22000) {
            const HRESULT hr = OpenDefaultAppsSettings(system, owner, kDefaultAppMethodSettings);
            if (SUCCEEDED(hr)) {
                return Outcome(hr, kDefaultAppMethodSettings);
            }
        }
    } else if (version.major == 6) {
        const HRESULT hr = system.ShowOpenWithDialog(owner, extension);
        if (EndsTheRequest(hr)) {
            return Outcome(hr, kDefaultAppMethodOpenWith);
        }
    }
    return Outcome(OpenDefaultAppsSettings(system, owner, kDefaultAppMethodControlPanel),
                   kDefaultAppMethodControlPanel);
}

}  // namespace

DefaultAppRequestResult RequestDefaultAssociation(HWND owner, const std::wstring& extension)
{
    DefaultAppSystem system;
    return RequestDefaultAssociation(system, owner, extension);
}

DefaultAppRequestResult RequestDefaultAssociation(DefaultAppSystem& system, HWND owner,
                                                  const std::wstring& extension)
{
    if (!IsRequestableExtension(extension)) {
        return Failure(E_INVALIDARG);
    }
    HRESULT hr = system.Register(system.ModuleFilePath());
    if (FAILED(hr)) {
        return Failure(hr);
    }
    // S_FALSE, for a thread where COM was already initialised, passes as success and needs its
    // CoUninitialize too; a failure must not be balanced, hence the early return.
    hr = system.InitializeCom();
    if (FAILED(hr)) {
        return Failure(hr);
    }
    const DefaultAppRequestResult result = ShowChoiceUi(system, owner, extension.c_str(), system.OsVersion());
    system.UninitializeCom();
    return result;
}

HRESULT OpenDefaultAppsSettings(HWND owner, int mode)
{
    DefaultAppSystem system;
    return OpenDefaultAppsSettings(system, owner, mode);
}

HRESULT OpenDefaultAppsSettings(DefaultAppSystem& system, HWND owner, int mode)
{
    if (mode == kDefaultAppMethodSettings) {
        return system.ShellOpen(owner, kDefaultAppsSettingsUri, nullptr) > 32 ? S_OK : kDefaultAppOpenFailed;
    }
    const HRESULT hr = system.ActivateDefaultAppsPage(owner);
    if (SUCCEEDED(hr)) {
        return hr;
    }
    return system.ShellOpen(owner, L"control.exe", L"/name Microsoft.DefaultPrograms /page pageFileAssoc") > 32
               ? S_OK
               : kDefaultAppOpenFailed;
}

}  // namespace lorva
