// The real system calls behind DefaultAppSystem: each one call (or one short COM sequence), no decisions.
#include "dialogs/registration/DefaultAppRequest.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "dialogs/registration/FileTypeRegistration.h"
#include "framework/platform/ComPtr.h"
#include "framework/platform/DynamicApi.h"
#include "framework/platform/ModulePath.h"

namespace lorva {

namespace {

// The shell's open-with launcher. Windows does not document it; the program uses only the first method
// after IUnknown: offer the apps for an extension (owner window, extension with its dot, flags).
struct IOpenWithLauncher : IUnknown {
    // The call goes by position in the interface's function table: Launch must stay the first
    // method after the three of IUnknown, and a method declared before it would send the call to
    // the wrong slot.
    virtual HRESULT STDMETHODCALLTYPE Launch(HWND owner, const wchar_t* extension, DWORD flags) = 0;
};
constexpr IID kIidOpenWithLauncher = {0x6A283FE2, 0xECFA, 0x4599, {0x91, 0xC4, 0xE8, 0x09, 0x57, 0x13, 0x7B, 0x26}};
constexpr DWORD kOpenWithLauncherFlags = 0x2004;

constexpr const wchar_t* kOpenWithKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\OpenWith";
// In bytes, as RegGetValueW counts: 256 bytes are 128 characters, while a class ID in braces takes
// 38 and its NUL.
constexpr DWORD kLauncherClassBytes = 256;

constexpr const wchar_t* kSettingsAppId =
    L"windows.immersivecontrolpanel_cw5n1h2txyewy!microsoft.windows.immersivecontrolpanel";
constexpr const wchar_t* kSettingsAppArguments =
    L"page=SettingsPageAppsDefaults&target=SettingsPageAppsDefaultsFileExtensionView";

// Five DWORDs (20 bytes) and 128 characters of service pack text (256 bytes) make the 276.
static_assert(sizeof(OSVERSIONINFOW) == 276, "RtlGetVersion fills the 276-byte OSVERSIONINFOW");

}  // namespace

HRESULT LaunchOpenWithLauncher(HWND owner, const wchar_t* extension)
{
    wchar_t classText[kLauncherClassBytes / sizeof(wchar_t)] = {};
    DWORD size = kLauncherClassBytes;
    // The type filter refuses anything but a string, and RegGetValueW guarantees the terminating
    // NUL that CLSIDFromString relies on. A value too long for the buffer comes back as an error,
    // not cut short.
    const LONG error = RegGetValueW(HKEY_LOCAL_MACHINE, kOpenWithKey, L"OpenWithLauncher", RRF_RT_REG_SZ, nullptr,
                                    classText, &size);
    if (error != ERROR_SUCCESS) {
        return HRESULT_FROM_WIN32(static_cast<unsigned long>(error));
    }
    CLSID classId{};
    HRESULT hr = CLSIDFromString(classText, &classId);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IOpenWithLauncher> launcher;
    hr = CoCreateInstance(classId, nullptr, CLSCTX_LOCAL_SERVER, kIidOpenWithLauncher,
                          reinterpret_cast<void**>(launcher.Put()));
    if (FAILED(hr)) {
        return hr;
    }
    // The launcher runs in another process: let its window come to the front.
    CoAllowSetForegroundWindow(launcher.Get(), nullptr);
    // The result goes back unchanged, because ShowChoiceUi must tell a cancellation, which ends
    // the request, from other failures, which lead to the next UI.
    return launcher->Launch(owner, extension, kOpenWithLauncherFlags);
}

Vesk::OsVersionInfo GetOsVersion()
{
    const auto rtlGetVersion = DynamicApi::RtlGetVersion();
    OSVERSIONINFOW info{};
    // RtlGetVersion expects the structure's size to be filled in before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    // The function returns an NTSTATUS, where 0 is success. With the all-zero version ShowChoiceUi
    // skips the launcher and the dialog and goes directly to the default-apps page.
    if (rtlGetVersion == nullptr || rtlGetVersion(&info) != 0) {
        return {};
    }
    return Vesk::OsVersionFromInfo(info);
}

std::wstring DefaultAppSystem::ModuleFilePath()
{
    return GetModuleFilePath();
}

HRESULT DefaultAppSystem::Register(const std::wstring& exe)
{
    return RegisterProgIdAndCapabilities(exe);
}

HRESULT DefaultAppSystem::InitializeCom()
{
    return CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void DefaultAppSystem::UninitializeCom()
{
    CoUninitialize();
}

Vesk::OsVersionInfo DefaultAppSystem::OsVersion()
{
    return GetOsVersion();
}

HRESULT DefaultAppSystem::LaunchOpenWithLauncher(HWND owner, const wchar_t* extension)
{
    // The namespace is needed: without it the name would find this member function first, and the
    // call would recurse without end.
    return lorva::LaunchOpenWithLauncher(owner, extension);
}

HRESULT DefaultAppSystem::ShowOpenWithDialog(HWND owner, const wchar_t* extension)
{
    OPENASINFO info{};
    info.pcszFile = extension;
    info.pcszClass = nullptr;
    info.oaifInFlags = OAIF_REGISTER_EXT | OAIF_EXEC;
    return SHOpenWithDialog(owner, &info);
}

INT_PTR DefaultAppSystem::ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters)
{
    // The HINSTANCE that ShellExecuteW returns is no real handle, just a number to compare with
    // 32, so it is passed on as an integer.
    return reinterpret_cast<INT_PTR>(ShellExecuteW(owner, L"open", file, parameters, nullptr, SW_SHOWNORMAL));
}

HRESULT DefaultAppSystem::ActivateDefaultAppsPage(HWND owner)
{
    ComPtr<IApplicationActivationManager> manager;
    // Windows before version 8 has no such class; the creation then fails and
    // OpenDefaultAppsSettings turns to control.exe.
    HRESULT hr = CoCreateInstance(CLSID_ApplicationActivationManager, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IApplicationActivationManager, reinterpret_cast<void**>(manager.Put()));
    if (FAILED(hr)) {
        return hr;
    }
    // Hands on the right to take the foreground, so that the settings window can open in front.
    // The result is ignored: a refusal does not stop the activation.
    CoAllowSetForegroundWindow(manager.Get(), nullptr);
    DWORD processId = 0;
    return manager->ActivateApplication(kSettingsAppId, kSettingsAppArguments, AO_NONE, &processId);
}

}  // namespace lorva
