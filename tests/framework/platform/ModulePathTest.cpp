/*
 * Checks that the module path is absolute, names the test executable and leads to an existing
 * file.
 */
#include "framework/platform/ModulePath.h"

#include <windows.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include "framework/text/CaseInsensitive.h"

namespace {

TEST(ModulePath, IsTheFullPathOfTheRunningProgram)
{
    const std::wstring path = lorva::GetModuleFilePath();
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(PathIsRelativeW(path.c_str()));
    EXPECT_TRUE(lorva::EqualsIgnoringCase(PathFindFileNameW(path.c_str()), L"framework_tests.exe"));
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The error value has every bit set, the directory bit too, so it is ruled out first.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

}  // namespace
