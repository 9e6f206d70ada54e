/*
 * Each accessor resolves its function on the first call and keeps the pointer in a local static,
 * so later calls cost no lookup. Modules come either from GetModuleHandleW or from
 * LoadSystemLibrary, and every lookup ends in FindProc, which turns a missing module into a null
 * function pointer. The Windows Runtime part shares one cached combase.dll handle together with
 * its load error.
 */
#include "framework/platform/DynamicApi.h"

#include <cwchar>

namespace lorva::DynamicApi {
namespace {

HMODULE ModuleOf(const wchar_t* name)
{
    // user32, kernel32 and ntdll are loaded in every process of this program.
    return ::GetModuleHandleW(name);
}

HMODULE Shcore()
{
    // Initialised once, even when threads race; a failed load is remembered as null and not tried
    // again.
    static const HMODULE module = LoadSystemLibrary(L"shcore.dll", nullptr);
    return module;
}

HMODULE Dwmapi()
{
    static const HMODULE module = LoadSystemLibrary(L"dwmapi.dll", nullptr);
    return module;
}

HMODULE Uxtheme()
{
    static const HMODULE module = LoadSystemLibrary(L"uxtheme.dll", nullptr);
    return module;
}

// GetProcAddress reads a pointer whose upper bits are zero as an ordinal, so 133 travels as the
// address 0x85. Such a value must never be used as a string.
const char* Ordinal(WORD ordinal)
{
    return reinterpret_cast<const char*>(static_cast<ULONG_PTR>(ordinal));
}

} // namespace

HMODULE LoadSystemLibrary(const wchar_t* fileName, DWORD* error)
{
    if (error) *error = ERROR_SUCCESS;
    if (!fileName || !*fileName) {
        if (error) *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    wchar_t path[MAX_PATH];
    // When the buffer is too small this returns the size needed, which exceeds MAX_PATH, so the
    // length test below catches that case as well as zero.
    const UINT folderLength = ::GetSystemDirectoryW(path, MAX_PATH);
    const size_t nameLength = std::wcslen(fileName);
    // Folder, "\", name and terminator must fit.
    if (folderLength == 0 || size_t{folderLength} + 1 + nameLength + 1 > MAX_PATH) {
        if (error) *error = ERROR_INSUFFICIENT_BUFFER;
        return nullptr;
    }
    // The backslash overwrites the folder's terminator, and the copy brings the name's own.
    // "C:\Windows\System32" (19) with "shcore.dll" (10) takes 31 characters.
    path[folderLength] = L'\\';
    std::wmemcpy(path + folderLength + 1, fileName, nameLength + 1);
    // The flag needs an absolute path; with it the DLL's own dependencies are searched for
    // beginning in the DLL's folder instead of the program's.
    HMODULE module = ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module && error) {
        *error = ::GetLastError();
        // Keeps a null module from being reported together with a success code.
        if (*error == ERROR_SUCCESS) *error = ERROR_MOD_NOT_FOUND;
    }
    return module;
}

FARPROC FindProc(HMODULE module, const char* name)
{
    // The name may really be an ordinal, so it is only compared with null and never read.
    if (!module || !name) return nullptr;
    return ::GetProcAddress(module, name);
}

SetProcessDpiAwarenessContextFn SetProcessDpiAwarenessContext()
{
    static const auto fn = FindFunction<SetProcessDpiAwarenessContextFn>(
        ModuleOf(L"user32.dll"), "SetProcessDpiAwarenessContext");
    return fn;
}

GetDpiForWindowFn GetDpiForWindow()
{
    static const auto fn = FindFunction<GetDpiForWindowFn>(ModuleOf(L"user32.dll"), "GetDpiForWindow");
    return fn;
}

SystemParametersInfoForDpiFn SystemParametersInfoForDpi()
{
    static const auto fn = FindFunction<SystemParametersInfoForDpiFn>(
        ModuleOf(L"user32.dll"), "SystemParametersInfoForDpi");
    return fn;
}

GetSystemMetricsForDpiFn GetSystemMetricsForDpi()
{
    static const auto fn = FindFunction<GetSystemMetricsForDpiFn>(
        ModuleOf(L"user32.dll"), "GetSystemMetricsForDpi");
    return fn;
}

AdjustWindowRectExForDpiFn AdjustWindowRectExForDpi()
{
    static const auto fn = FindFunction<AdjustWindowRectExForDpiFn>(
        ModuleOf(L"user32.dll"), "AdjustWindowRectExForDpi");
    return fn;
}

SetProcessDpiAwarenessFn SetProcessDpiAwareness()
{
    static const auto fn = FindFunction<SetProcessDpiAwarenessFn>(Shcore(), "SetProcessDpiAwareness");
    return fn;
}

GetDpiForMonitorFn GetDpiForMonitor()
{
    static const auto fn = FindFunction<GetDpiForMonitorFn>(Shcore(), "GetDpiForMonitor");
    return fn;
}

GetMenuBarInfoFn GetMenuBarInfo()
{
    static const auto fn = FindFunction<GetMenuBarInfoFn>(ModuleOf(L"user32.dll"), "GetMenuBarInfo");
    return fn;
}

DwmSetWindowAttributeFn DwmSetWindowAttribute()
{
    static const auto fn = FindFunction<DwmSetWindowAttributeFn>(Dwmapi(), "DwmSetWindowAttribute");
    return fn;
}

OpenThemeDataForDpiFn OpenThemeDataForDpi()
{
    static const auto fn = FindFunction<OpenThemeDataForDpiFn>(Uxtheme(), "OpenThemeDataForDpi");
    return fn;
}

AllowDarkModeForWindowFn AllowDarkModeForWindow()
{
    // An ordinal carries no name to check, so a non-null result does not prove which function it
    // is; the Windows build has to be tested as well.
    static const auto fn = FindFunction<AllowDarkModeForWindowFn>(Uxtheme(), Ordinal(133));
    return fn;
}

SetPreferredAppModeFn SetPreferredAppMode()
{
    static const auto fn = FindFunction<SetPreferredAppModeFn>(Uxtheme(), Ordinal(135));
    return fn;
}

FlushMenuThemesFn FlushMenuThemes()
{
    static const auto fn = FindFunction<FlushMenuThemesFn>(Uxtheme(), Ordinal(136));
    return fn;
}

RtlGetVersionFn RtlGetVersion()
{
    // Unlike GetVersionEx, this reports the real version whatever the program's manifest declares.
    static const auto fn = FindFunction<RtlGetVersionFn>(ModuleOf(L"ntdll.dll"), "RtlGetVersion");
    return fn;
}

HMODULE CombaseModule(DWORD* error)
{
    struct Loaded {
        HMODULE module;
        DWORD error;
    };
    // Module and error are stored together because the loader's error is known only at the one
    // real attempt; later callers get the same code back.
    static const Loaded loaded = [] {
        Loaded result{};
        result.module = LoadSystemLibrary(L"combase.dll", &result.error);
        return result;
    }();
    if (error) *error = loaded.module ? ERROR_SUCCESS : (loaded.error ? loaded.error : ERROR_MOD_NOT_FOUND);
    return loaded.module;
}

HRESULT LoadWinRtFunctions(WinRtFunctions* functions)
{
    if (!functions) return E_POINTER;
    *functions = {};
    // The structure was cleared first, so no pointer from an earlier call survives a failed load.
    DWORD error = 0;
    const HMODULE combase = CombaseModule(&error);
    if (!combase) return HRESULT_FROM_WIN32(error);
    // Only the module is cached here; the five exports are looked up again on each call.
    functions->roInitialize = FindFunction<RoInitializeFn>(combase, "RoInitialize");
    functions->roUninitialize = FindFunction<RoUninitializeFn>(combase, "RoUninitialize");
    functions->windowsCreateString = FindFunction<WindowsCreateStringFn>(combase, "WindowsCreateString");
    functions->windowsDeleteString = FindFunction<WindowsDeleteStringFn>(combase, "WindowsDeleteString");
    functions->roActivateInstance = FindFunction<RoActivateInstanceFn>(combase, "RoActivateInstance");
    const bool all = functions->roInitialize && functions->roUninitialize && functions->windowsCreateString &&
                     functions->windowsDeleteString && functions->roActivateInstance;
    return all ? S_OK : HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
}

RoGetActivationFactoryFn RoGetActivationFactory()
{
    // Without combase the null module passes through FindProc, and null is cached for the life of
    // the process.
    static const auto fn = FindFunction<RoGetActivationFactoryFn>(CombaseModule(nullptr), "RoGetActivationFactory");
    return fn;
}

WindowsGetStringRawBufferFn WindowsGetStringRawBuffer()
{
    static const auto fn =
        FindFunction<WindowsGetStringRawBufferFn>(CombaseModule(nullptr), "WindowsGetStringRawBuffer");
    return fn;
}

} // namespace lorva::DynamicApi
