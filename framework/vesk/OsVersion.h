// The Windows version the program runs on, as the window library's version rules need it: NT or
// not, the major and minor version and the build number. Read once per process from ntdll's
// RtlGetVersion (which, unlike GetVersionExW, is not subject to the compatibility shims) and from
// GetVersionExW when ntdll lacks it.
#pragma once

#include <windows.h>

namespace Vesk {

struct OsVersionInfo {
    bool isNt = false;
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;  // the low 16 bits of the build number
};

// The record from an OSVERSIONINFOW as either source fills it.
OsVersionInfo OsVersionFromInfo(const OSVERSIONINFOW& info);

// The running system's version, read on the first call.
const OsVersionInfo& GetOsVersionInfo();

// Windows 11: major 10, minor 0, build 22000 or later.
bool IsWindows11OrLater(const OsVersionInfo& version);

} // namespace Vesk
