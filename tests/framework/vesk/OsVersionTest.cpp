/*
 * Checks how an OSVERSIONINFOW becomes a version record, that the running system's record is one
 * shared object, and where Windows 11 begins. Apart from the running-system checks, the input is
 * made up, so the results do not depend on the machine.
 */
#include "framework/vesk/OsVersion.h"

#include <gtest/gtest.h>

namespace Vesk {
namespace {

TEST(OsVersion, RecordFromTheSystemsInfo)
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    info.dwMajorVersion = 10;
    info.dwMinorVersion = 0;
    info.dwBuildNumber = 0x00015F90 | 0x12340000;  // 90000 with noise in the high word
    const OsVersionInfo version = OsVersionFromInfo(info);
    EXPECT_TRUE(version.isNt);
    EXPECT_EQ(version.major, 10u);
    // The low 16 bits are kept: 0x12355F90 gives 0x5F90, which is 24464, so bit 16 of 90000 is
    // dropped too.
    EXPECT_EQ(version.build, 0x5F90u);
    info.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    EXPECT_FALSE(OsVersionFromInfo(info).isNt);

    // Read once: the same record on every call, of an NT system.
    const OsVersionInfo& running = GetOsVersionInfo();
    EXPECT_EQ(&running, &GetOsVersionInfo());
    EXPECT_TRUE(running.isNt);
    EXPECT_GE(running.major, 6u);
}

TEST(OsVersion, Windows11IsBuild22000OfVersion10)
{
    EXPECT_FALSE(IsWindows11OrLater(OsVersionInfo{true, 10, 0, 21999}));
    EXPECT_TRUE(IsWindows11OrLater(OsVersionInfo{true, 10, 0, 22000}));
    EXPECT_TRUE(IsWindows11OrLater(OsVersionInfo{true, 10, 0, 26100}));
    // A build of 22000 is not enough by itself: the version must be 10.0 as well.
    EXPECT_FALSE(IsWindows11OrLater(OsVersionInfo{true, 10, 1, 22000}));
    EXPECT_FALSE(IsWindows11OrLater(OsVersionInfo{true, 6, 3, 22000}));
}

} // namespace
} // namespace Vesk
