/*
 * Reads the system version once into a function-local static, which later callers share by
 * reference.
 */
#include "framework/vesk/OsVersion.h"

#include "framework/platform/DynamicApi.h"

namespace Vesk {

OsVersionInfo OsVersionFromInfo(const OSVERSIONINFOW& info)
{
    OsVersionInfo version;
    version.isNt = info.dwPlatformId == VER_PLATFORM_WIN32_NT;
    version.major = info.dwMajorVersion;
    version.minor = info.dwMinorVersion;
    version.build = info.dwBuildNumber & 0xFFFF;
    return version;
}

const OsVersionInfo& GetOsVersionInfo()
{
    static const OsVersionInfo version = [] {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (const auto rtlGetVersion = lorva::DynamicApi::RtlGetVersion()) {
            if (rtlGetVersion(&info) == 0) return OsVersionFromInfo(info);
        }
        // Cleared again so that nothing from the failed first call reaches the fallback.
        info = {};
        info.dwOSVersionInfoSize = sizeof(info);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        if (::GetVersionExW(&info)) return OsVersionFromInfo(info);
#pragma GCC diagnostic pop
        // If both sources fail, every field stays zero or false, so IsWindows11OrLater returns
        // false.
        return OsVersionInfo{};
    }();
    return version;
}

bool IsWindows11OrLater(const OsVersionInfo& version)
{
    // Build 22000 passes and 19045 does not, though both report 10.0.
    return version.major == 10 && version.minor == 0 && version.build >= 22000;
}

} // namespace Vesk
