// Functions that some Windows versions (or Wine) lack, looked up at run time. This is the one place in
// the program that calls GetProcAddress: add a new function here as a typedef plus an accessor that
// returns the cached pointer, or null when the system does not have it. Callers test for null and fall
// back to older behaviour.
//
// Modules other than those every process already has (user32, kernel32, ntdll) are loaded from the
// system folder only, never from the program's folder or the current directory, and stay loaded for
// the life of the process.
#pragma once

#include <windows.h>
#include <hstring.h>
#include <inspectable.h>

namespace lorva::DynamicApi {

// Loads a DLL by its bare file name ("shcore.dll") from the system folder. Null on failure, with the
// Win32 error in *error when error is non-null (ERROR_INSUFFICIENT_BUFFER when the system folder path
// cannot be read or the full path would not fit in MAX_PATH).
HMODULE LoadSystemLibrary(const wchar_t* fileName, DWORD* error);

// The single wrapper of GetProcAddress (null module or name gives null).
FARPROC FindProc(HMODULE module, const char* name);

template <class Fn>
Fn FindFunction(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(FindProc(module, name)));
}

// ---- user32 (Windows 10 1607 and later) ----
using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE context);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND window);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT action, UINT param, void* data, UINT winIni, UINT dpi);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int index, UINT dpi);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);

SetProcessDpiAwarenessContextFn SetProcessDpiAwarenessContext();
GetDpiForWindowFn GetDpiForWindow();
SystemParametersInfoForDpiFn SystemParametersInfoForDpi();
GetSystemMetricsForDpiFn GetSystemMetricsForDpi();
AdjustWindowRectExForDpiFn AdjustWindowRectExForDpi();

// ---- shcore.dll (Windows 8.1 and later) ----
// SetProcessDpiAwareness (PROCESS_DPI_AWARENESS) and GetDpiForMonitor (MONITOR_DPI_TYPE, 0 = effective).
using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int awareness);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR monitor, int dpiType, UINT* dpiX, UINT* dpiY);

SetProcessDpiAwarenessFn SetProcessDpiAwareness();
GetDpiForMonitorFn GetDpiForMonitor();

// ---- user32: menu-bar information ----
using GetMenuBarInfoFn = BOOL(WINAPI*)(HWND window, LONG object, LONG item, MENUBARINFO* info);
GetMenuBarInfoFn GetMenuBarInfo();

// ---- dwmapi.dll ----
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND window, DWORD attribute, const void* value, DWORD size);
DwmSetWindowAttributeFn DwmSetWindowAttribute();

// ---- uxtheme.dll ----
// OpenThemeDataForDpi (Windows 10 1703 and later).
using OpenThemeDataForDpiFn = HANDLE(WINAPI*)(HWND window, const wchar_t* classList, UINT dpi);
OpenThemeDataForDpiFn OpenThemeDataForDpi();

// The dark-mode exports that uxtheme has only by ordinal, on Windows 10 1809 and later:
// 133 lets one window take dark menus and controls; 135 sets the application-wide preference (a
// bool on 1809, a mode 0..4 from 1903 on, 2 meaning "force dark"); 136 flushes the menu themes so
// that the preference takes effect at once.
using AllowDarkModeForWindowFn = BOOL(WINAPI*)(HWND window, BOOL allow);
using SetPreferredAppModeFn = int(WINAPI*)(int mode);
using FlushMenuThemesFn = void(WINAPI*)();

AllowDarkModeForWindowFn AllowDarkModeForWindow();  // ordinal 133
SetPreferredAppModeFn SetPreferredAppMode();        // ordinal 135
FlushMenuThemesFn FlushMenuThemes();                // ordinal 136

// ---- ntdll ----
using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW* info);
RtlGetVersionFn RtlGetVersion();

// ---- combase.dll: the Windows Runtime basics ----
using RoInitializeFn = HRESULT(WINAPI*)(int initType);
using RoUninitializeFn = void(WINAPI*)();
using WindowsCreateStringFn = HRESULT(WINAPI*)(const wchar_t* text, UINT32 length, HSTRING* string);
using WindowsDeleteStringFn = HRESULT(WINAPI*)(HSTRING string);
using RoActivateInstanceFn = HRESULT(WINAPI*)(HSTRING classId, IInspectable** instance);

struct WinRtFunctions {
    RoInitializeFn roInitialize = nullptr;
    RoUninitializeFn roUninitialize = nullptr;
    WindowsCreateStringFn windowsCreateString = nullptr;
    WindowsDeleteStringFn windowsDeleteString = nullptr;
    RoActivateInstanceFn roActivateInstance = nullptr;
};

// Loads combase.dll from the system folder once per process (module and error cached). Returns null
// and sets *error (ERROR_MOD_NOT_FOUND when the loader recorded none) when the module is missing.
HMODULE CombaseModule(DWORD* error);

// Resolves the five Windows Runtime functions from combase.dll. S_OK only when all were found;
// HRESULT_FROM_WIN32 of the load error when the module is missing; HRESULT_FROM_WIN32
// (ERROR_PROC_NOT_FOUND), with the found ones filled in, when any export is missing.
HRESULT LoadWinRtFunctions(WinRtFunctions* functions);

// Two more combase exports, for code that asks a class for its statics or factory and reads the
// strings it returns (text recognition); null when combase or the export is missing.
using RoGetActivationFactoryFn = HRESULT(WINAPI*)(HSTRING classId, REFIID iid, void** factory);
using WindowsGetStringRawBufferFn = const wchar_t*(WINAPI*)(HSTRING string, UINT32* length);
RoGetActivationFactoryFn RoGetActivationFactory();
WindowsGetStringRawBufferFn WindowsGetStringRawBuffer();

} // namespace lorva::DynamicApi
