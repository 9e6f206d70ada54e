/*
 * Checks run-time lookup of system libraries and functions against the modules of the running
 * system. Loads report through a handle and an error code, while lookups of single functions give
 * null for what is missing.
 */
#include "framework/platform/DynamicApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace lorva;

TEST(DynamicApi, SystemLibrariesLoadOnlyFromTheSystemFolder)
{
    DWORD error = 0;
    const HMODULE shcore = DynamicApi::LoadSystemLibrary(L"shcore.dll", &error);
    ASSERT_NE(shcore, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
    wchar_t path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameW(shcore, path, MAX_PATH), 0u);
    wchar_t system[MAX_PATH];
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    // Compares just the leading part of the path, as long as the system folder's name, and ignores
    // case because the two calls may spell it differently.
    EXPECT_EQ(_wcsnicmp(path, system, length), 0);

    EXPECT_EQ(DynamicApi::LoadSystemLibrary(L"lorva_no_such_module.dll", &error), nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(DynamicApi::LoadSystemLibrary(L"", &error), nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A name that cannot fit beside the system folder.
    const std::wstring tooLong(MAX_PATH, L'a');
    EXPECT_EQ(DynamicApi::LoadSystemLibrary(tooLong.c_str(), &error), nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(DynamicApi, LookupsGiveNullForWhatIsMissing)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    EXPECT_EQ(DynamicApi::FindProc(user32, "LorvaNoSuchFunction"), nullptr);
    EXPECT_EQ(DynamicApi::FindProc(nullptr, "GetDpiForWindow"), nullptr);
    EXPECT_EQ(DynamicApi::FindProc(user32, nullptr), nullptr);
    // Present in Windows 10 and in Wine 8.
    EXPECT_NE(DynamicApi::GetDpiForWindow(), nullptr);
    EXPECT_NE(DynamicApi::GetDpiForMonitor(), nullptr);
    EXPECT_NE(DynamicApi::RtlGetVersion(), nullptr);
    EXPECT_NE(DynamicApi::GetMenuBarInfo(), nullptr);
    EXPECT_NE(DynamicApi::DwmSetWindowAttribute(), nullptr);
    EXPECT_NE(DynamicApi::OpenThemeDataForDpi(), nullptr);
    // Cached: the same pointer each time.
    EXPECT_EQ(DynamicApi::SystemParametersInfoForDpi(), DynamicApi::SystemParametersInfoForDpi());
}

TEST(DynamicApi, WinRtFunctionsFromCombase)
{
    // Starts at 1 so that ERROR_SUCCESS, which is 0, proves the call wrote it.
    DWORD error = 1;
    ASSERT_NE(DynamicApi::CombaseModule(&error), nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_SUCCESS));
    DynamicApi::WinRtFunctions functions;
    EXPECT_EQ(DynamicApi::LoadWinRtFunctions(&functions), S_OK);
    EXPECT_NE(functions.roInitialize, nullptr);
    EXPECT_NE(functions.roActivateInstance, nullptr);
    EXPECT_EQ(DynamicApi::LoadWinRtFunctions(nullptr), E_POINTER);

    HSTRING text = nullptr;
    // The length of 3 leaves out the terminating null. The string is released through the loaded
    // counterpart, which shows that both pointers work.
    ASSERT_EQ(functions.windowsCreateString(L"abc", 3, &text), S_OK);
    EXPECT_EQ(functions.windowsDeleteString(text), S_OK);
}

} // namespace
