// Making the program the default app for one picture type. Windows lets no program take a file type on
// its own; it registers itself as a candidate (FileTypeRegistration.h) and opens the system's choice UI,
// where the user decides. Which UI exists depends on the Windows version:
//   10 and later   the open-with launcher; else, from build 22000 on, the default-apps settings page by
//                  its "ms-settings:" URI; else the default-apps page of the settings app, started by the
//                  activation manager, or the control panel's default-programs page by control.exe;
//   6.2 and 6.3    the open-with launcher, else as 6.0/6.1;
//   6.0 and 6.1    the open-with dialog (SHOpenWithDialog), else the settings page as above;
//   below 6        the settings page as above.
// Each UI falls back to the next one when it cannot be shown; closing it without a choice is a
// cancellation, not an error.
//
// The system calls sit behind DefaultAppSystem, whose base class makes the real ones, so that the
// choice runs against doubles (Wine has none of the launcher, the open-with dialog, "ms-settings:"
// or the activation manager). UI thread only: the request initialises COM for its own duration.
//
// The settings window calls it like this (command "Change…" of its association page):
//   const DefaultAppRequestResult result = RequestDefaultAssociation(dialogWindow, L".jpg");
//   if (!result.cancelled && FAILED(result.hr))          -> error box with the extension and result.hr
//   else if (result.method == kDefaultAppMethodSettings
//            || result.method == kDefaultAppMethodControlPanel) -> "choose Lorva there" box
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/vesk/OsVersion.h"

namespace lorva {

// Which system UI a request used.
inline constexpr int32_t kDefaultAppMethodNone = 0;          // the request failed before any UI
inline constexpr int32_t kDefaultAppMethodLauncher = 1;      // the open-with launcher
inline constexpr int32_t kDefaultAppMethodOpenWith = 2;      // the open-with dialog
inline constexpr int32_t kDefaultAppMethodSettings = 3;      // the default-apps settings page by URI
inline constexpr int32_t kDefaultAppMethodControlPanel = 4;  // the default-programs page, or its fallback

// HRESULT_FROM_WIN32(ERROR_CANCELLED): the user closed the system UI without choosing.
inline constexpr HRESULT kDefaultAppCancelled = static_cast<HRESULT>(0x800704C7);
// HRESULT_FROM_WIN32(ERROR_OPEN_FAILED): not even control.exe could be started.
inline constexpr HRESULT kDefaultAppOpenFailed = static_cast<HRESULT>(0x8007006E);

// The settings page of Windows 11 that shows the program's own default apps.
inline constexpr const wchar_t* kDefaultAppsSettingsUri = L"ms-settings:defaultapps?registeredAppUser=Lorva";

struct DefaultAppRequestResult {
    HRESULT hr = S_OK;       // of the step that ended the request
    int32_t method = kDefaultAppMethodNone;
    bool cancelled = false;  // hr == kDefaultAppCancelled
};

// The system calls of a request. The base class makes the real ones; a test derives and overrides.
class DefaultAppSystem {
public:
    virtual ~DefaultAppSystem() = default;

    // GetModuleFilePath (framework/platform/ModulePath.h).
    virtual std::wstring ModuleFilePath();
    // RegisterProgIdAndCapabilities (FileTypeRegistration.h).
    virtual HRESULT Register(const std::wstring& exe);
    // CoInitializeEx in the single-threaded apartment, and its balance after a success.
    virtual HRESULT InitializeCom();
    virtual void UninitializeCom();
    // GetOsVersion (below).
    virtual Vesk::OsVersionInfo OsVersion();
    // LaunchOpenWithLauncher (below).
    virtual HRESULT LaunchOpenWithLauncher(HWND owner, const wchar_t* extension);
    // SHOpenWithDialog for the extension, registering it and running the chosen app.
    virtual HRESULT ShowOpenWithDialog(HWND owner, const wchar_t* extension);
    // ShellExecuteW (owner, "open", file, parameters, no folder, SW_SHOWNORMAL): its result, above 32
    // on success.
    virtual INT_PTR ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters);
    // The default-apps page of the settings app through the application activation manager: the
    // HRESULT of creating the manager or, when that worked, of ActivateApplication.
    virtual HRESULT ActivateDefaultAppsPage(HWND owner);
};

// Registers the program and opens the system's default-app choice for `extension`, which must be one of
// the 33 picture types with its dot (any letter case: ".JPG" is accepted, "jpg" is not).
//   {E_INVALIDARG, 0, false}    for any other text;
//   {registration error, 0, false} when the program path is unusable or a registry write fails;
//   {CoInitializeEx error, 0, false} when COM cannot be initialised on this thread;
//   else the method of the UI shown, with the HRESULT of the step that ended the request.
DefaultAppRequestResult RequestDefaultAssociation(HWND owner, const std::wstring& extension);
DefaultAppRequestResult RequestDefaultAssociation(DefaultAppSystem& system, HWND owner,
                                                  const std::wstring& extension);

// Opens the system's default-apps page. Mode 3: the settings page by URI (S_OK, or kDefaultAppOpenFailed
// when it cannot be opened). Any other mode: the settings app's page through the activation manager,
// else control.exe's default-programs page (S_OK, or kDefaultAppOpenFailed when it cannot be started).
HRESULT OpenDefaultAppsSettings(HWND owner, int mode);
HRESULT OpenDefaultAppsSettings(DefaultAppSystem& system, HWND owner, int mode);

// The shell's open-with launcher of Windows 8 and later, named by the OpenWithLauncher value under
// HKEY_LOCAL_MACHINE, asked to offer the apps for `extension`. Its HRESULT: kDefaultAppCancelled when
// the user closed it without choosing; a registry or COM error when it is not there. Needs COM.
HRESULT LaunchOpenWithLauncher(HWND owner, const wchar_t* extension);

// The version of the running Windows from ntdll's RtlGetVersion, which the compatibility shims do not
// change: {major, minor, build}, all 0 when the function is missing or fails.
Vesk::OsVersionInfo GetOsVersion();

} // namespace lorva
